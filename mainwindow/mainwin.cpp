/*
 * Builds the window from its form, prepares its three tables, and accepts every close.
 */
#include "mainwindow/mainwin.h"

#include <QCloseEvent>

MainWin::MainWin()
    : QMainWindow(nullptr)
{
    setupUi(this);
    initable();
    initable_bianma();
    initable_khxx();
}

MainWin::~MainWin() = default;

void MainWin::closeEvent(QCloseEvent *event)
{
    event->accept();
}
