// One run of a catalogue import (see import_run.h).
#include "catalogue/buyers/gui/import_run.h"

#include "core/errors.h"
#include "core/gui/msgbox.h"
#include "core/helpers.h"
#include "platform/gui/dialogs.h"

#include <QFileInfo>

namespace importrun {

bool run(QWidget *window, const QString &startDir, const Texts &texts, const Reader &read,
         const std::function<void()> &refresh)
{
    const QString path = seams::getOpenFileName(window, texts.caption, startDir, texts.filter);
    // A cancelled file dialog gives an empty path; a path of only white space is treated the same.
    if (path.trimmed().isEmpty())
        return false;
    // This also catches a directory or a file that vanished after it was chosen.
    if (!QFileInfo(path).isFile()) {
        show_file_missing_box(QStringLiteral("所选择的编码文件不存在！请重新选择。"));
        return false;
    }

    std::optional<importproc::Target> target;
    // Only AppError becomes the unreadable-file box, with its message HTML-escaped; any other
    // exception propagates.
    try {
        target = read(path);
    } catch (const AppError &e) {
        show_msgbox(window, QStringLiteral("<p>无法读取选择的文件！</p><p>%1</p>").arg(html(e.message())),
                    pic::warning, 300, {QStringLiteral("确定")});
        return false;
    }
    if (!target) {
        show_msgbox(window, texts.noData, texts.noDataPicture, 300, {QStringLiteral("确定")});
        return false;
    }

    bool committed = false;
    try {
        committed = importproc::write_records(*target, [&] {
            const int answer = show_msgbox(window, texts.question, pic::information, 400,
                                           {QStringLiteral("清空"), QStringLiteral("直接增加"), QStringLiteral("取消")},
                                           2);
            // Button 0 clears, button 1 appends, and any other answer cancels.
            return answer == 0 ? importproc::Choice::Clear
                               : answer == 1 ? importproc::Choice::Append : importproc::Choice::Cancel;
        });
    } catch (const AppError &e) {
        // errorHead leaves a paragraph open that the escaped message and this closing tag
        // complete.
        show_msgbox(window, texts.errorHead + html(e.message()) + QStringLiteral("</p>"), texts.errorPicture, 250,
                    {QStringLiteral("确定")});
        return false;
    }
    // On a cancelled write there is no done box and no refresh.
    if (!committed)
        return false;
    show_msgbox(window, texts.done, pic::information, 150, {QStringLiteral("确定")});
    refresh();
    return true;
}

} // namespace importrun
