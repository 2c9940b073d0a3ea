// The settings file: the load into the window by the read rules, saveset, closing, the
// column-width strings, and a file that cannot be written.
#include "core/paths.h"
#include "core/settings.h"
#include "core/state.h"
#include "mainwindow/gui/mainwin.h"
#include "support/scripted.h"
#include "support/module_state.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <unistd.h>

// Each slot runs between init and cleanup, so every row starts with no settings file, reset module
// state and a fresh set of scripted message boxes whose count covers that row alone.
class TstSettings : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void loadRules_data();
    void loadRules();
    void textRoundTrip();
    void savesetWritesEveryKey();
    void closingWritesWidthsSilently();
    void widthStrings_data();
    void widthStrings();
    void unparsableFile_data();
    void unparsableFile();
    void unwritableFile_data();
    void unwritableFile();
    void openStartFolder_data();
    void openStartFolder();

private:
    // The tests write and read this file directly with QSettings in INI format and the UTF-8
    // codec, the same file the window loads at construction and writes on saveset or close.
    QString iniPath() const { return datafile("Kelvoconfig.ini"); }
    std::unique_ptr<ScriptedBoxes> boxes;
};

// Both removals are needed: QFile::remove clears a plain file, and removeRecursively clears the
// folder that the unwritable-file rows create at this path.
void TstSettings::init()
{
    QFile::remove(iniPath());
    QDir(iniPath()).removeRecursively();
    // Rows read module values such as mod::BBH and mod::isQuitSave, so these are reset before each
    // row rather than carried over from the last window.
    reset_module_state();
    boxes = std::make_unique<ScriptedBoxes>();
}

void TstSettings::cleanup()
{
    boxes.reset();
    // Gives the owner read and write permission back after the read-only row of unwritableFile, so
    // later rows can write the file again.
    QFile(iniPath()).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
}

// What the window shows for one aspect of the load.
static QString observed(MainWin &w, const QString &what)
{
    // Joins the object names of the checked buttons with commas: one checked button gives its
    // name, none gives an empty string, and two would give both, so a mixed state shows up in the
    // comparison.
    auto checked = [](QList<QRadioButton *> buttons) {
        QStringList names;
        for (QRadioButton *b : buttons)
            if (b->isChecked())
                names << b->objectName();
        return names.join(',');
    };
    // The label is derived from the field's text; the data rows show it is not rounded up, e.g.
    // 0.58 gives 57% and 0.29 gives 28%.
    if (what == "rate")
        return w.txt_suilv->text() + "|" + w.lbl_suilv->text();
    if (what == "limit")
        return w.cmb_xiane->currentText() + "|" + w.fpxe();
    // Both the field and mod::BBH, so a row proves the load sets the version used by this run as
    // well as the one shown.
    if (what == "version")
        return w.txt_bianmabb->text() + "|" + mod::BBH;
    if (what == "layout")
        return checked({w.radio_excel_bz, w.radio_excel_zdy, w.radio_excel_xs, w.radio_excel_hz});
    if (what == "price mode")
        return checked({w.radio_djlx_hs, w.radio_djlx_bhs});
    if (what == "merge")
        return w.chkBox_same->isChecked() ? "checked" : "unchecked";
    if (what == "folder")
        return w.txt_input_xml->text();
    // Seven fields joined by '|', so all empty gives six bars, as the no-file row expects.
    if (what == "seller")
        return QStringList{w.txt_xsf_suihao->text(), w.txt_xsf_name->text(), w.txt_xsf_dizi->text(),
                           w.txt_xsf_zhanghao->text(), w.txt_kpr->text(), w.txt_fhr->text(), w.txt_skr->text()}
            .join('|');
    return "?";
}

void TstSettings::loadRules_data()
{
    // An empty key means nothing is written at all, which makes the no-file rows check the
    // defaults.
    QTest::addColumn<QString>("key");   // empty: no settings file at all
    QTest::addColumn<QString>("value"); // stored text
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("expected");

    const QString none;
    QTest::newRow("no file: rate") << none << none << "rate" << "0.01|1%";
    QTest::newRow("no file: limit") << none << none << "limit" << "一千元|0";
    QTest::newRow("no file: version") << none << none << "version" << "39.0|39.0";
    QTest::newRow("no file: layout") << none << none << "layout" << "radio_excel_xs";
    QTest::newRow("no file: price mode") << none << none << "price mode" << "radio_djlx_hs";
    QTest::newRow("no file: merge") << none << none << "merge" << "unchecked";
    QTest::newRow("no file: folder") << none << none << "folder" << "";
    QTest::newRow("no file: seller") << none << none << "seller" << "||||||";
    // A file holding only XLMDIR: a key missing from an existing file falls back just as with no
    // file.
    QTest::newRow("missing key: rate") << "XLMDIR" << "/tmp/out" << "rate" << "0.01|1%";
    QTest::newRow("folder") << "XLMDIR" << "/tmp/发票 输出" << "folder" << "/tmp/发票 输出";

    QTest::newRow("limit 2") << "FPXE" << "2" << "limit" << "十万元|2";
    QTest::newRow("limit 3") << "FPXE" << "3" << "limit" << "百万元|3";
    // Only an exact stored code is used; any other text, such as out of range, padded with a
    // blank, with a leading zero or not a number, gives the default 一千元 with code 0.
    for (const char *odd : {"7", "01", "12", "", "-1", " 2", "a"})
        QTest::newRow(qPrintable(QString("limit '%1'").arg(odd))) << "FPXE" << odd << "limit" << "一千元|0";

    QTest::newRow("rate blanks") << "defaultslv" << "   " << "rate" << "0.01|1%";
    // Blanks around a valid rate are kept in the field, yet the label still reads 13%; text that
    // is only blanks falls back to 0.01.
    QTest::newRow("rate with blanks kept") << "defaultslv" << " 0.13 " << "rate" << " 0.13 |13%";
    QTest::newRow("rate 0.58") << "defaultslv" << "0.58" << "rate" << "0.58|57%";
    QTest::newRow("rate 0.29") << "defaultslv" << "0.29" << "rate" << "0.29|28%";
    QTest::newRow("rate .5") << "defaultslv" << ".5" << "rate" << ".5|50%";
    QTest::newRow("rate lone point") << "defaultslv" << "." << "rate" << "0.01|1%";
    QTest::newRow("rate no number") << "defaultslv" << "abc" << "rate" << "0.01|1%";
    // A stored number that is no rate (the validator would never let it be typed) is not used.
    for (const char *refused : {"12345", "-0.13", "1e308", "0a99", "1", "1.0", "inf"})
        QTest::newRow(qPrintable(QString("rate refused '%1'").arg(refused)))
            << "defaultslv" << refused << "rate" << "0.01|1%";
    // 0.99 and 0 are accepted, while 1 and 1.0 in the refused rows are not, so a stored rate must
    // be below 1.
    QTest::newRow("rate 0.99") << "defaultslv" << "0.99" << "rate" << "0.99|99%";
    QTest::newRow("rate 0") << "defaultslv" << "0" << "rate" << "0|0%";

    QTest::newRow("version 40.0") << "BMB_BBH" << "40.0" << "version" << "40.0|40.0";
    QTest::newRow("version blank") << "BMB_BBH" << "  " << "version" << "39.0|39.0";

    QTest::newRow("layout 1") << "TYPE_QINDAN" << "1" << "layout" << "radio_excel_bz";
    QTest::newRow("layout 2") << "TYPE_QINDAN" << "2" << "layout" << "radio_excel_zdy";
    QTest::newRow("layout 4") << "TYPE_QINDAN" << "4" << "layout" << "radio_excel_hz";
    QTest::newRow("layout 5") << "TYPE_QINDAN" << "5" << "layout" << "radio_excel_xs";
    // A leading blank keeps the value from being read as 1, leaving the default sales-list layout.
    QTest::newRow("layout ' 1'") << "TYPE_QINDAN" << " 1" << "layout" << "radio_excel_xs";

    QTest::newRow("price mode 2") << "TYPE_DJLX" << "2" << "price mode" << "radio_djlx_bhs";
    QTest::newRow("price mode 3") << "TYPE_DJLX" << "3" << "price mode" << "radio_djlx_hs";

    QTest::newRow("merge 1") << "ISHEBIN" << "1" << "merge" << "checked";
    // Only the exact text "1" checks the box; "true" and "1 " with a trailing blank do not.
    QTest::newRow("merge true") << "ISHEBIN" << "true" << "merge" << "unchecked";
    QTest::newRow("merge '1 '") << "ISHEBIN" << "1 " << "merge" << "unchecked";
    QTest::newRow("merge 0") << "ISHEBIN" << "0" << "merge" << "unchecked";
}

void TstSettings::loadRules()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, what);
    if (!key.isEmpty()) {
        // The QSettings object lives only inside this block, so it writes the file when it goes
        // away, before the window below reads it.
        QSettings ini(iniPath(), QSettings::IniFormat);
        ini.setIniCodec("UTF-8");
        ini.setValue("/SETUP/" + key, value);
    }
    // Constructing the window is the load; no further call is needed before observing it.
    MainWin w;
    QTEST(observed(w, what), "expected");
    QCOMPARE(boxes->count(), 0); // the load shows nothing and runs no handler
}

// Chinese and INI-special text comes back unchanged at the next start, and is stored as
// UTF-8 text, not escaped.
void TstSettings::textRoundTrip()
{
    // The texts carry commas, semicolons, hash, equals sign, quotes and outer blanks, all of them
    // INI-special, and are in the order of the seven seller fields below.
    const QStringList texts{"91110108MA00ABCD1X", "北京某某科技有限公司", "北京市海淀区, 路1号 010-1234;#=",
                            " 工商银行 6222 ", "张三", "李四<!--", "王五\"引号\""};
    {
        MainWin w;
        QList<QLineEdit *> fields{w.txt_xsf_suihao, w.txt_xsf_name, w.txt_xsf_dizi, w.txt_xsf_zhanghao,
                                  w.txt_kpr, w.txt_fhr, w.txt_skr};
        for (int i = 0; i < fields.size(); ++i)
            fields[i]->setText(texts.at(i));
        w.txt_input_xml->setText("/home/用户/发票");
        w.saveset();
    }
    QFile file(iniPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The raw bytes must hold the name itself, which fails if the text was written in escaped
    // form.
    QVERIFY(file.readAll().contains("北京某某科技有限公司"));
    MainWin again;
    QCOMPARE(observed(again, "seller"), texts.join('|'));
    QCOMPARE(observed(again, "folder"), QString("/home/用户/发票"));
}

void TstSettings::savesetWritesEveryKey()
{
    MainWin w;
    // Index 2 is stored as FPXE=2, and "." is stored as typed even though a later load refuses it
    // and shows 0.01, as in the "rate lone point" row.
    w.cmb_xiane->setCurrentIndex(2);
    w.txt_suilv->setText(".");
    w.txt_bianmabb->setText("41.0");
    w.radio_excel_hz->setChecked(true);
    w.radio_djlx_bhs->setChecked(true);
    w.chkBox_same->setChecked(true);
    w.saveset();
    // One confirmation box with the single button 确定 per save.
    QCOMPARE(boxes->count(), 1);
    QCOMPARE(boxes->last().text, QString("<p>保存完毕！ </p>"));
    QCOMPARE(boxes->last().buttons, QStringList{"确定"});
    QVERIFY(boxes->last().styleSheet.contains("min-width: 150px"));
    QFile file(iniPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray first = file.readAll();
    file.close();
    w.saveset(); // a second save: a second box, the same content
    QCOMPARE(boxes->count(), 2);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), first);

    QSettings ini(iniPath(), QSettings::IniFormat);
    ini.setIniCodec("UTF-8");
    const QStringList expected{"XLMDIR=", "FPXE=2", "defaultslv=.", "BMB_BBH=41.0", "TYPE_QINDAN=4",
                               "TYPE_DJLX=2", "ISHEBIN=1", "XSF_NSRSBH=", "XSF_MC=", "XSF_DZDH=",
                               "XSF_YHZH=", "KPR=", "FHR=", "SKR="};
    QStringList stored;
    // Each key is read back under SETUP; seller fields never filled are stored as empty values,
    // not left out.
    for (const QString &pair : expected) {
        const QString key = pair.section('=', 0, 0);
        stored << key + "=" + ini.value("/SETUP/" + key).toString();
    }
    QCOMPARE(stored, expected);
    // The version of this run stays as loaded; the edited one counts from the next start.
    QCOMPARE(mod::BBH, QString("39.0"));
}

void TstSettings::closingWritesWidthsSilently()
{
    {
        MainWin w;
        // With 12, 10 and 6 columns the width strings have 12 parts and 9 and 5 dashes, since the
        // widths are joined by '-'.
        w.table_qindan->setColumnCount(12);
        w.table_bianma->setColumnCount(10);
        w.table_khxx->setColumnCount(6);
        w.table_qindan->setColumnWidth(0, 100);
        w.table_qindan->setColumnWidth(1, 80);
        w.txt_kpr->setText("赵六");
        w.show();
        QVERIFY(w.close());
    }
    // A close writes the settings without any box and sets mod::isQuitSave.
    QCOMPARE(boxes->count(), 0);
    QVERIFY(mod::isQuitSave);
    QSettings ini(iniPath(), QSettings::IniFormat);
    ini.setIniCodec("UTF-8");
    const QStringList parts = ini.value("/TABLESIZE/TABLEQD").toString().split('-');
    QCOMPARE(parts.size(), 12);
    QCOMPARE(parts.mid(0, 2), (QStringList{"100", "80"}));
    QCOMPARE(ini.value("/TABLESIZE/TABLEBM").toString().count('-'), 9);
    QCOMPARE(ini.value("/TABLESIZE/TABLEKH").toString().count('-'), 5);
    QCOMPARE(ini.value("/SETUP/KPR").toString(), QString("赵六"));
    // The widths reader gives back the numbers the close stored.
    QCOMPARE(settings::read_table_widths(settings::Key::TABLEQD).mid(0, 2),
             (QVector<int>{100, 80}));
}

void TstSettings::widthStrings_data()
{
    QTest::addColumn<QString>("stored"); // null: key absent
    QTest::addColumn<QString>("widths");
    // The default six widths; a stored string is used only with exactly six parts, and each part
    // that is not a plain number takes the default at its position.
    const QString def = "250-200-200-200-180-300";
    QTest::newRow("absent") << QString() << def;
    QTest::newRow("empty") << "" << def;
    QTest::newRow("stored") << "100-80-60-40-20-10" << "100-80-60-40-20-10";
    QTest::newRow("too few parts") << "250-150" << def;
    QTest::newRow("too many parts") << "1-2-3-4-5-6-7" << def;
    // The second part is no number, so it takes the second default, 200.
    QTest::newRow("a part that is no number") << "100-x-60-40-20-10" << "100-200-60-40-20-10";
    QTest::newRow("empty and decimal parts") << "100--60-40.5-20-10" << "100-200-60-200-20-10";
    // Full-width digits are not read as a number, so the first part takes the first default, 250.
    QTest::newRow("full-width digits") << "１００-80-60-40-20-10" << "250-80-60-40-20-10";
}

void TstSettings::widthStrings()
{
    QFETCH(QString, stored);
    QFETCH(QString, widths);
    // isNull separates an absent key from a stored empty string; both end in the defaults.
    if (!stored.isNull()) {
        QSettings ini(iniPath(), QSettings::IniFormat);
        ini.setIniCodec("UTF-8");
        ini.setValue("/TABLESIZE/TABLEKH", stored);
    }
    QStringList got;
    for (int w : settings::read_table_widths(settings::Key::TABLEKH))
        got << QString::number(w);
    QCOMPARE(got.join('-'), widths);
}

// A settings file that cannot be written: the failure is shown, never "保存完毕".
// A settings file that the INI reader cannot parse: the load takes what it can read and the
// defaults for the rest; the next save succeeds, says so, and leaves a clean file.
void TstSettings::unparsableFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("kprLoaded"); // KPR as the window shows it after the load
    QTest::addColumn<QString>("fhrLoaded");
    // A fixed, repeatable byte sequence, so every run feeds the reader the same unparsable
    // content.
    QByteArray noise(512, '\0');
    for (int i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 131 + 7) % 256);
    QTest::newRow("random bytes") << noise << "" << "";
    // Reading stops being useful after the broken section line, so FHR below it is not loaded,
    // while a line without a value only loses itself and FHR still loads.
    QTest::newRow("broken section line") << QByteArray("[SETUP]\nKPR=甲\n[[[SETUP\nFHR=乙\n") << "甲" << "";
    QTest::newRow("line without a value") << QByteArray("[SETUP]\nKPR=甲\nno value here\nFHR=乙\n") << "甲"
                                           << "乙";
    QTest::newRow("bytes then a section") << noise + QByteArray("\n[SETUP]\nKPR=甲\n") << "甲" << "";
}

void TstSettings::unparsableFile()
{
    QFETCH(QByteArray, content);
    {
        // The file is closed at the end of this block, before the window reads it.
        QFile f(iniPath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    MainWin w;
    QTEST(w.txt_kpr->text(), "kprLoaded");
    QTEST(w.txt_fhr->text(), "fhrLoaded");
    QCOMPARE(w.txt_suilv->text(), QString("0.01"));

    // The save rewrites the whole file, so only what the window holds remains and the unreadable
    // content is gone.
    w.txt_skr->setText("丙");
    w.saveset();
    QCOMPARE(boxes->count(), 1);
    QCOMPARE(boxes->last().text, QString("<p>保存完毕！ </p>"));

    // The file now reads without a fault and holds what the window saved, nothing else.
    QSettings ini(iniPath(), QSettings::IniFormat);
    ini.setIniCodec("UTF-8");
    QCOMPARE(ini.value("/SETUP/SKR").toString(), QString("丙"));
    QCOMPARE(ini.value("/SETUP/KPR").toString(), w.txt_kpr->text());
    QCOMPARE(ini.status(), QSettings::NoError);
    QCOMPARE(ini.childGroups(), QStringList{"SETUP"});
}

void TstSettings::unwritableFile_data()
{
    // False means mkpath creates a folder at the settings file's path, so the write fails for a
    // reason other than permissions.
    QTest::addColumn<bool>("readOnlyFile"); // else: a folder stands where the file should be
    QTest::addColumn<bool>("closing");
    QTest::newRow("folder in its place, save") << false << false;
    QTest::newRow("folder in its place, close") << false << true;
    QTest::newRow("read-only file, save") << true << false;
}

void TstSettings::unwritableFile()
{
    QFETCH(bool, readOnlyFile);
    QFETCH(bool, closing);
    if (readOnlyFile) {
        // Skipped under root, since file permissions do not stop that user from writing.
        if (geteuid() == 0)
            QSKIP("root writes a read-only file all the same");
        QFile f(iniPath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[SETUP]\nKPR=old\n");
        f.close();
        QVERIFY(f.setPermissions(QFile::ReadOwner));
    } else {
        QVERIFY(QDir().mkpath(iniPath()));
    }
    MainWin w;
    w.txt_kpr->setText("new");
    // On the close path a failed write shows a box, unlike a successful close, which shows none.
    if (closing) {
        w.show();
        w.close();
    } else {
        w.saveset();
    }
    QCOMPARE(boxes->count(), 1);
    QVERIFY2(!boxes->last().text.contains("保存完毕"), qPrintable(boxes->texts()));
    QVERIFY(boxes->last().text.contains("保存失败"));
    QVERIFY(boxes->last().text.contains("Kelvoconfig.ini"));
}

// Where the sales-list open dialog starts: the folder last used, else 示例 under the working
// folder, else the working folder. A stored "None" is no folder.
void TstSettings::openStartFolder_data()
{
    // "<kept>" is replaced by the path of a temporary folder that exists for the whole row.
    QTest::addColumn<QString>("stored"); // null: no key; "<kept>": a folder that exists
    QTest::addColumn<bool>("samples");   // 示例 exists under the working folder
    QTest::addColumn<QString>("start");  // "cwd", "samples" or "kept"
    QTest::newRow("no key") << QString() << true << "samples";
    QTest::newRow("empty") << "" << true << "samples";
    QTest::newRow("None") << "None" << true << "samples";
    QTest::newRow("None, no 示例") << "None" << false << "cwd";
    QTest::newRow("folder gone") << "/no/such/folder" << true << "cwd";
    QTest::newRow("folder kept") << "<kept>" << true << "kept";
}

void TstSettings::openStartFolder()
{
    QFETCH(QString, stored);
    QFETCH(bool, samples);
    QTemporaryDir cwd;
    QTemporaryDir kept;
    if (samples)
        QVERIFY(QDir(cwd.path()).mkdir("示例"));
    // Writes LASTDIR only when the row has a key, so the null row tests a key that was never
    // written.
    if (!stored.isNull())
        settings::write_keys({{settings::Key::LASTDIR, stored == "<kept>" ? kept.path() : stored}});
    QFETCH(QString, start);
    // cwd for "cwd", the kept folder for "kept", else 示例 under the working folder.
    const QString expected = start == "cwd" ? cwd.path() : start == "kept" ? kept.path() : cwd.path() + "/示例";
    // The working folder is passed in, so the row needs no change of the process's current folder.
    QCOMPARE(settings::last_dir_start(cwd.path()), expected);
}

QTEST_MAIN(TstSettings)
#include "tst_settings.moc"
