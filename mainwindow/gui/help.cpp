// The help button: help.chm in the working folder, opened with its program.
#include "mainwindow/gui/mainwin.h"

#include "core/gui/msgbox.h"
#include "platform/gui/desktop.h"

#include <QDir>
#include <QFileInfo>

void MainWin::help_click()
{
    const QFileInfo help(QDir::current().absoluteFilePath(QStringLiteral("help.chm")));
    if (!help.isFile()) {
        show_msgbox(this, QStringLiteral("<p>文件不存在！ </p><p>未发现帮助文件。"), pic::warning, 200,
                    {QStringLiteral("确定")});
        return;
    }
    if (!seams::open_with_program(help.absoluteFilePath()))
        show_msgbox(this, QStringLiteral("<p>无法打开帮助文件！</p><p>系统中没有可以打开该文件的程序。</p>"),
                    pic::warning, 300, {QStringLiteral("确定")});
}
