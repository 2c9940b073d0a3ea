#include "platform/screen/desktop.h"

namespace screen {

namespace {
DesktopFactory &factory()
{
    static DesktopFactory f;
    return f;
}
} // namespace

void set_desktop_factory(DesktopFactory f)
{
    factory() = std::move(f);
}

const DesktopFactory &desktop_factory()
{
    return factory();
}

} // namespace screen
