#pragma once
// The texts of shared and inline strings: a <t>'s bytes made a string (with the _xHHHH_ escapes
// that stand for characters XML cannot carry), the runs of a rich text joined, and a cache that
// lets a short text met again share the string made the first time. Inline where the sheet
// parser calls it for every cell.

#include "platform/workbook/keeper.h"

#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace wb::detail {

// `s` with its _xHHHH_ escapes resolved.
QString decode_escapes(QString s);

// The text of one <t>, whose text with its references resolved is `bytes`: the _xHHHH_
// escapes resolved.
QString t_text(std::string_view bytes);

// The texts of the short <t> met last, by their bytes. A list repeats its units,
// specifications and names; a text met again shares the string made the first time instead of
// being decoded and stored once more.
class TextCache
{
public:
    // The texts it makes are kept by `keeper`, counted for `part`; both must outlive the cache.
    TextCache(Keeper &keeper, const QString &part)
        : m_entries(size_t(1) << BITS), m_keeper(keeper), m_part(part) {}

    // t_text(bytes); `kept` tells whether the keeper has it (a long text is left to the caller).
    QString text_of(std::string_view bytes, bool &kept)
    {
        kept = bytes.size() <= LONGEST;
        if (!kept)
            return t_text(bytes);
        uint64_t h = bytes.size();
        for (size_t i = 0; i < bytes.size(); i += 8) {
            uint64_t chunk = 0;
            std::memcpy(&chunk, bytes.data() + i, std::min<size_t>(8, bytes.size() - i));
            h = (h ^ chunk) * 0x9E3779B97F4A7C15ull;
        }
        Entry &e = m_entries[size_t((h ^ (h >> 29)) & ((1u << BITS) - 1))];
        if (e.filled && e.size == bytes.size() && std::memcmp(e.bytes, bytes.data(), bytes.size()) == 0)
            return e.text;
        e.filled = true;
        e.size = uint8_t(bytes.size());
        std::memcpy(e.bytes, bytes.data(), bytes.size());
        e.text = m_keeper.keep(t_text(bytes), m_part);
        return e.text;
    }

private:
    static constexpr size_t LONGEST = 40;
    static constexpr unsigned BITS = 10;
    struct Entry
    {
        bool filled = false;
        uint8_t size = 0;
        char bytes[LONGEST];
        QString text;
    };
    std::vector<Entry> m_entries;
    Keeper &m_keeper;
    const QString &m_part;
};

// Text of a shared or inline string: the <t> of its runs joined, phonetic runs left out, and
// the _xHHHH_ escapes resolved in each <t>. With a cache, repeated texts share their string.
struct RichText
{
    QString text;
    std::string chunk;
    TextCache *cache = nullptr;
    bool kept = false;  // `text` is a string the keeper has (one short <t>, through the cache)
    void begin()
    {
        text.clear();
        kept = false;
    }
    void begin_t() { chunk.clear(); }
    void end_t() { end_t(chunk); }
    // The same for a <t> whose text, with its references resolved, is `bytes`.
    void end_t(std::string_view bytes)
    {
        bool pieceKept = false;
        QString piece = cache ? cache->text_of(bytes, pieceKept) : t_text(bytes);
        if (text.isEmpty()) {
            text = std::move(piece);
            kept = pieceKept;
        } else {
            text += piece;
            kept = false;
        }
    }
};

} // namespace wb::detail
