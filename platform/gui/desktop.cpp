#include "platform/gui/desktop.h"

#include <QDesktopServices>
#include <QUrl>

namespace seams {
namespace {
OpenPathRunner &runner()
{
    static OpenPathRunner r;
    return r;
}
} // namespace

void set_open_path_runner(OpenPathRunner r)
{
    runner() = std::move(r);
}

bool open_with_program(const QString &absolutePath)
{
    if (runner())
        return runner()(absolutePath);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(absolutePath));
}

} // namespace seams
