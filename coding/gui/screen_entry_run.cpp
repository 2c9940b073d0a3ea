/*
 * Runs the screen entry of the sales list from the working folder: it reads the list, checks its
 * titles, rows and picture files, asks the user, then hands the rows to coding::type_entry_rows.
 * Each check stops the run with a 提醒 box before the mouse or keyboard is touched. Any exception
 * inside goes to guarded.
 */
#include "coding/gui/screen_entry_run.h"

#include "coding/screen_entry.h"
#include "coding/workbook_coding.h"
#include "core/errors.h"
#include "core/gui/msgbox.h"
#include "core/helpers.h"
#include "platform/screen/gui/x11_desktop.h"

#include <QDir>
#include <QFileInfo>

namespace {

void remind(const QString &text)
{
    show_plain_box(QMessageBox::Warning, QStringLiteral("提醒"), text);
}

} // namespace

void get_mouse_positon()
{
    guarded(nullptr, [] {
        // The desktop is opened first, so a failure there ends the run before the workbook is
        // read.
        const std::unique_ptr<screen::Desktop> desktop = screen::open_desktop();

        coding::EntryList list;
        {
            // The inner scope destroys the workbook as soon as the list is read, before any box is
            // shown.
            const std::unique_ptr<wb::Workbook> book = wb::open_workbook(QDir::current().filePath(coding::ENTRY_WORKBOOK));
            list = coding::read_entry_list(book->worksheets(coding::LIST_SHEET));
        }
        if (list.missingTitles.contains(QStringLiteral("名称"))) {
            remind(QStringLiteral("未找列 名称 列，请检查Excel文件格式"));
            return;
        }
        if (!list.missingTitles.isEmpty()) {
            remind(QStringLiteral("未找到 %1 列，请检查Excel文件格式").arg(list.missingTitles.join(QStringLiteral("、"))));
            return;
        }
        if (list.rows.empty()) {
            remind(QStringLiteral("工作表中没有要录入的行，请检查Excel文件"));
            return;
        }

        const coding::EntryPictures pictures = coding::entry_pictures();
        for (const QString &picture : {pictures.first, pictures.next}) {
            // The second picture is clicked only for rows after the first, so a one-row list does
            // not need it.
            if (picture == pictures.next && list.rows.size() < 2)
                continue;
            if (!QFileInfo(picture).isFile())
                throw AppError(QStringLiteral("找不到图片文件 %1。请把接收录入的窗口上要点击的位置截图存为该文件。")
                                   .arg(QDir::toNativeSeparators(picture)));
        }

        const QString ask = QStringLiteral("<p>将把 %1 行清单录入到其他程序的窗口中。</p>"
                                           "<p>点击“开始录入”后，本程序将控制鼠标和键盘：请在3秒内显示接收录入的窗口，"
                                           "录入结束前不要操作鼠标和键盘。</p>")
                                .arg(list.rows.size());
        // Only a result of 0, the first button, goes on to typing.
        if (show_msgbox(nullptr, ask, pic::question, 400, {QStringLiteral("开始录入"), QStringLiteral("取消")}, 1) != 0)
            return;
        coding::type_entry_rows(*desktop, list.rows, pictures);
    });
}
