// What one xlsx workbook read may keep in memory (keeper.h).

#include "platform/workbook/keeper.h"

#include "platform/workbook/source.h"

#include <algorithm>
#include <utility>

namespace wb::detail {

// The min keeps room at zero or above: with bound 100 and another part that may keep 120, room is
// 0.
void Keeper::share_bound(size_t otherMost, std::function<size_t()> settle)
{
    m_room = m_bound - std::min(otherMost, m_bound);
    m_settle = std::move(settle);
}

// Settles at most once, because the exchange clears m_settle; it passes if the other part's actual
// amount still leaves room for the bytes.
void Keeper::refuse_beyond(size_t bytes, const QString &part)
{
    if (m_settle) {
        const size_t other = std::exchange(m_settle, nullptr)();
        m_room = m_bound - std::min(other, m_bound);
        if (m_used + bytes <= m_room)
            return;
    }
    throw error_too_large(m_path, part);
}

} // namespace wb::detail
