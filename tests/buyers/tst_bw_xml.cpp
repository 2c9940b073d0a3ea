// The two ways the 百望 XML export is read: the scanner of plain exports against the full parser.
// Each text is read by both; where the scanner reads it, the parser must read it too and give the
// same document (lists, rows, lines, presence bits, values); the texts an export really has must
// take the scanner; anything else, well-formed or not, must make it give up, and the parser's
// verdict is checked as well.
#include "catalogue/imports/bw_xml_paths.h"
#include "core/errors.h"

#include <QtTest>

namespace {

const QString LIST = QStringLiteral("L");
const QStringList ATTRIBUTES{"a", "b", "x", "MC"};

QString with(const char *before, QChar c, const char *after)
{
    return QString::fromUtf8(before) + c + QString::fromUtf8(after);
}

} // namespace

class TstBwXml : public QObject
{
    Q_OBJECT
private slots:
    void scannerAgainstParser_data();
    void scannerAgainstParser();
    void longExportLines();
    void plainExportValues();
    void recordsOfNestedLists_data();
    void recordsOfNestedLists();
    void boundOfRecords_data();
    void boundOfRecords();
};

void TstBwXml::scannerAgainstParser_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("plain");      // the scanner reads it (does not give up)
    QTest::addColumn<bool>("wellFormed"); // the parser reads it

    // Plain exports: the scanner reads them and gives what the parser gives.
    QTest::newRow("declaration, LF line ends")
        << "<?xml version=\"1.0\" encoding=\"GBK\"?>\n<D>\n<L>\n<Row a=\"1\" b=\"甲\"/>\n<Row a=\"2\"/>\n</L>\n</D>\n"
        << true << true;
    QTest::newRow("declaration in single quotes with standalone, blank before ?>")
        << "<?xml version='1.0' encoding='gb2312' standalone='no' ?><D><L><Row a='1'/></L></D>" << true << true;
    QTest::newRow("declaration naming UTF-8, no encoding, or standalone only")
        << "<?xml version=\"1.0\" standalone=\"yes\"?><D><L><Row a=\"1\"/></L></D>" << true << true;
    QTest::newRow("CR LF line ends") << "<D>\r\n<L>\r\n<Row a=\"1\"/>\r\n\r\n<Row a=\"2\"/>\r\n</L>\r\n</D>\r\n"
                                     << true << true;
    QTest::newRow("CR line ends") << "<D>\r<L>\r<Row a=\"1\"/>\r\r<Row a=\"2\"/>\r</L>\r</D>" << true << true;
    QTest::newRow("a tag over several lines: the line of its end")
        << "<D>\n<L>\n<Row\n  a=\"1\"\r\n  b=\"2\"\r  />\n<Row a=\"x\ny\"\n></Row>\n</L></D>" << true << true;
    QTest::newRow("tab, LF, CR and CR LF in values read as one blank each")
        << "<D><L><Row a=\"1\t2\n3\r4\r\n5\" b=\" \t \"/></L></D>" << true << true;
    QTest::newRow("predefined entities and character references resolved, once")
        << "<D><L><Row a=\"&lt;&gt;&amp;&quot;&apos;&amp;lt;\" b=\"&#20013;&#x4e2d;&#x4E2D;&#0065;&#x1F600;\"/></L></D>"
        << true << true;
    QTest::newRow("character references to tab, LF and CR are kept as they are")
        << "<D><L><Row a=\"&#9;&#10;&#13;&#xd;&#32;\"/></L></D>" << true << true;
    QTest::newRow("both quote kinds, each holding the other; '>' in a value")
        << "<D><L><Row a='say \"x\"' b=\"it's\" x=\"a>b\"/></L></D>" << true << true;
    QTest::newRow("empty and missing values") << "<D><L><Row a=\"\" x=''/><Row/></L></D>" << true << true;
    QTest::newRow("white space around '=', before '>' and in end tags")
        << "<D ><L\n><Row a = \"1\"\n b\t=\n'2' ></Row ><Row a=\"3\" /></L\r\n></D\t>" << true << true;
    QTest::newRow("nested lists, a Row in a Row, text around")
        << "<D><L><Row a=\"1\">text &amp; &#20013; ]] >中文<Row a=\"2\"/></Row><L><Row a=\"3\"/></L>"
           "<x><Row a=\"4\"/></x></L><Row a=\"5\"/></D>"
        << true << true;
    QTest::newRow("the document element named as a list is none") << "<L><Row a=\"1\"/><L><Row a=\"2\"/></L></L>"
                                                                 << true << true;
    QTest::newRow("names with '_', '.', '-' and digits; an xmlns attribute is a plain one")
        << "<_D xmlns=\"u\"><L><Row a.b-c_1=\"1\" a=\"2\"/></L></_D>" << true << true;
    QTest::newRow("a surrogate pair and characters near the ends of the plane")
        << QString::fromUtf8("<D><L><Row a=\"😀\" b=\"\u007f\u0085\u2028\ue000\ufffd\ufdd0\"/></L></D>") << true << true;
    QTest::newRow("declaration with blanks around '=', naming UTF-16")
        << "<?xml version = '1.0' encoding = \"UTF-16\"?><D><L><Row a=\"1\"/></L></D>" << true << true;
    QTest::newRow("names beginning with xml") << "<xmlD><L><Row xml.a=\"1\" a=\"2\"/></L></xmlD>" << true << true;
    QTest::newRow("U+FEFF inside a value") << with("<D><L><Row a=\"", QChar(0xFEFF), "x\"/></L></D>") << true << true;
    QTest::newRow("white space after the document element") << "<D><L><Row a=\"1\"/></L></D> \r\n\t\n" << true << true;

    // Well-formed, but not a shape the scanner takes: it gives up, the parser reads it.
    QTest::newRow("comment") << "<D><!-- c --><L><Row a=\"1\"/></L></D>" << false << true;
    QTest::newRow("processing instruction") << "<D><?pi x?><L><Row a=\"1\"/></L></D>" << false << true;
    QTest::newRow("CDATA") << "<D><L><Row a=\"1\"><![CDATA[x]]></Row></L></D>" << false << true;
    QTest::newRow("prefixed names") << "<D xmlns:k=\"u\"><k:L><Row k:a=\"1\"/></k:L></D>" << false << true;
    QTest::newRow("a name outside ASCII") << "<D><L><Row a=\"1\"/><名称/></L></D>" << false << true;
    QTest::newRow("byte order mark") << with("", QChar(0xFEFF), "<D><L><Row a=\"1\"/></L></D>") << false << true;
    QTest::newRow("character reference with many leading zeros") << "<D><L><Row a=\"&#000000065;\"/></L></D>"
                                                                  << false << true;
    QTest::newRow("lone surrogate in a value") << with("<D><L><Row a=\"", QChar(0xD800), "\"/></L></D>") << false
                                               << true;
    QTest::newRow("lone surrogate in text") << with("<D><L>", QChar(0xDC00), "<Row a=\"1\"/></L></D>") << false << true;

    // Not well-formed: the scanner gives up and the parser refuses.
    QTest::newRow("empty text") << "" << false << false;
    QTest::newRow("white space only") << " \n" << false << false;
    QTest::newRow("mismatched tags") << "<D><L><Row a=\"1\"></L></Row></D>" << false << false;
    QTest::newRow("unclosed element") << "<D><L><Row a=\"1\"/></L>" << false << false;
    QTest::newRow("duplicate attribute") << "<D><L><Row a=\"1\" a=\"2\"/></L></D>" << false << false;
    QTest::newRow("'<' in a value") << "<D><L><Row a=\"<\"/></L></D>" << false << false;
    QTest::newRow("unquoted value") << "<D><L><Row a=1/></L></D>" << false << false;
    QTest::newRow("no blank between attributes") << "<D><L><Row a=\"1\"b=\"2\"/></L></D>" << false << false;
    QTest::newRow("undeclared entity") << "<D><L><Row a=\"&nbsp;\"/></L></D>" << false << false;
    QTest::newRow("reference to NUL") << "<D><L><Row a=\"&#0;\"/></L></D>" << false << false;
    QTest::newRow("reference to a surrogate") << "<D><L><Row a=\"&#xD800;\"/></L></D>" << false << false;
    QTest::newRow("reference beyond the last code point") << "<D><L><Row a=\"&#x110000;\"/></L></D>" << false
                                                          << false;
    QTest::newRow("reference with capital X") << "<D><L><Row a=\"&#X41;\"/></L></D>" << false << false;
    QTest::newRow("reference without digits or ';'") << "<D><L><Row a=\"&#;&amp\"/></L></D>" << false << false;
    QTest::newRow("bad reference in text") << "<D><L>&#1;<Row a=\"1\"/></L></D>" << false << false;
    QTest::newRow("two document elements") << "<D><L><Row a=\"1\"/></L></D><D/>" << false << false;
    QTest::newRow("text after the document element") << "<D><L><Row a=\"1\"/></L></D>x" << false << false;
    QTest::newRow("text before the document element") << "x<D><L><Row a=\"1\"/></L></D>" << false << false;
    QTest::newRow("']]>' in text") << "<D><L>]]><Row a=\"1\"/></L></D>" << false << false;
    QTest::newRow("control character in a value") << "<D><L><Row a=\"\x01\"/></L></D>" << false << false;
    QTest::newRow("control character in text") << "<D><L>\x1f<Row a=\"1\"/></L></D>" << false << false;
    QTest::newRow("NUL in text") << with("<D><L>", QChar(0), "<Row a=\"1\"/></L></D>") << false << false;
    QTest::newRow("U+FFFE in a value") << with("<D><L><Row a=\"", QChar(0xFFFE), "\"/></L></D>") << false << false;
    QTest::newRow("blank before the declaration") << " <?xml version=\"1.0\"?><D/>" << false << false;
    QTest::newRow("XML version 1.1") << "<?xml version=\"1.1\"?><D/>" << false << false;
    QTest::newRow("an encoding Qt has no codec for") << "<?xml version=\"1.0\" encoding=\"NOPE\"?><D/>" << false
                                                     << false;
    QTest::newRow("standalone before encoding") << "<?xml version=\"1.0\" standalone=\"yes\" encoding=\"GBK\"?><D/>"
                                                << false << false;
    QTest::newRow("document type declaration refused")
        << "<!DOCTYPE D [<!ENTITY e \"x\">]><D><L><Row a=\"&e;\"/></L></D>" << false << false;
    QTest::newRow("blank after '</'") << "<D><L></ L></D>" << false << false;
    QTest::newRow("truncated in a value") << "<D><L><Row a=\"1" << false << false;
}

void TstBwXml::scannerAgainstParser()
{
    QFETCH(QString, text);
    QFETCH(bool, plain);
    QFETCH(bool, wellFormed);
    const auto scanned = imports::bwxml::read_plain(text, LIST, ATTRIBUTES);
    QString error;
    const auto parsed = imports::bwxml::read_parsed(text, LIST, ATTRIBUTES, &error);
    QCOMPARE(scanned.has_value(), plain);
    QVERIFY2(parsed.has_value() == wellFormed, qPrintable(error));
    if (scanned)
        QVERIFY(imports::bwxml::identical(*scanned, *parsed));
    const auto read = imports::bwxml::read(text, LIST, ATTRIBUTES);
    QCOMPARE(read.has_value(), wellFormed);
    if (read)
        QVERIFY(imports::bwxml::identical(*read, *parsed));
}

void TstBwXml::longExportLines()
{
    // The parser takes a long text in pieces: its line count must still agree with the scanner's
    // across them, with CR LF, CR and LF line ends, values broken over lines and text of two- and
    // three-byte characters between the Rows.
    QString text = "<D>\r\n<L>";
    const char *const ends[] = {"\r\n", "\r", "\n", "\r\r\n"};
    for (int i = 0; i < 3000; ++i)
        text += QString("<Row a=\"%1%2行\"%3b='é'/>%4%5").arg(i).arg(ends[i % 4]).arg(ends[(i / 4) % 4])
                    .arg(ends[(i / 16) % 4]).arg(QString(i % 7, QChar(0x4E2D)));
    text += "</L></D>";
    const auto scanned = imports::bwxml::read_plain(text, LIST, ATTRIBUTES);
    const auto parsed = imports::bwxml::read_parsed(text, LIST, ATTRIBUTES);
    QVERIFY(scanned && parsed);
    QCOMPARE(scanned->rows.size(), 3000);
    QVERIFY(scanned->rows.last().line > 6000);
    QVERIFY(imports::bwxml::identical(*scanned, *parsed));
}

void TstBwXml::plainExportValues()
{
    // What the scanner gives for a plain export, spelt out: the values, the presence bits and the
    // line of each Row's start tag, which an import names in its error texts.
    const QString text = "<?xml version=\"1.0\" encoding=\"GBK\"?>\r\n<D><L>\r\n<Row MC=\"钢 笔\" a=\"&amp;1\"/>\r\n"
                         "<Row\r\nb=\"\"\r\n/></L></D>";
    const auto doc = imports::bwxml::read_plain(text, LIST, ATTRIBUTES);
    QVERIFY(doc.has_value());
    QCOMPARE(doc->lists.size(), 1);
    QCOMPARE(doc->rows.size(), 2);
    const auto values = [&](int row) {
        QStringList out;
        for (int i = 0; i < ATTRIBUTES.size(); ++i)
            out << doc->value(doc->rows[row], i).toString();
        return out;
    };
    QCOMPARE(values(0), (QStringList{"&1", QString(), QString(), "钢 笔"}));
    QCOMPARE(doc->rows[0].present, 0b1001u);
    QCOMPARE(doc->rows[0].line, 3);
    QVERIFY(doc->value(doc->rows[1], 1).isEmpty() && !doc->value(doc->rows[1], 1).isNull());
    QVERIFY(doc->value(doc->rows[1], 0).isNull());
    QCOMPARE(doc->rows[1].present, 0b0010u);
    QCOMPARE(doc->rows[1].line, 6);
}

void TstBwXml::recordsOfNestedLists_data()
{
    // The records, as the values of attribute a, list by list in the order of the lists' start
    // tags and within a list in document order. Each text is read by the scanner and, with a
    // comment added that makes the scanner give up, by the parser.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("records");
    QTest::newRow("a row below two nested lists, once for each, group by group")
        << "<D><L><Row a=\"A\"/><L><Row a=\"B\"/></L><Row a=\"C\"/></L></D>" << QStringList{"A", "B", "C", "B"};
    QTest::newRow("lists at any depth; rows at any depth, a Row in a Row")
        << "<D><L><Row a=\"1\"><Row a=\"2\"/></Row><x><L><L><Row a=\"3\"/></L><Row a=\"4\"/></L></x></L>"
           "<Row a=\"-\"/><L><Row a=\"5\"/></L></D>"
        << QStringList{"1", "2", "3", "4", "3", "4", "3", "5"};
    QTest::newRow("empty lists and the document element named as a list give nothing")
        << "<L><L/><Row a=\"-\"/><L><L></L><Row a=\"1\"/></L></L>" << QStringList{"1"};
}

void TstBwXml::recordsOfNestedLists()
{
    QFETCH(QString, text);
    QFETCH(QStringList, records);
    QString withComment = text;
    withComment.insert(withComment.indexOf('>') + 1, "<!-- c -->");
    const auto scanned = imports::bwxml::read_plain(text, LIST, ATTRIBUTES);
    const auto parsed = imports::bwxml::read_parsed(withComment, LIST, ATTRIBUTES);
    QVERIFY(scanned && parsed && !imports::bwxml::read_plain(withComment, LIST, ATTRIBUTES));
    for (const imports::bwxml::Document *doc : {&*scanned, &*parsed}) {
        QStringList got;
        doc->for_each_record([&](const imports::bwxml::Row &row) { got << doc->value(row, 0).toString(); });
        QCOMPARE(got, records);
        QCOMPARE(doc->records, records.size());
    }
}

void TstBwXml::boundOfRecords_data()
{
    // Nested lists around rows: lists x rows records, at the bound and one row beyond it.
    QTest::addColumn<int>("lists");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("comment"); // the parser reads it
    QTest::newRow("at the bound") << 1000 << 1000 << false;
    QTest::newRow("beyond the bound") << 1000 << 1001 << false;
    QTest::newRow("beyond the bound, read by the parser") << 1000 << 1001 << true;
    QTest::newRow("one list, beyond the bound") << 1 << 1000001 << false;
}

void TstBwXml::boundOfRecords()
{
    QFETCH(int, lists);
    QFETCH(int, rows);
    QFETCH(bool, comment);
    const QString text = QString("<D>") + (comment ? "<!-- c -->" : "") + QString("<L>").repeated(lists)
        + QString("<Row a=\"1\"/>").repeated(rows) + QString("</L>").repeated(lists) + "</D>";
    const qint64 records = qint64(lists) * rows;
    const bool within = records <= imports::bwxml::MAX_RECORDS;
    const auto doc = comment ? imports::bwxml::read_parsed(text, LIST, ATTRIBUTES) : imports::bwxml::read_plain(text, LIST, ATTRIBUTES);
    QVERIFY(doc);
    QCOMPARE(doc->records, records);
    QCOMPARE(doc->lists.size(), lists);
    // Each row is kept once, however many lists it lies below; beyond the bound none is kept.
    QCOMPARE(doc->rows.size(), within ? rows : 0);
    qint64 handed = 0;
    doc->for_each_record([&](const imports::bwxml::Row &) { ++handed; });
    QCOMPARE(handed, within ? records : 0);
    try {
        const auto read = imports::bwxml::read(text, LIST, ATTRIBUTES);
        QVERIFY(within && read && read->records == records);
    } catch (const AppError &e) {
        QVERIFY(!within);
        QCOMPARE(e.message(), QString("文件中的记录共 %1 条，超过每次导入最多 1000000 条的上限，未导入任何记录。")
                                  .arg(records));
    }
}

QTEST_GUILESS_MAIN(TstBwXml)
#include "tst_bw_xml.moc"
