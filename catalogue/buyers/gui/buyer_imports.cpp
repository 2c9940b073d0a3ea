// The two buyer imports (see buyer_imports.h).
#include "catalogue/buyers/gui/buyer_imports.h"

#include "catalogue/buyers/buyer_import.h"
#include "catalogue/imports/gui/import_run.h"
#include "core/gui/msgbox.h"
#include "platform/text/gbk_reader.h"

namespace buyers {

namespace {

// Both imports share these texts; only the file filter and the no-data picture differ.
imports::Texts texts(const QString &filter, const char *noDataPicture)
{
    return {QStringLiteral("打开"),
            filter,
            QStringLiteral("<p>选择的文件中未发现购买方信息！</p><p>请确认选择的文件是否正确。</p>"),
            noDataPicture,
            QStringLiteral("<p> 发现表中有客户信息存在！</p><p>请问是清空原有客户信息还是直接增加在后面？</p>"),
            QStringLiteral("<p>客户编码导入完成！ </p>"),
            QStringLiteral("<p> 导入客户信息时连接数据库出错！</p><p>"),
            pic::critical};
}

// KHXX as the import target; `write` inserts what the file gave, `records` of them.
imports::Target target(std::function<void(SystemDb &, const imports::Progress &)> write, qint64 records)
{
    // The target bundles the check for existing buyers, the clearing of KHXX, the write and the
    // record count.
    return {[](SystemDb &db) { return khxx::has_rows(db); }, [](SystemDb &db) { khxx::delete_all(db); },
            std::move(write), records};
}

} // namespace

bool from_hx_text(QWidget *window, const QString &startDir, const std::function<void()> &refresh)
{
    return imports::run(
        window, startDir, texts(QStringLiteral("txt Files(*.txt)"), pic::warning),
        [](const QString &path) -> std::optional<imports::Target> {
            // The file is decoded as GBK. When the text yields no records the reader returns
            // nothing, which leads to the no-data box.
            auto records = buyers::read_hx_text(gbk::read_file(path));
            if (!records)
                return std::nullopt;
            // The count is taken before the records are moved into the write closure, which owns
            // them after the reader returns.
            const qint64 count = records->size();
            return target([records = std::move(*records)](SystemDb &db, const imports::Progress &progress) {
                buyers::insert_records(db, records, progress);
            }, count);
        },
        refresh);
}

bool from_bw_xml(QWidget *window, const QString &startDir, const std::function<void()> &refresh)
{
    return imports::run(
        window, startDir, texts(QStringLiteral("XML Files(*.xml)"), pic::information),
        [](const QString &path) -> std::optional<imports::Target> {
            QString error;
            auto doc = buyers::read_bw_xml(gbk::read_file(path), &error);
            // The parser's reason only goes to the log; the user sees the no-data box.
            if (!error.isEmpty())
                qWarning("buyer XML export not read: %s", qPrintable(error));
            if (!doc)
                return std::nullopt;
            // As with the text import, the count is read before the document is moved into the
            // closure.
            const qint64 records = doc->records;
            return target([doc = std::move(*doc)](SystemDb &db, const imports::Progress &progress) {
                buyers::insert_bw_records(db, doc, progress);
            }, records);
        },
        refresh);
}

} // namespace buyers
