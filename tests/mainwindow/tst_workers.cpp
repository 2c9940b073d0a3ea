// The pause protocol between the main window and its workers: messages, answers, gates,
// progress, the end of a worker, a refused second start and closing while a worker waits.
#include "core/messages.h"
#include "core/state.h"
#include "fake_workers.h"
#include "mainwindow/gui/mainwin.h"
#include "support/scripted.h"
#include "support/module_state.h"

#include <QElapsedTimer>
#include <QStatusBar>
#include <QtTest>

#include <memory>

class TstWorkers : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void gateKeepsAnEarlyOpening();
    void gateStopEndsEveryWait();
    void readerMessages_data();
    void readerMessages();
    void answersAreRecordedBeforeRelease();
    void writerNotice();
    void unknownKindChangesNothing();
    void answerReachesTheSender();
    void secondStartIsRefused();
    void endOfOlderWorkerIsIgnored();
    void endOfWorkers_data();
    void endOfWorkers();
    void progressSlots_data();
    void progressSlots();
    void closingStopsAWaitingWorker();
    void messageTexts_data();
    void messageTexts();

private:
    std::unique_ptr<MainWin> win;
    std::unique_ptr<ScriptedBoxes> boxes;
};

void TstWorkers::init()
{
    reset_module_state();
    boxes = std::make_unique<ScriptedBoxes>();
    win = std::make_unique<MainWin>();
    mod::window = win.get();
    boxes->clear();
}

void TstWorkers::cleanup()
{
    win.reset();
    boxes.reset();
}

void TstWorkers::gateKeepsAnEarlyOpening()
{
    Worker w;
    w.openGate(true);
    w.openGate(false);
    QCOMPARE(w.waitAtGate(), true); // each wait takes one opening, in order
    QCOMPARE(w.waitAtGate(), false);
}

void TstWorkers::gateStopEndsEveryWait()
{
    FakeReader r;
    r.script = {{"no_value_danjia", "C2", "5"}};
    r.start();
    QVERIFY(r.rec->atGate.tryAcquire(1, 5000));
    r.requestStop();
    QVERIFY(r.wait(5000));
    QCOMPARE(r.rec->answers, QList<bool>{false});
    QVERIFY(r.stopRequested());
    QCOMPARE(r.waitAtGate(), false); // a later wait does not block
}

// For every message code: the box, the answer recorded, what the reader does next.
void TstWorkers::readerMessages_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("answer");

    const QString skip = "跳过继续", stop = "中止", ok = "确定";
    QTest::newRow("row_title") << "row_title" << "C1" << "2" << ok << message_text("row_title", "") << true;
    QTest::newRow("cuo_qindanfile") << "cuo_qindanfile" << "C1" << "无法打开 <a&b>.xlsx" << ok
                                    << "<p>打开清单文件时出错！</p><p>无法打开 &lt;a&amp;b&gt;.xlsx</p>" << true;
    QTest::newRow("no_spqm") << "no_spqm" << "C1" << "" << ok << message_text("no_spqm", "") << true;
    QTest::newRow("no_danwei") << "no_danwei" << "C1" << "" << ok << message_text("no_danwei", "") << true;
    QTest::newRow("no_shuliang hz") << "no_shuliang" << "C1" << "【销售数量】" << ok
                                    << "<p>所选择的清单文件中没找到【销售数量】列，请确认文件或清单类型设置是否正确！</p>"
                                    << true;
    QTest::newRow("no_danjia") << "no_danjia" << "C1" << "" << ok << message_text("no_danjia", "") << true;
    QTest::newRow("unknown code C1") << "no_such_code" << "C1" << "x" << ok << "" << true;
    QTest::newRow("no_value_danjia skip")
        << "no_value_danjia" << "C2" << "7" << skip
        << "<p>发现第 7 行数据中【单价】为空或为非数字字符！</p><p>是跳过本行继续读取还是中止读取？</p>" << true;
    QTest::newRow("no_value_danjia stop") << "no_value_danjia" << "C2" << "7" << stop
                                          << message_text("no_value_danjia", "7") << false;
    QTest::newRow("no_value_shuliang skip")
        << "no_value_shuliang" << "C2" << "12" << skip
        << "<p>发现第 12 行数据中【数量】为空或为非数字字符！</p><p>是跳过本行继续读取还是中止读取？</p>" << true;
    QTest::newRow("no_value_shuliang stop") << "no_value_shuliang" << "C2" << "12" << stop
                                            << message_text("no_value_shuliang", "12") << false;
}

void TstWorkers::readerMessages()
{
    QFETCH(QString, code);
    QFETCH(QString, kind);
    QFETCH(QString, detail);
    QFETCH(QString, button);
    QFETCH(QString, text);
    QFETCH(bool, answer);

    auto *reader = new FakeReader(win.get());
    reader->script = {{code, kind, detail}};
    QPointer<FakeReader> guard(reader);
    const auto rec = reader->rec;
    win->pBar->setValue(40);
    win->show_status("正在导入清单文件： x.xlsx");
    win->show_pbar_frame();
    boxes->answer(button);
    QVERIFY(win->start_worker(reader));
    QTRY_VERIFY_WITH_TIMEOUT(guard.isNull(), 5000);

    QCOMPARE(boxes->count(), 1);
    const AskedBox box = boxes->last();
    QCOMPARE(box.text, text);
    QCOMPARE(box.parent, win.get());
    QCOMPARE(box.pixmapSize, QSize(50, 50));
    if (kind == "C1") {
        QCOMPARE(box.buttons, QStringList{"确定"});
        QVERIFY(box.styleSheet.contains("min-width: 450px"));
    } else {
        QCOMPARE(box.buttons, (QStringList{"跳过继续", "中止"}));
        QCOMPARE(box.defaultButton, QString("中止"));
        QVERIFY(box.styleSheet.contains("min-width: 350px"));
    }
    // The reader leaves its gate with the answer to its own question.
    QCOMPARE(rec->answers, QList<bool>{answer});
    QCOMPARE(rec->isYesSeen, QList<bool>{answer});
    QCOMPARE(rec->readToEnd, kind == "C2" && answer);

    // The reader ended and was deleted: the progress display is gone, the idle text is back;
    // a workbook that could not be opened stays named in the status text.
    QVERIFY(win->_thread.isNull());
    QVERIFY(win->frm_pbar->isHidden());
    QVERIFY(win->pBar->isHidden());
    QCOMPARE(win->status_text(), code == "cuo_qindanfile" ? QString("正在导入清单文件： x.xlsx") : IDLE_STATUS_TEXT);
}

// The state of the window while the reader still waits: after 跳过继续 the display stays,
// after 中止 it is cleared before the gate opens.
void TstWorkers::answersAreRecordedBeforeRelease()
{
    for (const QString &button : {QString("跳过继续"), QString("中止")}) {
        mod::isYes_press = button != "跳过继续"; // the opposite of the answer expected
        win->pBar->setValue(40);
        win->show_pbar_frame();
        win->show_status("loading");
        boxes->answer(button);
        win->showmessage("no_value_shuliang", "C2", "3"); // direct call: no worker to release
        if (button == "跳过继续") {
            QCOMPARE(mod::isYes_press, true);
            QCOMPARE(win->pBar->value(), 40);
            QVERIFY(win->frm_pbar->isHidden() == false);
            QCOMPARE(win->status_text(), QString("loading"));
        } else {
            QCOMPARE(mod::isYes_press, false);
            QCOMPARE(win->pBar->value(), 1);
            QVERIFY(win->frm_pbar->isHidden());
            QVERIFY(win->pBar->isHidden());
            QCOMPARE(win->status_text(), IDLE_STATUS_TEXT);
        }
    }
}

void TstWorkers::writerNotice()
{
    auto *writer = new FakeWriter(win.get());
    writer->script = {{"out_excel_complete", "C3", ""}};
    win->pBar->setRange(1, 4);
    win->pBar->setValue(1);
    win->show_pbar_frame();
    win->show_status("export");
    QVERIFY(win->start_worker(writer));
    QTRY_VERIFY_WITH_TIMEOUT(boxes->count() == 1, 5000);
    QCOMPARE(boxes->last().text, QString("<p>清单表格导出完毕！</p>"));
    QCOMPARE(boxes->last().buttons, QStringList{"确定"});
    QVERIFY(boxes->last().styleSheet.contains("min-width: 350px"));
    QCOMPARE(mod::isYes_press, true);
    QTRY_VERIFY_WITH_TIMEOUT(win->_thread.isNull(), 5000);
    QVERIFY(win->frm_pbar->isHidden());
    // The end of a writer leaves the status text as it was.
    QCOMPARE(win->status_text(), QString("export"));
}

void TstWorkers::unknownKindChangesNothing()
{
    win->pBar->setValue(30);
    win->show_pbar_frame();
    mod::isYes_press = true;
    win->showmessage("no_value_danjia", "C9", "4");
    QCOMPARE(boxes->count(), 0);
    QCOMPARE(mod::isYes_press, true);
    QVERIFY(win->frm_pbar->isHidden() == false);
    QCOMPARE(win->pBar->value(), 30);
}

// A: waits for the answer to its question. B: stored in _thread since, waiting at its own
// gate. The answer to A's question must open A's gate, not B's.
void TstWorkers::answerReachesTheSender()
{
    FakeReader a, b;
    a.script = {{"no_value_danjia", "C2", "4"}};
    b.script = {{"no_value_shuliang", "C2", "9"}};
    connect(&a, &Worker::message_signal, win.get(), &MainWin::showmessage, Qt::QueuedConnection);
    // B's message is not delivered: only its gate is at stake.
    boxes->answer("跳过继续");
    a.start();
    QVERIFY(a.rec->atGate.tryAcquire(1, 5000));
    b.start();
    QVERIFY(b.rec->atGate.tryAcquire(1, 5000));
    win->_thread = &b;
    QTRY_VERIFY_WITH_TIMEOUT(a.isFinished(), 5000);
    QCOMPARE(a.rec->answers, QList<bool>{true});
    QVERIFY(a.rec->readToEnd);
    QVERIFY(b.isRunning()); // still waiting
    QVERIFY(b.rec->answers.isEmpty());
    b.requestStop();
    QVERIFY(b.wait(5000));
    win->_thread = nullptr;
}

void TstWorkers::secondStartIsRefused()
{
    auto *first = new FakeReader(win.get());
    // A message of no known kind opens no gate: the first worker waits until the test says so.
    first->script = {{"no_value_danjia", "C9", "2"}};
    QVERIFY(win->start_worker(first));
    QVERIFY(first->rec->atGate.tryAcquire(1, 5000));

    QVERIFY(!win->may_start_worker());
    QCOMPARE(boxes->count(), 1);
    QCOMPARE(boxes->last().buttons, QStringList{"确定"});
    QVERIFY(!boxes->last().text.isEmpty());

    QPointer<FakeReader> second = new FakeReader(win.get());
    QVERIFY(!win->start_worker(second));
    QCOMPARE(boxes->count(), 2);
    QCOMPARE(win->_thread.data(), first);
    QTRY_VERIFY_WITH_TIMEOUT(second.isNull(), 5000); // disposed of, never started

    first->openGate(false);
    QTRY_VERIFY_WITH_TIMEOUT(win->_thread.isNull(), 5000);
    QVERIFY(win->may_start_worker()); // free again
}

void TstWorkers::endOfOlderWorkerIsIgnored()
{
    auto *older = new FakeWriter(win.get());
    QPointer<FakeWriter> olderGuard(older);
    QVERIFY(win->start_worker(older));
    QVERIFY(older->wait(5000));
    // A newer worker is stored before the older one's end is handled.
    FakeReader newer;
    win->_thread = &newer;
    win->show_pbar_frame();
    QTRY_VERIFY_WITH_TIMEOUT(olderGuard.isNull(), 5000);
    QCOMPARE(win->_thread.data(), &newer);
    QVERIFY(win->frm_pbar->isHidden() == false);
    win->_thread = nullptr;
}

// A worker that ends without a message still clears the display; the status text comes back
// only for a reader; the reader's own del_thread and its finished do no harm together.
void TstWorkers::endOfWorkers_data()
{
    QTest::addColumn<bool>("reader");
    QTest::newRow("reader") << true;
    QTest::newRow("writer") << false;
}

void TstWorkers::endOfWorkers()
{
    QFETCH(bool, reader);
    Worker *w = reader ? static_cast<Worker *>(new FakeReader(win.get())) : new FakeWriter(win.get());
    win->show_status("busy");
    win->show_pbar_frame();
    QVERIFY(win->start_worker(w));
    QTRY_VERIFY_WITH_TIMEOUT(win->_thread.isNull(), 5000);
    QVERIFY(win->frm_pbar->isHidden());
    QVERIFY(win->pBar->isHidden());
    QCOMPARE(win->status_text(), reader ? IDLE_STATUS_TEXT : QString("busy"));
    QCOMPARE(boxes->count(), 0);
}

void TstWorkers::progressSlots_data()
{
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("expectMin");
    QTest::addColumn<int>("expectMax");
    QTest::addColumn<int>("expectValue");
    QTest::newRow("ordinary") << 100 << 15 << 1 << 100 << 15;
    QTest::newRow("value below the minimum") << 10 << 0 << 1 << 10 << 1;
    QTest::newRow("maximum 0: busy bar") << 0 << 0 << 0 << 0 << 0;
}

void TstWorkers::progressSlots()
{
    QFETCH(int, maximum);
    QFETCH(int, value);
    win->pBar->setRange(0, 200);
    win->pBar->setValue(1);
    win->set_pbarmaxvale(maximum);
    win->refresh_progressbar(value);
    QTEST(win->pBar->minimum(), "expectMin");
    QTEST(win->pBar->maximum(), "expectMax");
    QTEST(win->pBar->value(), "expectValue");
}

void TstWorkers::closingStopsAWaitingWorker()
{
    auto *reader = new FakeReader(win.get());
    reader->script = {{"no_value_danjia", "C2", "2"}, {"no_value_danjia", "C2", "3"}};
    win->show();
    QVERIFY(win->start_worker(reader));
    QVERIFY(reader->rec->atGate.tryAcquire(1, 5000)); // waits; its message is still queued
    QElapsedTimer clock;
    clock.start();
    QVERIFY(win->close());
    QVERIFY(clock.elapsed() < 5000);
    QVERIFY(reader->isFinished());
    QCOMPARE(reader->rec->answers, QList<bool>{false}); // 中止
    QVERIFY(!reader->rec->readToEnd);
    QCoreApplication::processEvents(); // the queued message asks nothing any more
    QCOMPARE(boxes->count(), 0);
}

void TstWorkers::messageTexts_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QString>("text");
    QTest::newRow("no_shuliang") << "no_shuliang" << "【数量】"
                                 << "<p>所选择的清单文件中没找到【数量】列，请确认文件或清单类型设置是否正确！</p>";
    QTest::newRow("save_excel_err1") << "save_excel_err1" << ""
                                     << "<p>保存文件失败！</p><p>请确认文件是否已开启！把模板文件关闭后再试。</p>";
    QTest::newRow("save_excel_failed, reason escaped")
        << "save_excel_failed" << "无法创建文件：<a.xlsx>" << "<p>保存文件失败！</p><p>无法创建文件：&lt;a.xlsx&gt;</p>";
    QTest::newRow("detail ignored") << "no_danjia" << "<b>"
                                    << "<p>所选择的清单文件中没找到【单价】，请确认文件或清单类型设置是否正确！</p>";
    QTest::newRow("unknown") << "what" << "x" << "";
}

void TstWorkers::messageTexts()
{
    QFETCH(QString, code);
    QFETCH(QString, detail);
    QTEST(message_text(code, detail), "text");
}

QTEST_MAIN(TstWorkers)
#include "tst_workers.moc"
