// The invoice files: both layouts byte for byte against hand-written golden files and read
// back by xmllint, the number texts, the serialiser's forms, the file names, the texts that
// cannot be written, GBK encoding, and writing that never replaces or leaves a file behind.

#include "invoice_fixture.h"
#include "core/naming_journal.h"
#include "core/stale_temp.h"
#include "platform/text/gbk_encode.h"
#include "support/cut_naming.h"

#include "salelist/pricing.h"

#include <QCoreApplication>
#include <QDir>
#include <QLockFile>
#include <QProcess>
#include <QSysInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <optional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace xml;

Q_DECLARE_METATYPE(xml::Layout)

namespace {

// Runs xmllint with the arguments on the file; gives its standard output, fails the test when
// it does not end well.
QByteArray xmllint(const QStringList &args, const QString &file)
{
    QProcess p;
    p.start(QStringLiteral("xmllint"), args + QStringList{file});
    if (!p.waitForFinished(20000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qWarning("xmllint %s: %s", qPrintable(args.join(' ')), p.readAllStandardError().constData());
        return QByteArray("<failed>");
    }
    return p.readAllStandardOutput();
}

// Element names in document order, from xmllint's canonical form.
QStringList element_names(const QString &canonical)
{
    QStringList names;
    QRegularExpression start(QStringLiteral("<([A-Za-z_][A-Za-z0-9_]*)[ >]"));
    auto it = start.globalMatch(canonical);
    while (it.hasNext())
        names << it.next().captured(1);
    return names;
}

QStringList repeat(const QStringList &block, int times)
{
    QStringList out;
    for (int i = 0; i < times; ++i)
        out += block;
    return out;
}

const QDateTime STAMP = fx::golden_stamp();

QVector<InvoiceFile> golden_files(Layout layout)
{
    const TableCells cells = fx::golden_cells();
    const QVector<RowNumbers> numbers = read_numbers(cells);
    const Plan plan = split(cells, numbers, threshold_cents(0));
    return prepare_files(cells, numbers, plan, fx::golden_fields(), layout, [] { return STAMP; });
}

// The texts of the children of the first element named `name` (depth first).
const XmlElement *find(const XmlElement &e, const QString &name)
{
    if (e.name == name)
        return &e;
    for (const XmlElement &c : e.children)
        if (const XmlElement *hit = find(c, name))
            return hit;
    return nullptr;
}

QStringList leaf_texts(const XmlElement &e, const QStringList &names)
{
    QStringList out;
    for (const QString &n : names)
        for (const XmlElement &c : e.children)
            if (c.name == n)
                out << c.text;
    return out;
}

QStringList files_in(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Five invoice files of 1,000 bytes, "甲-1.xml" of ones to "甲-5.xml" of fives.
QVector<InvoiceFile> five_files()
{
    QVector<InvoiceFile> files;
    for (int k = 1; k <= 5; ++k)
        files.append({QStringLiteral("甲-%1.xml").arg(k), QByteArray(1000, char('0' + k))});
    return files;
}

// The one file of `dir` whose name matches `pattern`, or an empty text.
QString only_file(const QString &dir, const char *pattern)
{
    const QStringList names = QDir(dir).entryList({QString::fromUtf8(pattern)}, QDir::Files | QDir::Hidden);
    return names.size() == 1 ? QDir(dir).filePath(names.first()) : QString();
}

// A process of this program that sleeps until it is killed, killed when the object goes.
class Sleeper
{
public:
    Sleeper() : m_pid(::fork())
    {
        if (m_pid == 0) {
            for (;;)
                ::pause();
        }
    }
    ~Sleeper()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    pid_t pid() const { return m_pid; }

private:
    pid_t m_pid;
};

} // namespace

class TstInvoiceFiles : public QObject
{
    Q_OBJECT
private slots:
    void goldenBytes_data();
    void goldenBytes();
    void readBackByXmllint_data();
    void readBackByXmllint();
    void numberTexts_data();
    void numberTexts();
    void serialiserForms();
    void fileNames_data();
    void fileNames();
    void clockReadTwicePerInvoice();
    void textsThatCannotBeWritten_data();
    void textsThatCannotBeWritten();
    void gbkEncoding();
    void existingFileIsNeverReplaced();
    void failedWriteRemovesWhatItWrote_data();
    void failedWriteRemovesWhatItWrote();
    void killedRunLeavesNoInvoiceName();
    void cutNamingIsFinished_data();
    void cutNamingIsFinished();
    void killedWhileNamingIsFinished_data();
    void killedWhileNamingIsFinished();
    void cutSetWithFilesGone_data();
    void cutSetWithFilesGone();
    void linkedButNotUnlinked();
};

void TstInvoiceFiles::goldenBytes_data()
{
    QTest::addColumn<xml::Layout>("layout");
    QTest::newRow("paper") << Layout::Paper;
    QTest::newRow("electronic") << Layout::Electronic;
}

void TstInvoiceFiles::goldenBytes()
{
    QFETCH(xml::Layout, layout);
    const QVector<InvoiceFile> files = golden_files(layout);
    QCOMPARE(files.size(), 3);
    const QByteArray golden = fx::golden_bytes(layout);
    QVERIFY(!golden.isEmpty());
    if (files.at(1).bytes != golden) {
        // Show the first line that differs.
        const QList<QByteArray> got = files.at(1).bytes.split('\n');
        const QList<QByteArray> want = golden.split('\n');
        for (int i = 0; i < qMin(got.size(), want.size()); ++i)
            QCOMPARE(QString::fromLocal8Bit(got.at(i).toHex(' ')), QString::fromLocal8Bit(want.at(i).toHex(' ')));
        QCOMPARE(got.size(), want.size());
    }
    // The first and the last invoice of the same run carry their own numbers.
    QVERIFY(files.at(0).bytes.contains("2112251530451<"));
    QVERIFY(files.at(2).bytes.contains("2112251530453<"));
}

void TstInvoiceFiles::readBackByXmllint_data()
{
    goldenBytes_data();
}

void TstInvoiceFiles::readBackByXmllint()
{
    QFETCH(xml::Layout, layout);
    QTemporaryDir dir;
    const QVector<InvoiceFile> files = golden_files(layout);
    const QStringList written = write_files(dir.path(), files).written;
    QCOMPARE(written.size(), 3);

    const QString file = written.at(1);
    QCOMPARE(xmllint({QStringLiteral("--noout")}, file), QByteArray());
    const QString canonical = QString::fromUtf8(xmllint({QStringLiteral("--c14n")}, file));

    const QStringList names = element_names(canonical);
    if (layout == Layout::Paper) {
        const QStringList sph{"Sph", "Xh", "Spmc", "Ggxh", "Jldw", "Sl", "Dj", "Je", "Slv", "Se", "Spbm", "Qyspbm",
                              "Syyhzcbz", "Kce", "Lslbz", "Yhzcsm"};
        QCOMPARE(names, QStringList({"Kp", "Version", "Fpxx", "Zsl", "Fpsj", "Fp", "Djh", "Gfmc", "Gfsh", "Gfyhzh",
                                     "Gfdzdh", "BZ", "Fhr", "Skr", "Spbmbbh", "Hsbz", "Spxx"})
                            + repeat(sph, 2));
        QVERIFY(canonical.contains(QStringLiteral("<Gfmc>某某&amp;&lt;科技&gt;\"公司\" 'X'</Gfmc>")));
        QVERIFY(canonical.contains(QStringLiteral("<Spmc>墨水&lt;蓝&gt;</Spmc>")));
    } else {
        const QStringList item{"COMMON_FPKJ_XMXX", "FPHXZ", "SPBM", "ZXBM", "YHZCBS", "LSLBS", "ZZSTSGL", "XMMC",
                               "GGXH", "DW", "XMSL", "XMDJ", "XMJE", "SL", "SE", "KCE"};
        QCOMPARE(names,
                 QStringList({"business", "REQUEST_COMMON_FPKJ", "COMMON_FPKJ_FPT", "FPQQLSH", "KPLX", "BMB_BBH",
                              "XSF_NSRSBH", "XSF_MC", "XSF_DZDH", "XSF_YHZH", "GMF_NSRSBH", "GMF_MC", "GMF_DZDH",
                              "GMF_YHZH", "KPR", "SKR", "FHR", "YFP_DM", "YFP_HM", "HSBZ", "BZ", "JSHJ", "HJJE",
                              "HJSE", "COMMON_FPKJ_XMXXS"})
                     + repeat(item, 2));
        QVERIFY(canonical.contains(QStringLiteral("<COMMON_FPKJ_XMXXS class=\"COMMON_FPKJ_XMXX\" size=\"2\">")));
        QVERIFY(canonical.contains(QStringLiteral("<XSF_YHZH></XSF_YHZH>")));
        QCOMPARE(xmllint({QStringLiteral("--xpath"), QStringLiteral("count(//COMMON_FPKJ_XMXX)")}, file),
                 QByteArray("2\n"));
    }
    // The CR LF inside the remark reads back as one line break.
    QVERIFY(canonical.contains(QStringLiteral("<BZ>第一行\n第二行</BZ>")));
}

void TstInvoiceFiles::numberTexts_data()
{
    QTest::addColumn<QStringList>("cells"); // quantity, price without tax, amount without tax, tax
    QTest::addColumn<QStringList>("written");

    QTest::newRow("whole numbers get .0") << QStringList{"3", "100", "300", "39"}
                                          << QStringList{"3.0", "100.0", "300.0", "39.0"};
    QTest::newRow("written from the value, not the shown text")
        << QStringList{"5", "8.80", "44.00", "5.72"} << QStringList{"5.0", "8.8", "44.0", "5.72"};
    QTest::newRow("1130 and 12.5") << QStringList{"12.5", "1130", "14125.00", "0"}
                                   << QStringList{"12.5", "1130.0", "14125.0", "0.0"};
    QTest::newRow("exponent form below 1e-4") << QStringList{"0.00005", "0.0001", "1e16", "-0.00"}
                                              << QStringList{"5e-05", "0.0001", "1e+16", "0.0"};
}

void TstInvoiceFiles::numberTexts()
{
    QFETCH(QStringList, cells);
    QFETCH(QStringList, written);
    const TableCells table{fx::row("甲", cells.at(0), "1", "1.00", cells.at(1), cells.at(2), cells.at(3))};
    const QVector<RowNumbers> numbers = read_numbers(table);
    const Plan plan{PlanEntry{0, 0, -1, 100, 0}};
    const Invoice inv = invoice_rows(table, numbers, plan, 0);
    const XmlElement paper = build_paper_invoice(1, inv, fx::golden_fields(), STAMP);
    QCOMPARE(leaf_texts(*find(paper, "Sph"), {"Sl", "Dj", "Je", "Se", "Slv"}), written + QStringList{"0.13"});
    const XmlElement electronic = build_electronic_invoice(1, inv, fx::golden_fields(), STAMP);
    QCOMPARE(leaf_texts(*find(electronic, "COMMON_FPKJ_XMXX"), {"XMSL", "XMDJ", "XMJE", "SE", "SL"}),
             written + QStringList{"0.13"});
}

void TstInvoiceFiles::serialiserForms()
{
    XmlElement root(QLatin1String("r"));
    root.attribute(QLatin1String("b"), QStringLiteral("1 & <2> \"3\" '4'"));
    root.attribute(QLatin1String("a"), QStringLiteral("z"));
    root.element(QLatin1String("none")); // no child at all
    root.leaf(QLatin1String("empty"), QString());
    root.leaf(QLatin1String("t"), QStringLiteral("x\ty\nz\r"));
    QCOMPARE(serialize(root), QStringLiteral("<?xml version=\"1.0\" encoding=\"GBK\"?>\r\n"
                                             "<r b=\"1 &amp; &lt;2&gt; &quot;3&quot; '4'\" a=\"z\">\r\n"
                                             "\t<none/>\r\n"
                                             "\t<empty></empty>\r\n"
                                             "\t<t>x\ty\r\nz\r</t>\r\n"
                                             "</r>\r\n"));
}

void TstInvoiceFiles::fileNames_data()
{
    QTest::addColumn<QString>("buyer");
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("name");

    QTest::newRow("one invoice: no suffix") << "某某科技有限公司" << 1 << 1 << "某某科技211225153045.xml";
    QTest::newRow("several invoices: -n") << "某某科技有限公司" << 3 << 3 << "某某科技211225153045-3.xml";
    QTest::newRow("empty buyer name") << "" << 1 << 1 << "211225153045.xml";
    QTest::newRow("two characters") << "甲乙" << 1 << 2 << "甲乙211225153045-1.xml";
    QTest::newRow("leading blanks count") << "  某某科技" << 1 << 1 << "  某某211225153045.xml";
    QTest::newRow("slash and colon are left out") << "A/B:C" << 1 << 1 << "AB211225153045.xml";
    QTest::newRow("every kept-out character") << "\\*?\"<>|\t" << 1 << 1 << "211225153045.xml";
    QTest::newRow("a character beyond U+FFFF is one character")
        << QString::fromUtf8("\xF0\xA0\x80\x80甲乙丙丁") << 1 << 1
        << QString::fromUtf8("\xF0\xA0\x80\x80甲乙丙211225153045.xml");
}

void TstInvoiceFiles::fileNames()
{
    QFETCH(QString, buyer);
    QFETCH(int, number);
    QFETCH(int, count);
    QFETCH(QString, name);
    QCOMPARE(invoice_file_name(buyer, STAMP, number, count), name);
}

void TstInvoiceFiles::clockReadTwicePerInvoice()
{
    // The document's stamp and the file name's are separate readings; a second may pass.
    QDateTime t = STAMP;
    int readings = 0;
    const TableCells cells = fx::golden_cells();
    const QVector<RowNumbers> numbers = read_numbers(cells);
    const Plan plan = split(cells, numbers, threshold_cents(0));
    const QVector<InvoiceFile> files =
        prepare_files(cells, numbers, plan, fx::golden_fields(), Layout::Paper, [&] {
            ++readings;
            t = t.addSecs(1);
            return t;
        });
    QCOMPARE(readings, 6);
    QCOMPARE(files.at(0).name, QStringLiteral("某某&211225153047-1.xml"));
    QVERIFY(files.at(0).bytes.contains("<Djh>2112251530461</Djh>"));
    QCOMPARE(files.at(2).name, QStringLiteral("某某&211225153051-3.xml"));
}

void TstInvoiceFiles::textsThatCannotBeWritten_data()
{
    QTest::addColumn<xml::Layout>("layout");
    QTest::addColumn<QString>("field"); // a field name, or "row:column"
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message"); // empty: nothing refused

    const QString thai = QString::fromUtf8("\xE0\xB8\x81");     // U+0E01, not in GBK
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // U+1F600
    QTest::newRow("buyer name with a character GBK lacks")
        << Layout::Paper << "gmf_name" << QStringLiteral("公司") + thai
        << "“购买方名称”中有字符“ก”（U+0E01），GBK 编码中没有这个字符，无法写入发票文件。";
    QTest::newRow("remark with a bell character")
        << Layout::Paper << "beizu" << "第一行\a"
        << "“备注”中有控制字符 U+0007，发票文件（XML）中不能写入这个字符。";
    QTest::newRow("item name beyond U+FFFF")
        << Layout::Electronic << "2:1" << QStringLiteral("笔") + emoji
        << QStringLiteral("第 3 行的“货物或应税劳务名称”中有字符“%1”（U+1F600），GBK 编码中没有这个字符，无法写入发票文件。")
               .arg(emoji);
    QTest::newRow("specification with an escape character")
        << Layout::Paper << "1:3" << "A4\x1b"
        << "第 2 行（墨水<蓝>）的“规格型号”中有控制字符 U+001B，发票文件（XML）中不能写入这个字符。";
    QTest::newRow("seller name is checked in the electronic layout")
        << Layout::Electronic << "xsf_name" << thai
        << "“销售方名称”中有字符“ก”（U+0E01），GBK 编码中没有这个字符，无法写入发票文件。";
    QTest::newRow("seller name is not written in the paper layout") << Layout::Paper << "xsf_name" << thai << "";
    QTest::newRow("tab, line feed, carriage return and the euro sign can be written")
        << Layout::Paper << "beizu" << "a\tb\nc\rd €" << "";
}

void TstInvoiceFiles::textsThatCannotBeWritten()
{
    QFETCH(xml::Layout, layout);
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    TableCells cells = fx::golden_cells();
    InvoiceFields fields = fx::golden_fields();
    const QMap<QString, QString *> byName{{"gmf_name", &fields.gmf_name}, {"beizu", &fields.beizu},
                                          {"xsf_name", &fields.xsf_name}};
    if (byName.contains(field))
        *byName.value(field) = text;
    else
        cells[field.section(':', 0, 0).toInt()][size_t(field.section(':', 1, 1).toInt())] = text;
    try {
        check_texts(cells, fields, layout);
        QVERIFY2(message.isEmpty(), "nothing was refused");
        // What passes the check also encodes.
        const QVector<RowNumbers> numbers = read_numbers(cells);
        prepare_files(cells, numbers, split(cells, numbers, threshold_cents(0)), fields, layout,
                      [] { return STAMP; });
    } catch (const TextRefusal &e) {
        QCOMPARE(e.text(salelist::column_titles()), message);
    }
}

void TstInvoiceFiles::gbkEncoding()
{
    QCOMPARE(gbk::encode(QStringLiteral("中文A1 &\r\n€")).toHex(), QByteArray("d6d0cec4413120260d0a80"));
    QVERIFY_EXCEPTION_THROWN(gbk::encode(QString::fromUtf8("a\xE0\xB8\x81")), AppError);
}

void TstInvoiceFiles::existingFileIsNeverReplaced()
{
    QTemporaryDir dir;
    const QString name = QStringLiteral("甲211225153045.xml");
    QFile old(dir.filePath(name));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("keep me");
    old.close();

    const QString second = write_new_file(dir.path(), name, "new");
    const QString third = write_new_file(dir.path(), name, "newer");
    QCOMPARE(QFileInfo(second).fileName(), QStringLiteral("甲211225153045(2).xml"));
    QCOMPARE(QFileInfo(third).fileName(), QStringLiteral("甲211225153045(3).xml"));
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("keep me"));
    QFile f(second);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("new"));
    // No temporary file is left behind.
    QCOMPARE(files_in(dir.path()),
             QStringList({QStringLiteral("甲211225153045(2).xml"), QStringLiteral("甲211225153045(3).xml"), name}));
}

void TstInvoiceFiles::failedWriteRemovesWhatItWrote_data()
{
    QTest::addColumn<QString>("folder");
    // The third file's folder is missing: its temporary cannot be written.
    QTest::newRow("a file that cannot be written") << QString();
    // Its temporary goes into ".missing", but the name it is renamed to lies in "missing", which
    // does not exist: the rename fails after the first two files have their names.
    QTest::newRow("a file that cannot be renamed") << QStringLiteral(".missing");
}

void TstInvoiceFiles::failedWriteRemovesWhatItWrote()
{
    QFETCH(QString, folder);
    QTemporaryDir dir;
    if (!folder.isEmpty())
        QVERIFY(QDir(dir.path()).mkdir(folder));
    // The files named or written before the failure are removed again, the fourth is never
    // named, and a file that was there before stays.
    QFile earlier(dir.filePath("a-1(2).xml"));
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.close();
    const QVector<InvoiceFile> files{{QStringLiteral("a-1.xml"), "1"},
                                     {QStringLiteral("a-2.xml"), "2"},
                                     {QStringLiteral("missing/a-3.xml"), "3"},
                                     {QStringLiteral("a-4.xml"), "4"}};
    const WriteOutcome out = write_files(dir.path(), files);
    QCOMPARE(out.written, QStringList());
    QVERIFY(out.error.contains(QStringLiteral("a-3.xml")));
    QCOMPARE(files_in(dir.path()), QStringList{"a-1(2).xml"});
    if (!folder.isEmpty())
        QCOMPARE(files_in(dir.filePath(folder)), QStringList());

    // A "folder" that is a plain file passes an existence test but takes no file.
    QVERIFY_EXCEPTION_THROWN(write_new_file(dir.filePath("a-1(2).xml"), QStringLiteral("b.xml"), "x"), AppError);
    QCOMPARE(files_in(dir.path()), QStringList{"a-1(2).xml"});
}

void TstInvoiceFiles::killedRunLeavesNoInvoiceName()
{
    QTemporaryDir dir;
    // A child process writes the set and is killed by the kernel inside the third file, which
    // is larger than the child may write.
    const QVector<InvoiceFile> files{{QStringLiteral("甲-1.xml"), QByteArray(1000, '1')},
                                     {QStringLiteral("甲-2.xml"), QByteArray(1000, '2')},
                                     {QStringLiteral("甲-3.xml"), QByteArray(100000, '3')},
                                     {QStringLiteral("甲-4.xml"), QByteArray(1000, '4')}};
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_DFL);
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        const rlimit fileSize{8192, 8192};
        ::setrlimit(RLIMIT_FSIZE, &fileSize);
        write_files(dir.path(), files);
        ::_exit(0);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFSIGNALED(status));
    QCOMPARE(WTERMSIG(status), SIGXFSZ);
    // What is left is hidden and ours: the temporaries of the first three files, none named.
    const QStringList left = files_in(dir.path());
    QCOMPARE(left.size(), 3);
    const QRegularExpression temporary(QStringLiteral("^\\.甲-[123]\\.xml\\.[0-9a-f]{1,8}\\.tmp$"));
    for (const QString &name : left)
        QVERIFY2(temporary.match(name).hasMatch(), qPrintable(name));
}

// A run killed while it named its files left its journal, its lock and the temporaries not yet
// named: the next run finishes the naming, unless the process that holds the lock still lives.
// A journal line that names a path is not followed.
void TstInvoiceFiles::cutNamingIsFinished_data()
{
    QTest::addColumn<bool>("holderLives");
    QTest::addColumn<QByteArray>("journal");
    QTest::addColumn<QStringList>("left");
    const QByteArray three = ".甲-1.xml.a1.tmp\t甲-1.xml\n.甲-2.xml.b2.tmp\t甲-2.xml\n.甲-3.xml.c3.tmp\t甲-3.xml\n";
    QTest::newRow("killed while naming: the rest named") << false << three
                                                          << QStringList{"甲-1.xml", "甲-2.xml", "甲-3.xml"};
    QTest::newRow("naming in a living process: left alone")
        << true << three
        << QStringList{".invoices.5a.journal", ".invoices.5a.lock", ".甲-2.xml.b2.tmp", ".甲-3.xml.c3.tmp", "甲-1.xml"};
    QTest::newRow("a line naming a path is not followed")
        << false << QByteArray(".甲-2.xml.b2.tmp\t../甲-2.xml\n.甲-3.xml.c3.tmp\t甲-3.xml\n")
        << QStringList{".甲-2.xml.b2.tmp", "甲-1.xml", "甲-3.xml"};
}

void TstInvoiceFiles::cutNamingIsFinished()
{
    QFETCH(bool, holderLives);
    QFETCH(QByteArray, journal);
    QFETCH(QStringList, left);
    QTemporaryDir dir;
    const QDir d(dir.path());
    const auto put = [&d](const QString &name, const QByteArray &bytes) {
        QFile f(d.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    put(QStringLiteral("甲-1.xml"), "1"); // named before the kill
    put(QStringLiteral(".甲-2.xml.b2.tmp"), "2");
    put(QStringLiteral(".甲-3.xml.c3.tmp"), "3");
    put(QStringLiteral(".invoices.5a.journal"), journal);
    // The lock names this program, as the running program's lock would.
    QCoreApplication::setApplicationName(QFileInfo(QFile::symLinkTarget("/proc/self/exe")).fileName());
    const QString lockPath = d.filePath(QStringLiteral(".invoices.5a.lock"));
    QLockFile held(lockPath);
    held.setStaleLockTime(0);
    if (holderLives) {
        QVERIFY(held.tryLock(0));
    } else {
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            QLockFile lock(lockPath);
            lock.setStaleLockTime(0);
            ::_exit(lock.tryLock(0) ? 0 : 1); // dies holding it
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QCOMPARE(WEXITSTATUS(status), 0);
    }
    xml::finish_cut_runs(dir.path());
    QStringList got = files_in(dir.path());
    got.sort();
    QCOMPARE(got, left);
    QCOMPARE(QFile(d.filePath(QStringLiteral("甲-3.xml"))).exists(), !holderLives);
}

// An export killed while it named its files, as a child process killed by the kernel: the next
// run finishes the naming whatever process id the lock file records (in a PID namespace every
// start of the program gets the same one, and the lock file of an earlier build records it), and
// leaves it alone only while a living process holds the lock.
void TstInvoiceFiles::killedWhileNamingIsFinished_data()
{
    QTest::addColumn<int>("named");       // files named before the kill
    QTest::addColumn<QString>("recorded"); // the process the lock file names: "" (as left), "own", "living"
    QTest::addColumn<bool>("heldHere");   // this process holds the lock, as a running export does
    QTest::newRow("killed before the first name") << 0 << "" << false;
    QTest::newRow("killed after two names") << 2 << "" << false;
    QTest::newRow("killed before the last name") << 4 << "" << false;
    QTest::newRow("lock records this process (the same PID again)") << 2 << "own" << false;
    QTest::newRow("lock records another living process of the program") << 2 << "living" << false;
    QTest::newRow("a living run holds the lock") << 2 << "" << true;
}

void TstInvoiceFiles::killedWhileNamingIsFinished()
{
    QFETCH(int, named);
    QFETCH(QString, recorded);
    QFETCH(bool, heldHere);
    QTemporaryDir dir;
    const QVector<InvoiceFile> files = five_files();
    QVERIFY(kill_while_naming(dir.path(), files, named));
    const QString journalPath = only_file(dir.path(), ".invoices.*.journal");
    const QString lockPath = only_file(dir.path(), ".invoices.*.lock");
    QVERIFY(!journalPath.isEmpty() && !lockPath.isEmpty());
    QCOMPARE(QDir(dir.path()).entryList({"甲-*.xml"}, QDir::Files).size(), named);

    std::optional<Sleeper> sleeper;
    if (!recorded.isEmpty()) {
        if (recorded == "living")
            sleeper.emplace();
        // What a lock of an earlier build records: process id, program, host.
        const qint64 pid = sleeper ? qint64(sleeper->pid()) : qint64(::getpid());
        const QString program = QFileInfo(QFile::symLinkTarget("/proc/self/exe")).fileName();
        QFile lock(lockPath);
        QVERIFY(lock.open(QIODevice::WriteOnly | QIODevice::Truncate));
        lock.write(QByteArray::number(pid) + '\n' + program.toUtf8() + '\n' + QSysInfo::machineHostName().toUtf8()
                   + '\n');
    }
    journal::RunLock held;
    if (heldHere) {
        held = journal::RunLock::take_existing(lockPath);
        QVERIFY(held.held());
    }
    const QStringList before = files_in(dir.path());
    const QStringList got = finish_cut_runs(dir.path());
    if (heldHere) {
        QCOMPARE(got, QStringList());
        QCOMPARE(files_in(dir.path()), before);
        return;
    }
    QCOMPARE(got.size(), files.size() - named);
    QStringList want;
    for (const InvoiceFile &f : files)
        want << f.name;
    QCOMPARE(files_in(dir.path()), want);
    for (const InvoiceFile &f : files) {
        QFile file(dir.filePath(f.name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), f.bytes);
    }
}

// A cut set some of whose files are gone (removed by an older build's cleaning, or by hand) is
// told with its folder and counts, then its journal goes; without anyone to tell, or while a
// file of it cannot be named, its journal stays and keeps its files from the cleaning.
void TstInvoiceFiles::cutSetWithFilesGone_data()
{
    QTest::addColumn<bool>("teller");
    QTest::addColumn<bool>("unnamable"); // the journal names the third file with a name too long to give
    QTest::newRow("temporaries gone: told, journal removed") << true << false;
    QTest::newRow("temporaries gone, nobody to tell: journal kept") << false << false;
    QTest::newRow("a name that cannot be given: journal kept") << true << true;
}

// A run cut between linking a temporary to its name and removing the temporary (the naming of a
// file system without the no-replace rename) leaves one file under both: finishing keeps the
// name and drops the temporary, never making a second invoice of it.
void TstInvoiceFiles::linkedButNotUnlinked()
{
    QTemporaryDir dir;
    QVERIFY(kill_while_naming(dir.path(), five_files(), 2));
    const QString journalPath = only_file(dir.path(), ".invoices.*.journal");
    QFile journalFile(journalPath);
    QVERIFY(journalFile.open(QIODevice::ReadOnly));
    const QVector<journal::Entry> entries = journal::parse(journalFile.readAll());
    journalFile.close();
    QCOMPARE(entries.size(), 5);
    const QString temporary = dir.filePath(entries.at(2).temporary);
    QVERIFY(QFile::exists(temporary));
    QCOMPARE(::link(QFile::encodeName(temporary).constData(),
                    QFile::encodeName(dir.filePath(entries.at(2).name)).constData()),
             0);

    finish_cut_runs(dir.path(), [](const LostSet &) { QFAIL("nothing is lost"); });

    QCOMPARE(files_in(dir.path()), (QStringList{"甲-1.xml", "甲-2.xml", "甲-3.xml", "甲-4.xml", "甲-5.xml"}));
}

void TstInvoiceFiles::cutSetWithFilesGone()
{
    QFETCH(bool, teller);
    QFETCH(bool, unnamable);
    QTemporaryDir dir;
    QVERIFY(kill_while_naming(dir.path(), five_files(), 2));
    const QString journalPath = only_file(dir.path(), ".invoices.*.journal");
    QFile journalFile(journalPath);
    QVERIFY(journalFile.open(QIODevice::ReadOnly));
    QVector<journal::Entry> entries = journal::parse(journalFile.readAll());
    journalFile.close();
    QCOMPARE(entries.size(), 5);
    if (unnamable) {
        entries[2].name = QString(300, QLatin1Char('a')) + ".xml";
        QVERIFY(journalFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
        journalFile.write(journal::compose(entries));
        journalFile.close();
    } else {
        for (int k = 2; k < 5; ++k)
            QVERIFY(QFile::remove(dir.filePath(entries.at(k).temporary)));
    }
    QVector<LostSet> told;
    const LostSetTeller tell = [&told](const LostSet &lost) { told << lost; };
    finish_cut_runs(dir.path(), teller ? tell : LostSetTeller());

    const bool kept = !teller || unnamable;
    QCOMPARE(QFile::exists(journalPath), kept);
    QCOMPARE(only_file(dir.path(), ".invoices.*.lock").isEmpty(), !kept);
    if (teller && !unnamable) {
        QCOMPARE(told.size(), 1);
        QCOMPARE(told.first().folder, dir.path());
        QCOMPARE(told.first().invoices, 5);
        QCOMPARE(told.first().missing, 3);
        QCOMPARE(files_in(dir.path()), (QStringList{"甲-1.xml", "甲-2.xml"}));
        return;
    }
    QCOMPARE(told.size(), 0);
    if (unnamable)
        QCOMPARE(QDir(dir.path()).entryList({"甲-*.xml"}, QDir::Files), (QStringList{"甲-1.xml", "甲-2.xml", "甲-4.xml", "甲-5.xml"}));
    // What a kept journal lists, and its lock, outlive the cleaning of stale temporaries.
    const QStringList left = files_in(dir.path());
    age_hidden_files(dir.path(), 2 * 3600);
    QCOMPARE(staletemp::clean_export_folder(dir.path()), QStringList());
    QCOMPARE(files_in(dir.path()), left);
    if (unnamable)
        QVERIFY(QFile::exists(dir.filePath(entries.at(2).temporary)));
}

QTEST_APPLESS_MAIN(TstInvoiceFiles)
#include "tst_invoice_files.moc"
