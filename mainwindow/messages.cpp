#include "mainwindow/messages.h"

#include "core/helpers.h"

#include <QHash>

const QString IDLE_STATUS_TEXT = QStringLiteral("准备就绪，按 F5 键可以重新加载清单文件。 ");

namespace {

// The text of a code: what goes before the detail and, for the codes that show one, after it.
struct MessageText
{
    QString before;
    bool showsDetail = false;
    QString after;
};

const QHash<QString, MessageText> &texts()
{
    static const QHash<QString, MessageText> table{
        {"row_title", {"<p>未发现有用的数据信息！</p><p>请确认选择的清单文件是否正确或者与设置的清单类型是否相符。</p>"}},
        {"cuo_qindanfile", {"<p>打开清单文件时出错！</p><p>", true, "</p>"}},
        {"no_spqm", {"<p>所选择的清单文件中没找到【商品全名】列，请确认文件或清单类型设置是否正确！</p>"}},
        {"no_danwei", {"<p>所选择的清单文件中没找到【基本单位】列，请确认文件或清单类型设置是否正确！</p>"}},
        {"no_shuliang", {"<p>所选择的清单文件中没找到", true, "列，请确认文件或清单类型设置是否正确！</p>"}},
        {"no_danjia", {"<p>所选择的清单文件中没找到【单价】，请确认文件或清单类型设置是否正确！</p>"}},
        {"no_value_danjia",
         {"<p>发现第 ", true, " 行数据中【单价】为空或为非数字字符！</p><p>是跳过本行继续读取还是中止读取？</p>"}},
        {"no_value_shuliang",
         {"<p>发现第 ", true, " 行数据中【数量】为空或为非数字字符！</p><p>是跳过本行继续读取还是中止读取？</p>"}},
        {"out_excel_complete", {"<p>清单表格导出完毕！</p>"}},
        {"save_excel_err1", {"<p>保存文件失败！</p><p>请确认文件是否已开启！把模板文件关闭后再试。</p>"}},
    };
    return table;
}

} // namespace

QString message_text(const QString &code, const QString &detail)
{
    const auto it = texts().constFind(code);
    if (it == texts().constEnd())
        return QString();
    // The detail may be an error text naming a file: it is shown as itself, never as markup.
    return it->showsDetail ? it->before + html(detail) + it->after : it->before;
}
