// The sample files in 示例 as a new user meets them: the open dialog starts there when the
// program runs from the repository's folder, each sample list loads through the real reader of
// its layout with its rows coded from the sample product codes, and the sample code file is a
// 航信 export whose codes the fresh national code table accepts.
#include "catalogue/codes/import_text.h"
#include "catalogue/codes/lookup_lists.h"
#include "core/state.h"
#include "core/paths.h"
#include "mainwindow/gui/mainwin.h"
#include "salelist/gui/zdy_win.h"
#include "support/scripted.h"

#include <QDir>
#include <QFile>
#include <QTextCodec>
#include <QtTest>

#include <memory>

namespace {
const QString SAMPLES = QStringLiteral(PROJECT_SOURCE_DIR "/示例");
const QString LODGING = QStringLiteral("3070402000000000000");
const QString CATERING = QStringLiteral("3070401000000000000");
} // namespace

class TstSamples : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void listsLoad_data();
    void listsLoad();
    void codeFile();

private:
    QString m_cwd;
};

void TstSamples::initTestCase()
{
    // `make run` starts the program in the repository's folder.
    m_cwd = QDir::currentPath();
    QVERIFY(QDir::setCurrent(PROJECT_SOURCE_DIR));
    set_zdy_runner([](zdyWin &d) { d.zdyOk(); });
    publish_catalogue({"住宿服务", "餐饮服务"}, {LODGING, CATERING});
}

void TstSamples::cleanupTestCase()
{
    set_zdy_runner({});
    publish_catalogue({}, {});
    QDir::setCurrent(m_cwd);
}

void TstSamples::listsLoad_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QStringList>("names"); // item names of the rows, in order
    QTest::addColumn<QStringList>("guige");
    const QStringList three{"住宿服务", "住宿服务", "餐饮服务"};
    const QStringList rooms{"标准间", "大床房", "自助午餐"};
    QTest::newRow("standard template") << "标准模板清单.xlsx" << "bz" << three << rooms;
    QTest::newRow("sales list") << "管家婆销售单.xlsx" << "xs" << three << rooms;
    QTest::newRow("summary list") << "管家婆汇总表.xlsx" << "hz" << QStringList{"住宿服务", "餐饮服务"}
                                  << QStringList{"标准间", "自助午餐"};
    QTest::newRow("user-defined") << "自定义清单.xlsx" << "zdy" << QStringList{"住宿服务", "餐饮服务", "住宿服务"}
                                  << QStringList{"标准间", "自助午餐", "大床房"};
}

void TstSamples::listsLoad()
{
    QFETCH(QString, file);
    QFETCH(QString, layout);
    QFETCH(QStringList, names);
    QFETCH(QStringList, guige);
    QFile::remove(datafile(QStringLiteral("Kelvoconfig.ini")));
    ScriptedBoxes boxes;
    ScriptedDialogs dialogs;
    MainWin w;
    mod::window = &w;
    QRadioButton *button = layout == "bz"    ? w.radio_excel_bz
                           : layout == "zdy" ? w.radio_excel_zdy
                           : layout == "hz"  ? w.radio_excel_hz
                                             : w.radio_excel_xs;
    button->setChecked(true);
    dialogs.answer(SAMPLES + "/" + file);
    w.open_qindan();
    QTRY_VERIFY_WITH_TIMEOUT(w._thread.isNull(), 30000);
    mod::window = nullptr;

    QCOMPARE(dialogs.asked().size(), 1);
    QCOMPARE(dialogs.asked().first().dir, w.cwd + "/示例");
    QVERIFY2(boxes.count() == 0, qPrintable(boxes.texts()));
    QCOMPARE(w.table_qindan->rowCount(), names.size());
    for (int r = 0; r < names.size(); ++r) {
        QCOMPARE(w.table_qindan->item(r, salelist::C_MC)->text(), names[r]);
        QCOMPARE(w.table_qindan->item(r, salelist::C_GGXH)->text(), guige[r]);
        QCOMPARE(w.table_qindan->item(r, salelist::C_BM)->text(), names[r] == "住宿服务" ? LODGING : CATERING);
    }
}

// The sample code file reads as two 航信 records whose codes are the fresh table's two codes.
void TstSamples::codeFile()
{
    QFile f(SAMPLES + "/航信商品编码.txt");
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString text = QTextCodec::codecForName("GBK")->toUnicode(f.readAll());
    const auto records = codes::read_hx_text(text);
    QVERIFY(records);
    QCOMPARE(records->size(), 2);
    QStringList pairs;
    for (const auto &record : *records)
        pairs << record.field_text(1) + "=" + codes::padded_code(record.field(11));
    QCOMPARE(pairs, (QStringList{"住宿服务=" + LODGING, "餐饮服务=" + CATERING}));
}

QTEST_MAIN(TstSamples)
#include "tst_samples.moc"
