#include "mainwindow/startup.h"

#include "core/msgbox.h"
#include "core/state.h"
#include "mainwindow/mainwin.h"

#include <QApplication>

int function111(int &argc, char **argv)
{
    QApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QApplication app(argc, argv);
    // The product-code catalogue's database creation (ensure_database) is called here, before
    // the main window reads the catalogue, once that subsystem provides it.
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
