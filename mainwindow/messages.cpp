#include "mainwindow/messages.h"

#include "core/helpers.h"

const QString IDLE_STATUS_TEXT = QStringLiteral("准备就绪，按 F5 键可以重新加载清单文件。 ");

QString message_text(const QString &code, const QString &rawDetail)
{
    // The detail may be an error text naming a file: it is shown as itself, never as markup.
    const QString detail = html(rawDetail);
    if (code == QLatin1String("row_title"))
        return QStringLiteral("<p>未发现有用的数据信息！</p><p>请确认选择的清单文件是否正确或者与设置的清单类型是否相符。</p>");
    if (code == QLatin1String("cuo_qindanfile"))
        return QStringLiteral("<p>打开清单文件时出错！</p><p>") + detail + QStringLiteral("</p>");
    if (code == QLatin1String("no_spqm"))
        return QStringLiteral("<p>所选择的清单文件中没找到【商品全名】列，请确认文件或清单类型设置是否正确！</p>");
    if (code == QLatin1String("no_danwei"))
        return QStringLiteral("<p>所选择的清单文件中没找到【基本单位】列，请确认文件或清单类型设置是否正确！</p>");
    if (code == QLatin1String("no_shuliang"))
        return QStringLiteral("<p>所选择的清单文件中没找到") + detail
            + QStringLiteral("列，请确认文件或清单类型设置是否正确！</p>");
    if (code == QLatin1String("no_danjia"))
        return QStringLiteral("<p>所选择的清单文件中没找到【单价】，请确认文件或清单类型设置是否正确！</p>");
    if (code == QLatin1String("no_value_danjia"))
        return QStringLiteral("<p>发现第 ") + detail
            + QStringLiteral(" 行数据中【单价】为空或为非数字字符！</p><p>是跳过本行继续读取还是中止读取？</p>");
    if (code == QLatin1String("no_value_shuliang"))
        return QStringLiteral("<p>发现第 ") + detail
            + QStringLiteral(" 行数据中【数量】为空或为非数字字符！</p><p>是跳过本行继续读取还是中止读取？</p>");
    if (code == QLatin1String("out_excel_complete"))
        return QStringLiteral("<p>清单表格导出完毕！</p>");
    if (code == QLatin1String("save_excel_err1"))
        return QStringLiteral("<p>保存文件失败！</p><p>请确认文件是否已开启！把模板文件关闭后再试。</p>");
    return QString();
}
