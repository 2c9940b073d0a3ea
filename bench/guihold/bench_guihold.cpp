// How long the GUI thread of the real main window is held at once by the large work a user
// starts: start-up on a catalogue of 200,000 product codes, opening and filling a list of
// 200,000 rows, 赋码, re-pricing at another tax rate, 刷新 of the product-code table and the
// import of 100,000 codes from the 航信 text export. The window runs on a real display (xcb;
// `make bench` starts a virtual one when there is none); boxes and file dialogs are scripted.
// A timer of 1 ms in the GUI thread measures the longest time between two of its ticks while a
// step runs: that is the longest the window could not paint or answer. Aim: 250 ms per step.

#include "bench/big_catalogue.h"
#include "bench/timing.h"
#include "catalogue/codes/database_setup.h"
#include "core/state.h"
#include "mainwindow/gui/mainwin.h"
#include "mainwindow/gui/startup.h"
#include "support/big_list.h"
#include "support/scripted.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QTimer>
#include <QtTest>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

constexpr int CODES = 200000;
constexpr int ROWS = 200000;
constexpr int IMPORTED = 100000;
constexpr double AIM_MS = 250;

// The longest gap between two ticks of a 1 ms timer of the GUI thread since start().
class HoldMeter
{
public:
    HoldMeter()
    {
        m_tick.setTimerType(Qt::PreciseTimer);
        m_tick.setInterval(1);
        QObject::connect(&m_tick, &QTimer::timeout, [this] { note(); });
    }
    void start()
    {
        m_longest = 0;
        m_since.start();
        m_tick.start();
    }
    double stop()
    {
        note();
        m_tick.stop();
        return m_longest;
    }

private:
    void note()
    {
        m_longest = std::max(m_longest, m_since.nsecsElapsed() / 1e6);
        m_since.restart();
    }
    QTimer m_tick;
    QElapsedTimer m_since;
    double m_longest = 0;
};

struct Figure
{
    double hold = 0;
    double total = 0;
    bool done = false;
};

// Runs the step's action, then the event loop until `done` holds (at most `timeoutMs`).
Figure run_step(HoldMeter &meter, const std::function<void()> &act, const std::function<bool()> &done,
                int timeoutMs = 600000)
{
    Figure f;
    QElapsedTimer t;
    meter.start();
    t.start();
    act();
    QEventLoop loop;
    QTimer check;
    check.setInterval(1);
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done() || t.elapsed() > timeoutMs)
            loop.quit();
    });
    if (!done()) {
        check.start();
        loop.exec();
    }
    f.total = t.nsecsElapsed() / 1e6;
    f.hold = meter.stop();
    f.done = done();
    return f;
}

void print(const char *step, const Figure &f)
{
    std::printf("GUI hold %s: %.0f ms (whole step %.0f ms; aim %.0f ms)%s\n", step, f.hold, f.total, AIM_MS,
                f.done ? "" : " -- did not end");
    std::fflush(stdout);
}

// The list: 200,000 rows, no two alike, two in three named like a catalogue entry.
void write_list(const QString &path)
{
    std::vector<biglist::Line> lines;
    lines.reserve(ROWS);
    const QStringList units{"个", "米", "千克", "箱"};
    for (int i = 0; i < ROWS; ++i)
        lines.push_back({bigcatalogue::name((i * 3) % (CODES + CODES / 2)), QStringLiteral("型号%1").arg(i),
                         units[i % units.size()], double(1 + i % 9), (100 + i % 3900) / 100.0});
    biglist::write_list(path, biglist::Layout::bz, lines);
}

// The 航信 text export of IMPORTED codes, GBK, the tax codes taken from the national sample.
bool write_code_export(const QString &path)
{
    QStringList codes;
    const QList<QStringList> sample = codes::allbm_sample();
    const int codeColumn = sample.isEmpty() ? -1 : sample.first().indexOf(QStringLiteral("SPBM19"));
    for (int r = 1; r < sample.size() && codeColumn >= 0; ++r)
        codes << sample.at(r).value(codeColumn);
    if (codes.isEmpty())
        codes << QStringLiteral("1010101010000000000");
    QString out = QStringLiteral("//序号~~名称~~简码~~~~税率~~规格型号~~单位~~单价\r\n");
    for (int i = 0; i < IMPORTED; ++i) {
        const QStringList fields{QString::number(i), QStringLiteral("导入商品%1").arg(i), QStringLiteral("DRSP"),
                                 QString(), QStringLiteral("0.13"), QStringLiteral("型号%1").arg(i % 50),
                                 QStringLiteral("个"), QString::number(1 + i % 300), QString(), QString(), QString(),
                                 codes.at(i % codes.size()), QString(), QStringLiteral("简称"), QString(),
                                 QStringLiteral("0")};
        out += fields.join(QStringLiteral("~~")) + QStringLiteral("\r\n");
    }
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(QTextCodec::codecForName("GBK")->fromUnicode(out)) > 0;
}

bool asked(const ScriptedBoxes &boxes, int before, const QString &text)
{
    for (int i = before; i < boxes.count(); ++i)
        if (boxes.asked().at(i).text.contains(text))
            return true;
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir data;
    qputenv("APPDATA", data.path().toUtf8());
    prepare_platform();
    prepare_platform();
    QApplication app(argc, argv);
    std::printf("GUI holds on the %s platform: a %d-row list, a %d-code catalogue, %d codes imported\n",
                qPrintable(QGuiApplication::platformName()), ROWS, CODES, IMPORTED);
    QTemporaryDir work;
    const QString listPath = QDir(work.path()).filePath(QStringLiteral("清单.xlsx"));
    const QString exportPath = QDir(work.path()).filePath(QStringLiteral("编码.txt"));
    try {
        bigcatalogue::make(CODES);
        write_list(listPath);
    } catch (const std::exception &e) {
        std::printf("guihold: cannot make the data: %s\n", e.what());
        return 1;
    }
    if (!write_code_export(exportPath)) {
        std::printf("guihold: cannot write %s\n", qPrintable(exportPath));
        return 1;
    }

    ScriptedBoxes boxes;
    ScriptedDialogs dialogs;
    HoldMeter meter;
    std::unique_ptr<MainWin> window;

    double made = 0;
    const Figure startup = run_step(
        meter,
        [&] {
            QElapsedTimer t;
            t.start();
            window = std::make_unique<MainWin>(MainWin::Catalogue::AfterShow);
            made = t.nsecsElapsed() / 1e6;
            mod::window = window.get();
            start_window(*window, QString());
        },
        [&] { return mod::num_bianma == CODES && window->table_bianma->rowCount() == CODES; });
    print("start-up", startup);
    std::printf("  of which the main window's constructor: %.0f ms\n", made);
    MainWin &w = *window;
    if (!QTest::qWaitForWindowExposed(&w))
        std::printf("guihold: the main window was not exposed\n");
    w.radio_excel_bz->setChecked(true);
    w.radio_djlx_hs->setChecked(true);
    w.chkBox_same->setChecked(false);
    w.txt_suilv->setText(QStringLiteral("0.13"));

    dialogs.answer(listPath);
    const Figure load = run_step(
        meter, [&] { QTest::mouseClick(w.cmd_open_qindan, Qt::LeftButton); },
        [&] {
            return w._thread.isNull() && w.table_qindan->rowCount() == ROWS
                && w.table_qindan->item(ROWS - 1, salelist::COLUMNS - 1) != nullptr;
        });
    print("load + fill", load);

    int before = boxes.count();
    const Figure coding = run_step(
        meter, [&] { QTest::mouseClick(w.cmd_fuma, Qt::LeftButton); },
        [&] { return asked(boxes, before, QStringLiteral("赋码完成")); });
    print("赋码", coding);

    const QString totalBefore = w.txt_jine_bhs->text();
    w.txt_suilv->setFocus();
    w.txt_suilv->selectAll();
    QTest::keyClicks(w.txt_suilv, QStringLiteral("0.09"));
    const Figure repricing = run_step(
        meter, [&] { QTest::keyClick(w.txt_suilv, Qt::Key_Return); },
        [&] { return w.txt_jine_bhs->text() != totalBefore; });
    print("re-pricing", repricing);

    before = boxes.count();
    w.tabWidget->setCurrentIndex(1);
    const Figure refresh = run_step(
        meter, [&] { QTest::mouseClick(w.cmd_spbm_refresh, Qt::LeftButton); },
        [&] { return asked(boxes, before, QStringLiteral("刷新完成")); });
    print("刷新", refresh);

    before = boxes.count();
    dialogs.answer(exportPath);
    boxes.answer(QStringLiteral("清空"));
    const Figure import = run_step(
        meter, [&] { w.bm_hard->trigger(); }, [&] { return asked(boxes, before, QStringLiteral("编码导入完成")); });
    print("import", import);
    if (w.table_bianma->rowCount() != IMPORTED)
        std::printf("guihold: %d codes shown after the import, not %d: %s\n", w.table_bianma->rowCount(), IMPORTED,
                    qPrintable(boxes.texts().right(300)));

    window.reset();
    mod::window = nullptr;
    return 0;
}
