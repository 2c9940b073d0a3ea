// The two product-code imports (see code_imports.h).
#include "catalogue/codes/gui/code_imports.h"

#include "catalogue/codes/import_text.h"
#include "catalogue/codes/import_xml.h"
#include "catalogue/codes/spxx_store.h"
#include "catalogue/imports/gui/import_run.h"
#include "core/gui/msgbox.h"
#include "platform/text/gbk_reader.h"

namespace codes {

namespace {

// Both imports share these texts except for the file filter. The first asks for the code file
// exported from the invoicing software, the third says no product codes were found, and the fifth
// asks whether to clear the codes already present or add after them.
imports::Texts texts(const QString &filter)
{
    return {QStringLiteral("请选择从开票软件导出的编码文件"),
            filter,
            QStringLiteral("<p>选择的文件中未发现商品编码信息！</p><p>请确认选择的编码文件是否正确。</p>"),
            pic::warning,
            QStringLiteral("<p> 发现表中有编码存在！</p><p>请问是清空原有编码还是直接增加在后面？</p>"),
            QStringLiteral("<p>编码导入完成！</p>"),
            QStringLiteral("<p> 导入编码时访问数据库出错！</p><p>"),
            pic::information};
}

// SPXX as the import target; `write` inserts what the file gave, `records` of them.
imports::Target target(std::function<void(SystemDb &, const imports::Progress &)> write, qint64 records)
{
    return {[](SystemDb &db) { return spxx::has_rows(db); }, [](SystemDb &db) { spxx::delete_all(db); },
            std::move(write), records};
}

} // namespace

bool from_hx_text(QWidget *window, const QString &startDir, const std::function<void()> &refresh)
{
    return imports::run(
        window, startDir, texts(QStringLiteral("txt Files(*.txt)")),
        [](const QString &path) -> std::optional<imports::Target> {
            // The file is decoded as GBK before the text is cut into records.
            auto records = codes::read_hx_text(gbk::read_file(path));
            if (!records)
                return std::nullopt;
            // The count is taken before the records are moved into the writer, because the move
            // leaves *records empty.
            const qint64 count = records->size();
            return target([records = std::move(*records)](SystemDb &db, const imports::Progress &progress) {
                codes::insert_hx_records(db, records, progress);
            }, count);
        },
        refresh);
}

bool from_bw_xml(QWidget *window, const QString &startDir, const std::function<void()> &refresh)
{
    return imports::run(
        window, startDir, texts(QStringLiteral("XML Files(*.xml)")),
        [](const QString &path) -> std::optional<imports::Target> {
            QString error;
            auto doc = codes::read_bw_xml(gbk::read_file(path), &error);
            // A parse error is only logged; doc is then empty, so the reader returns nothing and
            // the user sees the no-records box.
            if (!error.isEmpty())
                qWarning("product-code XML export not read: %s", qPrintable(error));
            if (!doc)
                return std::nullopt;
            // As in the text import, the record count is read before doc is moved into the writer.
            const qint64 records = doc->records;
            return target([doc = std::move(*doc)](SystemDb &db, const imports::Progress &progress) {
                codes::insert_bw_rows(db, doc, progress);
            }, records);
        },
        refresh);
}

} // namespace codes
