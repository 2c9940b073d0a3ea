// Not a test: fills a fresh data folder with a few buyers, shows the main window on the buyer
// tab and the buyer dialog opened on the current row, and renders both to PNG files for a
// visual check: buyer_shots <output folder> [seconds to stay on screen].
// e.g. xvfb-run -a -s "-screen 0 1600x1000x24" bin/buyer_shots /tmp/shots 5

#include "catalogue/buyers/gui/buyers_tab.h"
#include "catalogue/buyers/gui/khxx_win.h"
#include "catalogue/buyers/khxx_store.h"
#include "catalogue/codes/database_setup.h"
#include "core/state.h"
#include "core/system_db.h"
#include "mainwindow/gui/mainwin.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

int main(int argc, char **argv)
{
    QTemporaryDir data;
    qputenv("APPDATA", data.path().toUtf8());
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    const int hold = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 0;
    QDir().mkpath(out);

    ensure_database();
    {
        auto db = open_system_db();
        db->begin();
        const khxx::Buyers buyers{
            {"001", "北京华联商贸有限公司", "bjhlsmyxgs", "91110105MA01ABCD2X", "北京市朝阳区建国路 88 号 010-85551234",
             "中国工商银行北京建国路支行 0200001234567890123", "caiwu@hualian.example", "月结 30 天"},
            {"002", "上海申江电子科技有限公司", "shsjdzkjyxgs", "91310115MA1K4XYZ7Q", "上海市浦东新区张江路 100 号 021-50801234",
             "招商银行上海张江支行 121909876510901", "", ""},
            {"003", "广州穗丰五金机电经营部", "gzsfwjjdjyb", "0044012345678901", "广州市越秀区解放南路 12 号",
             "中国农业银行广州越秀支行 44010101040012345", "sf@example.cn", "只开普通发票"},
            {"", "深圳鹏城物流有限公司", "SZPCWLYXGS", "91440300MA5EXAMPLE", "深圳市南山区科技园 0755-26661234", "", "", ""},
        };
        for (const khxx::Buyer &b : buyers)
            khxx::insert(*db, b);
        db->commit();
    }

    MainWin w;
    mod::window = &w;
    w.resize(1500, 900);
    w.show();
    w.tabWidget->setCurrentIndex(2);
    w.table_khxx->selectRow(1);
    w.select_khxx();
    app.processEvents();

    int status = 0;
    auto save = [&](QWidget *widget, const QString &name) {
        const QString file = QDir(out).filePath(name);
        if (!widget->grab().save(file)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            status = 1;
        } else {
            std::printf("%s\n", qPrintable(file));
        }
    };
    save(&w, QStringLiteral("buyer_tab.png"));

    QTimer::singleShot(300, &w, [&] {
        khxxWin *d = w.khxx();
        d->txt_khmc->setFocus();
        app.processEvents();
        save(d, QStringLiteral("buyer_dialog.png"));
        QTimer::singleShot(hold * 1000, d, [d] { d->quit(); });
    });
    w.khxx_modofy();
    return status;
}
