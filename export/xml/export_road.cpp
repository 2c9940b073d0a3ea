/*
 * Builds the checks and box texts of the invoice export that need no widgets, which writexml calls
 * in its own order before it shows the results. The functions share no state: each builds its text
 * from its arguments alone. Outside texts such as the rate, error texts, messages and file paths
 * pass through html() before they go into rich text. missing_summary's text holds only fixed words
 * and counts and goes into missing_html as it is. closing_question stays plain text.
 */
#include "export/xml/export_road.h"

#include "core/helpers.h"

#include <QDir>

namespace xml {

QString missing_summary(const TableCells &cells)
{
    int num_no_ma = 0;
    int num_no_guige = 0;
    // A row missing both values is counted in both totals; an empty table gives the empty text.
    for (const salelist::RowCells &row : cells) {
        if (row[salelist::C_BM].trimmed().isEmpty())
            ++num_no_ma;
        if (row[salelist::C_GGXH].trimmed().isEmpty())
            ++num_no_guige;
    }
    QString sentence;
    if (num_no_ma > 0)
        sentence = QStringLiteral("表格内有 %1 行未赋码。").arg(num_no_ma);
    // The specification sentence carries the opening words only when no code sentence stands
    // before it, so the result reads as one text either way.
    if (num_no_guige > 0)
        sentence += num_no_ma > 0 ? QStringLiteral("%1 行未填写规格型号。").arg(num_no_guige)
                                  : QStringLiteral("表格内有 %1 行未填写规格型号。").arg(num_no_guige);
    return sentence;
}

QString missing_html(const QString &summary)
{
    return QStringLiteral("<p>") + summary + QStringLiteral("</p><p>请修改后再执行导出。</p>");
}

bool buyer_incomplete(const QString &kh_mc, const QString &kh_sh)
{
    // Only emptiness is tested, so a name made of spaces counts as filled; writexml trims both
    // values before it calls this.
    return kh_mc.isEmpty() || kh_sh.isEmpty();
}

QString buyer_missing_html(Layout layout)
{
    // Any layout other than Electronic gets the paper text.
    if (layout == Layout::Electronic)
        return QStringLiteral("<p> 还未填入购买方名称或税号！</p><p>电子发票必须先设置好购买方名称及税号两栏信息。</p><p>"
                              "请设置好购买方名称及税号后再打执行导出。</p>");
    return QStringLiteral("<p> 还未填入购买方名称或税号！</p><p>纸质发票可以在开票软件导入清单后再设置公司名称。</p><p>"
                          "请确认是继续导出还是中止导出。</p>");
}

QString confirmation_html(const QString &rateText, Layout layout, const Plan &plan)
{
    QString amounts;
    for (const PlanEntry &e : plan)
        amounts += cents_text(e.amountCents) + QStringLiteral(" 元；    ");
    const QString type = layout == Layout::Electronic ? QStringLiteral("电子发票") : QStringLiteral("纸质发票");
    QString text = QStringLiteral("<p>当前设置税率为： ") + html(rateText) + QStringLiteral(" ;    发票类型为： ") + type
        + QStringLiteral("   </p><p>") + QString(56, QLatin1Char('-'))
        + QStringLiteral("</p><p>所选择的清单文件金额总计为：") + cents_text(plan_total(plan));
    // writexml refuses an empty plan before this is built, so there the else branch speaks of two
    // or more invoices.
    if (plan.size() == 1)
        text += QStringLiteral("元；</p><p>将导出为 1 张发票开具，对应的金额为：") + amounts + QStringLiteral("</p>");
    else
        text += QStringLiteral("元；</p><p>将分成 ") + QString::number(plan.size())
            + QStringLiteral(" 张发票开具，对应的金额分别为：</p><p>") + amounts + QStringLiteral("</p>");
    return text;
}

QString closing_question(const QString &dir_xml)
{
    return QStringLiteral("XML文件导出完成！ \n导出文件在： ") + dir_xml + QStringLiteral("\n打开导出文件夹吗？");
}

QString buyer_save_error_html(const QString &error)
{
    return QStringLiteral("<p> 保存购买方信息时出错！</p><p>") + html(error) + QStringLiteral("</p>");
}

QString write_error_html(const QString &error, const QStringList &written)
{
    QString text = WRITE_ERROR_HTML + QStringLiteral("<p>") + html(error) + QStringLiteral("</p>");
    if (written.isEmpty()) {
        text += QStringLiteral("<p>导出文件夹中没有留下任何发票文件。</p>");
    } else {
        text += QStringLiteral("<p>已写入的 %1 个发票文件无法删除，仍在导出文件夹中：</p><p>").arg(written.size());
        // A long run names its first files and counts the rest.
        constexpr int shown = 20;
        QStringList names;
        for (int i = 0; i < written.size() && i < shown; ++i)
            names << html(QDir::toNativeSeparators(written.at(i)));
        if (written.size() > shown)
            names << QStringLiteral("……以及另外 %1 个文件").arg(written.size() - shown);
        text += names.join(QStringLiteral("<br>")) + QStringLiteral("</p>");
    }
    return text;
}

QString refusal_html(const QString &message)
{
    return QStringLiteral("<p>") + html(message) + QStringLiteral("</p><p>请修改后再执行导出。</p>");
}

} // namespace xml
