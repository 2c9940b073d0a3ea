// The shared strings part of an xlsx workbook (xlsx_shared_strings.h).

#include "platform/workbook/xlsx_shared_strings.h"

#include "platform/workbook/xlsx_text.h"
#include "platform/workbook/xlsx_values.h"
#include "platform/workbook/xlsx_xml.h"
#include "platform/workbook/xml_scanner.h"

#include <algorithm>
#include <vector>

namespace wb::detail {

void read_shared_strings(std::unique_ptr<EntryReader> found, const QString &path, const QString &part,
                         StringPool &pool, Keeper &keeper, const std::atomic<bool> *stop)
{
    if (!found)
        return;
    struct Stopped {};
    const auto entry = std::make_unique<ReadAhead>(std::move(found));
    enum Ctx : uint8_t { Other, Si, Run, T, Skip };
    try {
        XmlScanner x([&](char *buffer, size_t capacity) {
            if (stop && *stop)
                throw Stopped{};
            return entry->read(buffer, capacity);
        });
        std::vector<Ctx> stack;
        RichText rich;
        for (XmlScanner::Token tok; (tok = x.next()) != XmlScanner::End;) {
            if (tok == XmlScanner::StartTag) {
                const Ctx parent = stack.empty() ? Other : stack.back();
                const std::string_view name = x.name();
                Ctx ctx = Skip;
                if (parent == Other) {
                    if (name == "si") {
                        ctx = Si;
                        rich.begin();
                    } else {
                        ctx = Other;
                        std::string_view count;
                        uint32_t n = 0;
                        if (name == "sst" && x.attribute("uniqueCount", count) && parse_uint(count, n))
                            pool.reserve(std::min<size_t>(n, size_t(entry->size() / 8)));
                    }
                } else if ((parent == Si || parent == Run) && name == "t") {
                    ctx = T;
                    rich.begin_t();
                } else if (parent == Si && name == "r") {
                    ctx = Run;  // rPh (phonetic run) and phoneticPr are skipped
                }
                stack.push_back(ctx);
            } else if (tok == XmlScanner::Text) {
                if (!stack.empty() && stack.back() == T) {
                    x.append_text(rich.chunk);
                    keeper.check_room(2 * (rich.chunk.size() + size_t(rich.text.size())), part);
                }
            } else {
                const Ctx ctx = stack.back();
                stack.pop_back();
                if (ctx == T)
                    rich.end_t();
                else if (ctx == Si) {
                    keeper.charge(sizeof(QString), part);
                    pool.push_back(keeper.keep(std::move(rich.text), part));
                }
            }
        }
    } catch (const XmlScanError &e) {
        scan_failed(e, path, part);
    }
}

size_t most_kept_by_shared(quint64 bytes)
{
    return size_t(std::min<quint64>(bytes, quint64(1) << 40) * 4 + 64);
}

} // namespace wb::detail
