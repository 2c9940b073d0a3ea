// The help button: help.chm in the working folder, opened with its program; a desktop that
// cannot open it is told in a box that names the file.
#include "mainwindow/gui/mainwin.h"

#include "core/gui/msgbox.h"
#include "core/helpers.h"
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
    const QString path = help.absoluteFilePath();
    seams::open_or_tell(this, path,
                        QStringLiteral("<p>无法打开帮助文件！</p><p>%1</p><p>系统中没有可以打开该文件的程序。</p>")
                            .arg(html(QDir::toNativeSeparators(path))),
                        pic::warning, 300);
}
