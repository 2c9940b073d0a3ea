/*
 * Maps each message code to its name and its HTML pieces through one table. Names are turned back
 * into codes and kinds by a linear scan. message_text joins the text before, the escaped detail
 * and the text after, but only for the codes that show a detail.
 */
#include "core/messages.h"

#include "core/helpers.h"

#include <array>

const QString IDLE_STATUS_TEXT = QStringLiteral("准备就绪，按 F5 键可以重新加载清单文件。 ");

namespace {

// The name of a code and its text: what goes before the detail and, for the codes that show
// one, after it.
struct MessageText
{
    MsgCode code;
    const char *name;
    const char *before;
    // A row that gives only three fields shows no detail and has nothing after its text.
    bool showsDetail = false;
    const char *after = "";
};

const std::array<MessageText, 11> &texts()
{
    // entry() indexes this table by the enum's value, so the rows must follow the order of
    // MsgCode. A new code needs its row in the same position and a larger array size; otherwise
    // at() throws std::out_of_range.
    static const std::array<MessageText, 11> table{{
        {MsgCode::row_title, "row_title",
         "<p>未发现有用的数据信息！</p><p>请确认选择的清单文件是否正确或者与设置的清单类型是否相符。</p>"},
        {MsgCode::cuo_qindanfile, "cuo_qindanfile", "<p>打开清单文件时出错！</p><p>", true, "</p>"},
        {MsgCode::no_spqm, "no_spqm",
         "<p>所选择的清单文件中没找到【商品全名】列，请确认文件或清单类型设置是否正确！</p>"},
        {MsgCode::no_danwei, "no_danwei",
         "<p>所选择的清单文件中没找到【基本单位】列，请确认文件或清单类型设置是否正确！</p>"},
        {MsgCode::no_shuliang, "no_shuliang", "<p>所选择的清单文件中没找到", true,
         "列，请确认文件或清单类型设置是否正确！</p>"},
        {MsgCode::no_danjia, "no_danjia",
         "<p>所选择的清单文件中没找到【单价】，请确认文件或清单类型设置是否正确！</p>"},
        {MsgCode::no_value_danjia, "no_value_danjia", "<p>发现第 ", true,
         " 行数据中【单价】为空或为非数字字符！</p><p>是跳过本行继续读取还是中止读取？</p>"},
        {MsgCode::no_value_shuliang, "no_value_shuliang", "<p>发现第 ", true,
         " 行数据中【数量】为空或为非数字字符！</p><p>是跳过本行继续读取还是中止读取？</p>"},
        {MsgCode::out_excel_complete, "out_excel_complete", "<p>清单表格导出完毕！</p>"},
        {MsgCode::save_excel_err1, "save_excel_err1",
         "<p>保存文件失败！</p><p>请确认文件是否已开启！把模板文件关闭后再试。</p>"},
        {MsgCode::save_excel_failed, "save_excel_failed", "<p>保存文件失败！</p><p>", true, "</p>"},
    }};
    return table;
}

const MessageText &entry(MsgCode code)
{
    return texts().at(size_t(code));
}

} // namespace

QString code_name(MsgCode code)
{
    return QLatin1String(entry(code).name);
}

QString kind_name(MsgKind kind)
{
    // C3 and any other value fall through to the return after the switch.
    switch (kind) {
    case MsgKind::C1:
        return QStringLiteral("C1");
    case MsgKind::C2:
        return QStringLiteral("C2");
    case MsgKind::C3:
        break;
    }
    return QStringLiteral("C3");
}

std::optional<MsgCode> code_from_name(const QString &name)
{
    // The comparison is exact and case-sensitive; an unknown name gives nullopt.
    for (const MessageText &t : texts())
        if (name == QLatin1String(t.name))
            return t.code;
    return std::nullopt;
}

std::optional<MsgKind> kind_from_name(const QString &name)
{
    // Any name other than "C1", "C2" or "C3" gives nullopt.
    for (MsgKind kind : {MsgKind::C1, MsgKind::C2, MsgKind::C3})
        if (name == kind_name(kind))
            return kind;
    return std::nullopt;
}

QString message_text(MsgCode code, const QString &detail)
{
    const MessageText &t = entry(code);
    // For a code that shows no detail, the detail is ignored, for example for save_excel_err1.
    const QString before = QString::fromUtf8(t.before);
    // The detail may be an error text naming a file: it is shown as itself, never as markup.
    return t.showsDetail ? before + html(detail) + QString::fromUtf8(t.after) : before;
}

QString message_text(const QString &code, const QString &detail)
{
    const std::optional<MsgCode> c = code_from_name(code);
    // An unknown code name gives the empty text rather than an error.
    return c ? message_text(*c, detail) : QString();
}
