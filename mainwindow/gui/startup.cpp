#include "mainwindow/gui/startup.h"

#include "catalogue/codes/database_setup.h"
#include "catalogue/codes/lookup_lists.h"
#include "core/settings.h"
#include "core/gui/msgbox.h"
#include "core/helpers.h"
#include "core/stale_temp.h"
#include "export/xml/gui/output_folder.h"
#include "mainwindow/gui/mainwin.h"
#include "mainwindow/shell.h"

#include <QApplication>

void prepare_platform()
{
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
}

int function111(int &argc, char **argv)
{
    prepare_platform();
    QApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QApplication app(argc, argv);
    install_qt_translation(app);
    // The tables that System.db lacks are created before the main window reads the catalogue.
    // A database that cannot be made is reported; the program still starts.
    // What interrupted settings saves of earlier runs left in the data folder goes first.
    staletemp::clean_data_folder();
    QString databaseError;
    guarded(ensure_database, [&databaseError](const QString &failure) { databaseError = failure; });
    MainWin win(MainWin::Catalogue::AfterShow);
    mod::window = &win;
    start_window(win, databaseError);
    // An invoice export killed while it named its files is finished in the output folder; a
    // set with files gone is told over the window.
    xml::finish_cut_sets(&win, settings::read(settings::Key::XLMDIR).trimmed());
    return app.exec();
}

void start_window(MainWin &win, const QString &databaseError)
{
    win.show();
    win.install_filters();
    win.load_catalogue_after_show();
    const QString catalogueError = win.catalogue_error();
    if (!catalogueError.isEmpty()) {
        // One box says why: the database's own failure when there was one.
        show_msgbox(&win,
                    QStringLiteral("<p>无法读取商品编码信息！</p><p>%1</p>")
                        .arg(html(databaseError.isEmpty() ? catalogueError : databaseError)),
                    pic::warning, 400, {QStringLiteral("确定")});
    } else {
        if (!databaseError.isEmpty())
            show_error_box(&win, databaseError);
        if (catalogue_copy().count == 0)
            show_msgbox(&win,
                        QStringLiteral("<p>检测到还没有商品编码信息！</p><p>请选择【商品编码】选项卡下部的【导入商品编码】导入。</p>"),
                        pic::warning, 400, {QStringLiteral("确定")});
    }
}
