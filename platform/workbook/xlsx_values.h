#pragma once
// The raw texts of xlsx attributes and values as the reader takes them: numbers in the C
// locale, counts and indexes, cell references. Inline: the sheet parser calls them for every
// cell.

#include "core/numbers.h"

#include <charconv>
#include <cstdint>
#include <string_view>
#include <system_error>

namespace wb::detail {

constexpr uint32_t MAX_ROW = 1048576;
constexpr uint32_t MAX_COL = 16384;

// `v` without the XML blanks around it.
inline std::string_view trimmed(std::string_view v)
{
    while (!v.empty() && (v.front() == ' ' || v.front() == '\t' || v.front() == '\n' || v.front() == '\r'))
        v.remove_prefix(1);
    while (!v.empty() && (v.back() == ' ' || v.back() == '\t' || v.back() == '\n' || v.back() == '\r'))
        v.remove_suffix(1);
    return v;
}

// A number, blanks around it and a leading '+' allowed; false for anything else.
inline bool parse_double(std::string_view text, double &out)
{
    text = trimmed(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return false;
    if (num::read_short_decimal(text, out))
        return true;
    auto res = std::from_chars(text.data(), text.data() + text.size(), out);
    return res.ec == std::errc() && res.ptr == text.data() + text.size();
}

// Decimal digits (blanks around them allowed) that fit 32 bits.
inline bool parse_uint(std::string_view text, uint32_t &out)
{
    text = trimmed(text);
    if (text.empty() || text.size() > 10)
        return false;
    uint64_t v = 0;
    for (char ch : text) {
        if (ch < '0' || ch > '9')
            return false;
        v = v * 10 + uint64_t(ch - '0');
    }
    if (v > 0xFFFFFFFFu)
        return false;
    out = uint32_t(v);
    return true;
}

// "AB12" -> column 28, row 12; false for anything else or a cell beyond MAX_ROW or MAX_COL.
inline bool parse_ref(std::string_view ref, uint32_t &row, uint32_t &col)
{
    const int n = int(ref.size());
    int i = 0;
    uint32_t c = 0;
    while (i < n) {
        unsigned char u = static_cast<unsigned char>(ref[size_t(i)]);
        if (u >= 'a' && u <= 'z')
            u -= 32;
        if (u < 'A' || u > 'Z')
            break;
        c = c * 26 + (u - 'A' + 1);
        if (c > MAX_COL)
            return false;
        ++i;
    }
    if (i == 0 || i == n)
        return false;
    uint32_t r = 0;
    for (; i < n; ++i) {
        const char u = ref[size_t(i)];
        if (u < '0' || u > '9')
            return false;
        r = r * 10 + (u - '0');
        if (r > MAX_ROW)
            return false;
    }
    if (r == 0)
        return false;
    row = r;
    col = c;
    return true;
}

} // namespace wb::detail
