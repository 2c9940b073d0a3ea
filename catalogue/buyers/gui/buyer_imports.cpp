// The two buyer imports (see buyer_imports.h).
#include "catalogue/buyers/gui/buyer_imports.h"

#include "catalogue/buyers/buyer_import.h"
#include "catalogue/buyers/gui/import_run.h"
#include "core/gui/msgbox.h"
#include "platform/text/gbk_reader.h"

namespace buyerimports {

namespace {

importrun::Texts texts(const QString &filter, const char *noDataPicture)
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

std::optional<importproc::Target> target_of(const std::optional<khxx::Buyers> &records)
{
    if (!records)
        return std::nullopt;
    return importproc::Target{[](SystemDb &db) { return khxx::has_rows(db); },
                               [](SystemDb &db) { khxx::delete_all(db); },
                               [records](SystemDb &db) { buyerimport::insert_records(db, *records); }};
}

} // namespace

bool from_hx_text(QWidget *window, const QString &startDir, const std::function<void()> &refresh)
{
    return importrun::run(
        window, startDir, texts(QStringLiteral("txt Files(*.txt)"), pic::warning),
        [](const QString &path) { return target_of(buyerimport::read_hx_text(gbk::read_file(path))); }, refresh);
}

bool from_bw_xml(QWidget *window, const QString &startDir, const std::function<void()> &refresh)
{
    return importrun::run(
        window, startDir, texts(QStringLiteral("XML Files(*.xml)"), pic::information),
        [](const QString &path) {
            QString error;
            const auto records = buyerimport::read_bw_xml(gbk::read_file(path), &error);
            if (!error.isEmpty())
                qWarning("buyer XML export not read: %s", qPrintable(error));
            return target_of(records);
        },
        refresh);
}

} // namespace buyerimports
