#pragma once
// What one xlsx workbook read may keep in memory: the Keeper that counts the texts and cell
// records kept against the workbook memory bound (memory_bound.h).

#include "core/errors.h"
#include "platform/workbook/memory_bound.h"

#include <QHash>
#include <QString>

#include <cstddef>
#include <functional>
#include <vector>

namespace wb::detail {

// What a workbook read keeps, counted against kept_bound() for the whole workbook. A text
// equal to one kept shortly before (a unit or a name on many rows; in a hostile file one letter
// millions of times) shares the string kept then instead of being kept once more: the texts
// kept last are looked up by their characters.
class Keeper
{
public:
    // `path` names the file in the error a refusal throws.
    Keeper(const QString &path, size_t bound) : m_path(path), m_bound(bound), m_recent(size_t(1) << RECENT_BITS) {}

    // For a part read while another part of the same workbook is still read on another thread:
    // this keeper stays below the bound less `otherMost`, the most the other part can keep, so
    // that the two together never pass the bound. Where it would go further, `settle` waits for
    // the other part and gives what it keeps, and from then on the bound less that holds: a part
    // is refused at the very place where it would be refused if it were read after the other.
    void share_bound(size_t otherMost, std::function<size_t()> settle);
    size_t used() const { return m_used; }
    size_t bound() const { return m_bound; }

    // Counts `bytes` more; throws AppError (too large, naming `part`) beyond the bound.
    void charge(size_t bytes, const QString &part)
    {
        m_used += bytes;
        if (m_used > m_room)
            refuse_beyond(0, part);
    }
    // Throws like charge() when `bytes` more would pass the bound, counting nothing: a text
    // that could not be kept is refused while it is read, before it is made.
    void check_room(size_t bytes, const QString &part)
    {
        if (m_used + bytes > m_room)
            refuse_beyond(bytes, part);
    }
    // The text to keep: the string of an equal text kept shortly before, else this one,
    // counted. (The pool slot that holds it is counted by the caller.)
    QString keep(QString text, const QString &part)
    {
        if (text.isEmpty())
            return text;
        const uint hash = qHash(text);
        Recent &recent = m_recent[hash & ((1u << RECENT_BITS) - 1)];
        if (recent.hash == hash && recent.text == text)
            return recent.text;
        charge(KEPT_TEXT_OVERHEAD + 2 * size_t(text.size()), part);
        recent = {hash, text};
        return text;
    }

private:
    // Throws unless the other part, once settled, leaves room for `bytes` more.
    void refuse_beyond(size_t bytes, const QString &part);

    static constexpr unsigned RECENT_BITS = 12;
    struct Recent
    {
        uint hash = 0;
        QString text;
    };
    QString m_path;
    size_t m_bound;
    size_t m_room = m_bound;  // the bound, less what another part may keep (share_bound)
    std::function<size_t()> m_settle;
    size_t m_used = 0;
    std::vector<Recent> m_recent;  // the text kept last, by the hash of its characters
};

} // namespace wb::detail
