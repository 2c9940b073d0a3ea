// Start-up as the launcher runs it, twice. With an empty data folder function111 creates the
// database, builds the main window, warns once about the empty catalogue over the visible
// window, and returns 0 when the window is closed. With one product code in the catalogue it
// starts without a box. A hook installed at application construction answers the warning and
// closes the window, as a user would. Start-up also gives Qt's own dialogs their Chinese texts
// and removes what interrupted settings saves left in the data folder.
#include "catalogue/codes/spxx_store.h"
#include "core/paths.h"
#include "core/state.h"
#include "core/system_db.h"
#include "mainwindow/gui/mainwin.h"
#include "mainwindow/gui/startup.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QSqlQuery>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {

struct Seen
{
    QStringList boxes;
    bool windowVisibleAtBox = false;
    bool filtersAtBox = false;
    QWidget *boxParent = nullptr;
    bool closed = false;
    bool deleteEnabledAtBox = true;
    QString lookIn; // Qt's own text of the file dialog, as the running program gives it
};

Seen seen;
bool addCodeAtStart = false;

void act_as_user()
{
    if (addCodeAtStart) {
        auto db = open_system_db();
        db->begin();
        spxx::Entry e;
        e.MC = QStringLiteral("钢笔");
        e.SSFLBM = QStringLiteral("1060201070000000000");
        spxx::insert(*db, e);
        db->commit();
    }
    auto *timer = new QTimer(qApp);
    timer->setInterval(50);
    QObject::connect(timer, &QTimer::timeout, [] {
        seen.lookIn = QCoreApplication::translate("QFileDialog", "Look in:");
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            seen.boxes << box->text();
            seen.boxParent = box->parentWidget();
            seen.windowVisibleAtBox = mod::window && mod::window->isVisible();
            seen.filtersAtBox = mod::window && mod::window->monitorObj && mod::window->monitorObj1;
            seen.deleteEnabledAtBox = mod::window && mod::window->cmd_spbm_del->isEnabled();
            if (qEnvironmentVariableIsSet("TOLVEX_SHOT"))
                mod::window->grab().save(qEnvironmentVariable("TOLVEX_SHOT") + "/startup-box.png");
            box->buttons().first()->click();
            return;
        }
        if (mod::window && mod::window->isVisible() && !seen.closed) {
            if (qEnvironmentVariableIsSet("TOLVEX_SHOT"))
                mod::window->grab().save(qEnvironmentVariable("TOLVEX_SHOT") + "/startup-window.png");
            seen.closed = true;
            mod::window->close();
        }
    });
    timer->start();
    // Never hang: a start-up that waits for something else fails here.
    QTimer::singleShot(30000, qApp, [] { QCoreApplication::exit(99); });
}

int passes = 0;
int failures = 0;
void check(bool ok, const char *what)
{
    std::printf("%s   : %s\n", ok ? "PASS" : "FAIL!", what);
    ++(ok ? passes : failures);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(act_as_user)

int main(int argc, char *argv[])
{
    QDir(get_datapath()).removeRecursively();
    // Extra arguments go to the Qt application unchanged and change nothing.
    QByteArrayList extra{"--not-an-option", "x"};
    QVector<char *> args(argv, argv + argc);
    for (QByteArray &a : extra)
        args << a.data();
    int n = args.size();
    args << nullptr;

    // Leftovers of settings saves: stale ones go, a fresh one (a save that may still run) and
    // files of other names stay.
    const QStringList stale{".Kelvoconfig.3fa9c2d17b.tmp", ".Kelvoconfig.3fa9c2d17b.tmp.lock",
                            ".Kelvoconfig.77.tmp.check", ".Kelvoconfig.e1.tmp.Ab12Cd"};
    const QStringList kept{".Kelvoconfig.4b.tmp", "Kelvoconfig.tmp", ".Kelvoconfig.xyz.tmp", "my.Kelvoconfig.1.tmp"};
    for (const QString &name : stale + kept) {
        QFile f(datafile(name));
        f.open(QIODevice::WriteOnly);
        if (name != kept.first()) // the first one kept is fresh
            f.setFileTime(QDateTime::currentDateTime().addSecs(-2 * 3600), QFileDevice::FileModificationTime);
    }

    int rc = function111(n, args.data());

    bool staleGone = true, othersKept = true;
    for (const QString &name : stale)
        staleGone = staleGone && !QFile::exists(datafile(name));
    for (const QString &name : kept)
        othersKept = othersKept && QFile::exists(datafile(name));
    check(staleGone, "start-up removes stale temporaries of settings saves");
    check(othersKept, "a fresh temporary and files of other names stay");
    check(seen.lookIn != QLatin1String("Look in:") && !seen.lookIn.isEmpty(), "Qt's own dialog texts are Chinese");

    const QString warning =
        QStringLiteral("<p>检测到还没有商品编码信息！</p><p>请选择【商品编码】选项卡下部的【导入商品编码】导入。</p>");
    check(rc == 0, "empty folder: exit code 0 after closing the window");
    check(seen.boxes == QStringList{warning}, "empty folder: one warning about the empty catalogue");
    check(seen.windowVisibleAtBox, "the warning comes over the visible window");
    check(seen.filtersAtBox, "the event filters are installed before the warning");
    check(seen.boxParent != nullptr, "the warning has the main window as parent");
    check(seen.closed, "the window was closed by the user");
    check(QFile::exists(datafile("System.db")), "start-up creates the missing database");
    check(QFile::exists(datafile("Kelvoconfig.ini")), "closing saved the settings");

    seen = Seen();
    addCodeAtStart = true;
    rc = function111(n, args.data());
    check(rc == 0, "one product code: exit code 0 after closing the window");
    check(seen.boxes.isEmpty(), "one product code: no box at start-up");
    check(seen.closed, "one product code: the window was shown and closed");
    addCodeAtStart = false;

    // A catalogue that cannot be read is said to be unreadable, with the reason, and never
    // reported as an empty one; there is nothing to delete from it.
    struct Unreadable
    {
        const char *what;
        std::function<void()> prepare;
        const char *reason;
    };
    const QList<Unreadable> unreadable{
        {"System.db that is no database",
         [] {
             QFile f(datafile("System.db"));
             f.open(QIODevice::WriteOnly | QIODevice::Truncate);
             f.write(QByteArray(4096, 'x'));
         },
         "file is not a database"},
        {"SPXX without a column",
         [] {
             auto db = open_system_db();
             QSqlQuery(db->db()).exec("DROP TABLE SPXX");
             QSqlQuery(db->db()).exec("CREATE TABLE SPXX (MC TEXT, SSFLBM TEXT)");
         },
         "SPXX"},
    };
    for (const Unreadable &u : unreadable) {
        QDir(get_datapath()).removeRecursively();
        seen = Seen();
        rc = function111(n, args.data()); // a sound database first
        u.prepare();
        seen = Seen();
        rc = function111(n, args.data());
        const QString box = seen.boxes.value(0);
        check(rc == 0, qPrintable(QString("%1: exit code 0").arg(u.what)));
        check(seen.boxes.size() == 1, qPrintable(QString("%1: one box (%2)").arg(u.what, seen.boxes.join(" | "))));
        check(box.contains(QStringLiteral("无法读取商品编码信息")) && box.contains(QLatin1String(u.reason)),
              qPrintable(QString("%1: the box says the catalogue cannot be read and why").arg(u.what)));
        check(!box.contains(QStringLiteral("还没有商品编码")), qPrintable(QString("%1: no empty-catalogue warning").arg(u.what)));
        check(!seen.deleteEnabledAtBox, qPrintable(QString("%1: 删除 is disabled").arg(u.what)));
    }
    std::printf("%d passed, %d failed\n", passes, failures);
    return failures == 0 ? 0 : 1;
}
