#include "mainwindow/startup.h"

#include "core/state.h"
#include "mainwindow/mainwin.h"

#include <QApplication>

int function111(int &argc, char **argv)
{
    QApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QApplication app(argc, argv);
    MainWin win;
    mod::window = &win;
    win.show();
    return app.exec();
}
