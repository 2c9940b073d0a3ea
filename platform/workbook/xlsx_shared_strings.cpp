// The shared strings part of an xlsx workbook (xlsx_shared_strings.h).

#include "platform/workbook/xlsx_shared_strings.h"

#include "platform/workbook/xlsx_text.h"
#include "platform/workbook/xlsx_values.h"
#include "platform/workbook/xlsx_xml.h"
#include "platform/workbook/xml_scanner.h"

#include <algorithm>
#include <vector>

namespace wb::detail {

namespace {

// The elements of the part as the reader sees them: the string items, their runs and their
// texts; everything else (phonetic runs and their settings) is passed over.
enum class Ctx : uint8_t { Other, Si, Run, T, Skip };

// Takes the part's tokens one at a time into the pool, under the keeper's bound.
class SharedStringsReader
{
public:
    // partBytes: at most how many bytes the part holds.
    SharedStringsReader(XmlScanner &x, const QString &part, StringPool &pool, Keeper &keeper, quint64 partBytes)
        : m_x(x), m_part(part), m_pool(pool), m_keeper(keeper), m_partBytes(partBytes) {}

    void start_tag()
    {
        const Ctx parent = m_stack.empty() ? Ctx::Other : m_stack.back();
        const std::string_view name = m_x.name();
        Ctx ctx = Ctx::Skip;
        if (parent == Ctx::Other) {
            ctx = name == "si" ? Ctx::Si : Ctx::Other;
            if (ctx == Ctx::Si)
                m_rich.begin();
            else if (name == "sst")
                reserve();
        } else if ((parent == Ctx::Si || parent == Ctx::Run) && name == "t") {
            ctx = Ctx::T;
            m_rich.begin_t();
        } else if (parent == Ctx::Si && name == "r") {
            ctx = Ctx::Run;
        }
        m_stack.push_back(ctx);
    }

    void text()
    {
        if (m_stack.empty() || m_stack.back() != Ctx::T)
            return;
        m_x.append_text(m_rich.chunk);
        m_keeper.check_room(2 * (m_rich.chunk.size() + size_t(m_rich.text.size())), m_part);
    }

    void end_tag()
    {
        const Ctx ctx = m_stack.back();
        m_stack.pop_back();
        if (ctx == Ctx::T) {
            m_rich.end_t();
        } else if (ctx == Ctx::Si) {
            m_keeper.charge(sizeof(QString), m_part);
            m_pool.push_back(m_keeper.keep(std::move(m_rich.text), m_part));
        }
    }

private:
    // Room for the strings the part announces, but never more than its bytes can hold.
    void reserve()
    {
        std::string_view count;
        uint32_t n = 0;
        if (m_x.attribute("uniqueCount", count) && parse_uint(count, n))
            m_pool.reserve(std::min<size_t>(n, size_t(m_partBytes / 8)));
    }

    XmlScanner &m_x;
    const QString &m_part;
    StringPool &m_pool;
    Keeper &m_keeper;
    quint64 m_partBytes;
    std::vector<Ctx> m_stack;
    RichText m_rich;
};

} // namespace

void read_shared_strings(std::unique_ptr<EntryReader> found, const QString &path, const QString &part,
                         StringPool &pool, Keeper &keeper, const std::atomic<bool> *stop)
{
    if (!found)
        return;
    struct Stopped {};
    const auto entry = std::make_unique<ReadAhead>(std::move(found));
    try {
        XmlScanner x([&](char *buffer, size_t capacity) {
            if (stop && *stop)
                throw Stopped{};
            return entry->read(buffer, capacity);
        }, entry->most_size());
        SharedStringsReader reader(x, part, pool, keeper, entry->most_size());
        for (XmlScanner::Token tok; (tok = x.next()) != XmlScanner::End;) {
            if (tok == XmlScanner::StartTag)
                reader.start_tag();
            else if (tok == XmlScanner::Text)
                reader.text();
            else
                reader.end_tag();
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
