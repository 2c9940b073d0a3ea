// The main window's handlers of the invoice XML export: the output-folder button, the end of
// an export, and the hold on list fills while an export reads the table. The export road
// itself is writexml (export/xml/gui/writexml.h).
#include "mainwindow/gui/mainwin.h"

#include "core/gui/msgbox.h"
#include "core/helpers.h"
#include "core/settings.h"
#include "export/xml/export_road.h"
#include "platform/gui/desktop.h"
#include "platform/gui/dialogs.h"

#include <QDir>
#include <QFileInfo>

void MainWin::open_xml()
{
    const QString dir = seams::getExistingDirectory(this, QStringLiteral("选取文件夹"), cwd);
    if (dir.isEmpty())
        return;
    txt_input_xml->setText(dir);
}

void MainWin::finish_xml(const QString &dir_xml)
{
    // A settings file that cannot be written is reported; the files are written all the same.
    guarded(this, [this] {
        settings::write_keys({{settings::Key::XLMDIR, txt_input_xml->text()},
                              {settings::Key::ISHEBIN, chkBox_same->isChecked() ? QStringLiteral("1")
                                                                                 : QStringLiteral("0")}});
    });
    const int clicked =
        show_msgbox(this, xml::closing_question(dir_xml), pic::question, 250,
                    {QStringLiteral("打开文件夹"), QStringLiteral("退出")}, 1, Qt::PlainText);
    if (clicked != 0)
        return;
    const QFileInfo folder(dir_xml);
    if (!folder.isDir() || !seams::open_with_program(folder.absoluteFilePath()))
        show_msgbox(this, QStringLiteral("<p>无法打开导出文件夹：%1</p>").arg(html(QDir::toNativeSeparators(dir_xml))),
                    pic::warning, 300, {QStringLiteral("确定")});
}

void MainWin::hold_list_fill(bool hold)
{
    m_fillHeld = hold;
    if (hold || !m_heldFill)
        return;
    const QPair<ListRows, QString> held = *m_heldFill;
    m_heldFill.reset();
    fill_read_rows(held.first, held.second);
}
