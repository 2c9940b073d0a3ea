#include "mainwindow/gui/startup.h"

#include "catalogue/codes/database_setup.h"
#include "core/errors.h"
#include "core/gui/msgbox.h"
#include "core/state.h"
#include "mainwindow/gui/mainwin.h"

#include <QApplication>

int function111(int &argc, char **argv)
{
    QApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QApplication app(argc, argv);
    // The tables that System.db lacks are created before the main window reads the catalogue.
    // A database that cannot be made is reported; the tables then stay empty and the program
    // still starts.
    try {
        ensure_database();
    } catch (const AppError &e) {
        show_error_box(nullptr, e.message());
    }
    MainWin win;
    mod::window = &win;
    win.show();
    win.install_filters();
    if (mod::num_bianma == 0)
        show_msgbox(&win,
                    QStringLiteral("<p>检测到还没有商品编码信息！</p><p>请选择【商品编码】选项卡下部的【导入商品编码】导入。</p>"),
                    pic::warning, 400, {QStringLiteral("确定")});
    return app.exec();
}
