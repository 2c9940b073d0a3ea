#pragma once
// The rules and the message texts of the export road that need no widgets: the rows without a
// code or a specification, the buyer check, the confirmation of the invoice plan, the closing
// question and the failure texts. Outside text that goes into a rich-text box is escaped here.

#include "core/brannic_export.h"
#include "export/xml/invoice_layouts.h"
#include "export/xml/invoice_plan.h"

#include <QString>
#include <QStringList>

namespace xml {

inline const QString NO_LIST_HTML = QStringLiteral("<p> 表格内无有效数据！</p>");
inline const QString NO_FOLDER_HTML = QStringLiteral("<p>还未选择输出文件夹! </p>");
inline const QString FOLDER_MISSING_HTML = QStringLiteral("<p>设置的导出文件夹不存在，请重新设置导出文件夹! </p>");
inline const QString WRITE_ERROR_HTML =
    QStringLiteral("<p>写入XML文件时发生错误！</p><p>请检查设置的导出文件夹是否存在或路径是否错误。 </p>");
inline const QString EMPTY_PLAN_HTML =
    QStringLiteral("<p>清单的含税金额合计不大于 0，没有可以开具的发票。</p><p>没有导出任何文件。</p>");

// The sentence that counts the rows whose code (column 2) or specification (column 3) is
// empty after trimming: "表格内有 3 行未赋码。2 行未填写规格型号。", or the empty text.
BRANNIC_EXPORT QString missing_summary(const TableCells &cells);

// The box text for a non-empty summary.
BRANNIC_EXPORT QString missing_html(const QString &summary);

// True when the buyer check asks or refuses: the trimmed name or tax number is empty.
BRANNIC_EXPORT bool buyer_incomplete(const QString &kh_mc, const QString &kh_sh);

// The buyer check's box text: a refusal in the electronic layout, a question in the paper one.
BRANNIC_EXPORT QString buyer_missing_html(Layout layout);

// The confirmation of the plan: tax rate as typed, invoice type, plan total and the amount of
// every invoice.
BRANNIC_EXPORT QString confirmation_html(const QString &rateText, Layout layout, const Plan &plan);

// The closing question, plain text in three lines.
BRANNIC_EXPORT QString closing_question(const QString &dir_xml);

// The buyer save's failure, with the error's text.
BRANNIC_EXPORT QString buyer_save_error_html(const QString &error);

// The write failure: the fixed text, what failed, and the files of the run that could not be
// removed again (the first twenty by path, the rest counted).
BRANNIC_EXPORT QString write_error_html(const QString &error, const QStringList &written);

// A refusal of the list as a box text; `message` is plain text.
BRANNIC_EXPORT QString refusal_html(const QString &message);

} // namespace xml
