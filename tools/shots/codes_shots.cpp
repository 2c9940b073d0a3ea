// Renders the product-code dialog, the product-code tab after a save and the list tab after
// 赋码 to PNG files for a visual check: codes_shots [output folder] (default: the working folder). Run it on a real
// display, e.g. xvfb-run -a -s "-screen 0 1600x1000x24" bin/codes_shots /tmp/shots
// Each step is saved twice: the widget alone and the whole screen.

#include "catalogue/codes/database_setup.h"
#include "catalogue/codes/gui/bm_win.h"
#include "catalogue/codes/gui/codes_tab.h"
#include "coding/gui/fuma.h"
#include "core/gui/msgbox.h"
#include "core/state.h"
#include "core/system_db.h"
#include "mainwindow/gui/mainwin.h"
#include "salelist/gui/list_tab.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QScreen>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

namespace {

QString g_out;
bool g_ok = true;

void shoot(QWidget *widget, const QString &name)
{
    QApplication::processEvents();
    const QString file = QDir(g_out).filePath(name + ".png");
    const QString screen = QDir(g_out).filePath(name + "_screen.png");
    const bool saved = widget->grab().save(file)
                       && QGuiApplication::primaryScreen()->grabWindow(0).save(screen);
    QTextStream(stdout) << (saved ? file : "cannot write " + file) << "\n";
    g_ok = g_ok && saved;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir data;
    qputenv("APPDATA", data.path().toUtf8());
    QApplication app(argc, argv);
    g_out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(g_out);

    ensure_database();
    {
        auto db = open_system_db();
        db->begin();
        QSqlQuery q(db->db());
        q.prepare("INSERT INTO SPXX VALUES (?,'0.13',?,'个','12.5','3070401000000000000','餐饮服务','','','','')");
        for (int i = 0; i < 40; ++i) {
            q.addBindValue(QString("商品%1").arg(i));
            q.addBindValue(QString("规格%1").arg(i % 7));
            q.exec();
        }
        db->commit();
    }

    MainWin w;
    mod::window = &w;
    w.tabWidget->setCurrentWidget(w.tab_spbm);
    w.show();
    w.table_bianma->selectRow(5);

    int boxes = 0;
    set_box_runner([&](QMessageBox &box) -> QAbstractButton * {
        box.show();
        shoot(&box, QString("codes_box%1").arg(++boxes));
        return box.buttons().value(0);
    });
    QTimer::singleShot(500, [&] {
        bmWin *d = w.frmbm();
        d->txt_bm_mc->setText("新笔　");
        d->txt_bm_dj->setText("8.8");
        shoot(d, "codes_dialog");
        d->cmd_bm_ok->click();
        shoot(&w, "codes_tab_after_save");
        d->quit();
    });
    w.bm_copyadd();

    // A list whose names are partly in the catalogue (one with blanks around it), then 赋码.
    ListRows rows;
    for (const QString &name : {QString("商品3"), QString("　新笔 "), QString("橡皮"), QString("商品12")})
        rows << ListRow{"-", name, "", "A4", "个", "2", "10", 0, 0, "0.13", 0, 0, 0};
    w.list_tab().fill_qindantable(rows, salelist::Layout::bz);
    w.tabWidget->setCurrentWidget(w.tab_qindan);
    fuma(&w, *w.qindan(), w.workers());
    shoot(&w, "codes_list_after_fuma");
    return g_ok ? 0 : 1;
}
