// Reading the two buyer export files into buyer import records, from GBK bytes and XML texts
// written here.
#include "catalogue/buyers/buyer_import.h"
#include "platform/text/gbk_reader.h"

#include <QTextCodec>
#include <QtTest>

namespace {

QByteArray gbk_bytes(const QString &text)
{
    return QTextCodec::codecForName("GBK")->fromUnicode(text);
}

using Records = QList<QStringList>;

QStringList fields(const khxx::Buyer &b)
{
    return {b.BM, b.MC, b.JM, b.SH, b.DZDH, b.YHZH, b.YX, b.BZ};
}

Records as_list(const std::optional<khxx::Buyers> &buyers)
{
    Records out;
    for (const khxx::Buyer &b : *buyers)
        out << fields(b);
    return out;
}

Records as_list(const std::optional<imports::bwxml::Document> &doc)
{
    Records out;
    buyers::for_each_bw_record(*doc, [&](const khxx::Buyer &b) { out << fields(b); });
    return out;
}

const Records NO_DATA{{"<no data>"}};

} // namespace

class TstBuyerReaders : public QObject
{
    Q_OBJECT
private slots:
    void hxText_data();
    void hxText();
    void bwXml_data();
    void bwXml();
    void bwXmlFromGbkBytes();
};

// Each row feeds GBK bytes through gbk::decode and read_hx_text; a good line has nine fields cut
// at the separator, and the first eight land in the order of fields(). In the rec line below, the
// ninth field "x" is read but kept nowhere.
void TstBuyerReaders::hxText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Records>("expected");
    const QString rec = "bm1~~北京商贸~~bjsm~~0091~~地址 电话~~银行 123~~a@b.cn~~备注~~x";
    const QStringList beijing{"bm1", "北京商贸", "bjsm", "0091", "地址 电话", "银行 123", "a@b.cn", "备注"};

    // The record ends in CR LF, so the line end is stripped before the line is cut; the ninth
    // field "x" is not in the expected row.
    QTest::newRow("tilde separator, field 9 dropped") << gbk_bytes(rec + "\r\n") << Records{beijing};
    // The separator is fixed by the first line alone: it holds both "~~" and ",", tildes win, so
    // commas from then on are plain field text.
    QTest::newRow("first line with both separators chooses tildes; commas stay in fields")
        << gbk_bytes("1~~甲,乙公司~~jy~~1~~路1号,2号~~行~~m~~b~~\n2~~丙~~b~~2~~d~~h~~m~~b~~")
        << Records{{"1", "甲,乙公司", "jy", "1", "路1号,2号", "行", "m", "b"}, {"2", "丙", "b", "2", "d", "h", "m", "b"}};
    // Commas separate here: the second line's "路1号,2号" splits into two fields, which makes ten, so
    // only lines one and three are records.
    QTest::newRow("comma separator; a comma inside a field shifts the count and the line is passed over")
        << gbk_bytes("1,甲,j,1,d,h,m,b,x\n2,乙,y,2,d,路1号,2号,m,b,x\n3,丙,b,3,d,h,m,b,")
        << Records{{"1", "甲", "j", "1", "d", "h", "m", "b"}, {"3", "丙", "b", "3", "d", "h", "m", "b"}};
    // The first line has no separator, so nothing is chosen and even the well-formed tilde line
    // after it gives no data.
    QTest::newRow("first line without a separator: no data, later tilde lines too")
        << gbk_bytes("客户编码导出\n" + rec) << NO_DATA;
    QTest::newRow("empty file: no data") << QByteArray() << NO_DATA;
    QTest::newRow("only line ends: no data") << QByteArray("\r\n\r\n") << NO_DATA;
    QTest::newRow("comment lines are passed over but the first one chooses the separator")
        << gbk_bytes("//编码~~名称~~简码~~税号~~地址~~银行~~邮箱~~备注~~其他\n" + rec) << Records{beijing};
    QTest::newRow("a line holding // anywhere is passed over although it has nine fields")
        << gbk_bytes(rec + "\n2~~乙~~y~~2~~d~~h~~m~~见 http://x.cn~~\n") << Records{beijing};
    // A trailing "~~" after the eighth field opens an empty ninth, which is valid; "~~~~" opens a
    // tenth as well, so that line is dropped.
    QTest::newRow("eighth field ended by a separator is nine fields; one more is ten")
        << gbk_bytes("1~~甲~~j~~1~~d~~h~~m~~b~~\n2~~乙~~y~~2~~d~~h~~m~~b~~~~\n")
        << Records{{"1", "甲", "j", "1", "d", "h", "m", "b"}};
    QTest::newRow("eight or ten fields: passed over; all passed over is no data")
        << gbk_bytes("1~~甲~~j~~1~~d~~h~~m~~b\n1~~甲~~j~~1~~d~~h~~m~~b~~x~~y") << NO_DATA;
    QTest::newRow("line trimmed at its ends only, blanks inside fields kept")
        << gbk_bytes("  1~~ 甲 ~~j~~1~~d ~~h~~m~~b~~x　\t\n")
        << Records{{"1", " 甲 ", "j", "1", "d ", "h", "m", "b"}};
    // "甲~~~j" is cut at the first pair of tildes it meets, leaving the third tilde at the start of
    // the next field, "~j".
    QTest::newRow("three tildes: the cut falls after the first two")
        << gbk_bytes("1~~甲~~~j~~1~~d~~h~~m~~b~~x") << Records{{"1", "甲", "~j", "1", "d", "h", "m", "b"}};
    QTest::newRow("CR, LF and CRLF all end lines")
        << gbk_bytes("1~~甲~~j~~1~~d~~h~~m~~b~~x\r2~~乙~~y~~2~~d~~h~~m~~b~~x\n3~~丙~~b~~3~~d~~h~~m~~b~~x\r\n")
        << Records{{"1", "甲", "j", "1", "d", "h", "m", "b"},
                   {"2", "乙", "y", "2", "d", "h", "m", "b"},
                   {"3", "丙", "b", "3", "d", "h", "m", "b"}};
    // The undecodable 0xFF byte sits between two GBK runs; decoding drops it, so the name joins up
    // as "北京商贸".
    QTest::newRow("a byte that GBK cannot decode is dropped")
        << gbk_bytes("1~~北京") + "\xff" + gbk_bytes("商贸~~j~~1~~d~~h~~m~~b~~x") << Records{{"1", "北京商贸", "j", "1", "d", "h", "m", "b"}};
    QTest::newRow("an empty name is a record (the insert passes it over)")
        << gbk_bytes("1~~~~j~~1~~d~~h~~m~~b~~x") << Records{{"1", "", "j", "1", "d", "h", "m", "b"}};
}

// The reader returns an empty optional for "no data" and a list, which may be empty, otherwise;
// NO_DATA in the expected column asks for the first.
void TstBuyerReaders::hxText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Records, expected);
    const auto records = buyers::read_hx_text(gbk::decode(bytes));
    // NO_DATA has one field and every record from the readers has eight, so it can only match the
    // sentinel and never a real result.
    if (expected == NO_DATA) {
        QVERIFY(!records.has_value());
        return;
    }
    QVERIFY(records.has_value());
    QCOMPARE(as_list(records), expected);
}

// Row attributes map as BM, MC, JM, NSRSBH to SH, DZ to DZDH and YHZH; the row carries YX and BZ,
// yet the expected record leaves both empty.
void TstBuyerReaders::bwXml_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<Records>("expected");
    const QString row = R"(<Row BM="001" MC="北京商贸" JM="BJSM" NSRSBH="0091" DZ="地址 电话" YHZH="银行 1" YX="x@y" BZ="z"/>)";
    const QStringList beijing{"001", "北京商贸", "BJSM", "0091", "地址 电话", "银行 1", "", ""};

    QTest::newRow("attribute map; YX and BZ always empty")
        << "<Kp><KHXX>" + row + "</KHXX></Kp>" << Records{beijing};
    QTest::newRow("a declaration naming another encoding plays no part")
        << R"(<?xml version="1.0" encoding="UTF-8"?><Kp><Data><KHXX>)" + row + "</KHXX></Data></Kp>"
        << Records{beijing};
    QTest::newRow("document element KHXX is no buyer list: no data") << "<KHXX>" + row + "</KHXX>" << NO_DATA;
    QTest::newRow("KHXX inside a document element KHXX is a list") << "<KHXX><KHXX>" + row + "</KHXX></KHXX>"
                                                                   << Records{beijing};
    QTest::newRow("rows at any depth, lists at any depth, in document order")
        << R"(<a><b><KHXX><g><Row MC="甲"/></g><Row MC="乙"/></KHXX></b><KHXX><Row MC="丙"/></KHXX></a>)"
        << Records{{"", "甲", "", "", "", "", "", ""}, {"", "乙", "", "", "", "", "", ""}, {"", "丙", "", "", "", "", "", ""}};
    // The outer list hands its rows 甲, 乙, 丙 in document order, then the inner list hands 乙 again,
    // giving four records.
    QTest::newRow("a row below two nested lists is read once for each")
        << R"(<a><KHXX><Row MC="甲"/><KHXX><Row MC="乙"/></KHXX><Row MC="丙"/></KHXX></a>)"
        << Records{{"", "甲", "", "", "", "", "", ""},
                   {"", "乙", "", "", "", "", "", ""},
                   {"", "丙", "", "", "", "", "", ""},
                   {"", "乙", "", "", "", "", "", ""}};
    QTest::newRow("row without MC passed over; empty and blank MC read")
        << R"(<a><KHXX><Row BM="1"/><Row MC="" BM="2"/><Row MC="  " BM="3"/></KHXX></a>)"
        << Records{{"2", "", "", "", "", "", "", ""}, {"3", "  ", "", "", "", "", "", ""}};
    QTest::newRow("white space in values: ends kept, tab and line break normalised to blanks")
        << "<a><KHXX><Row MC=\" 甲\t乙 \" DZ=\"路1号\n2楼\"/></KHXX></a>"
        << Records{{"", " 甲 乙 ", "", "", "路1号 2楼", "", "", ""}};
    QTest::newRow("character and predefined entity references resolved")
        << R"(<a><KHXX><Row MC="A&amp;B&#x4E2D;&lt;" JM="&quot;x&apos;"/></KHXX></a>)"
        << Records{{"", "A&B中<", "\"x'", "", "", "", "", ""}};
    QTest::newRow("names differing in case are not recognised")
        << R"(<a><KHXX><row MC="甲"/><Row mc="乙"/></KHXX><khxx><Row MC="丙"/></khxx></a>)" << Records{};
    // Records{} (a list of zero records) differs from NO_DATA: a KHXX list was found but held no
    // Row with MC.
    QTest::newRow("a list without usable rows passes: no records, not no data")
        << "<a><KHXX><Other MC=\"x\"/></KHXX></a>" << Records{};
    QTest::newRow("rows below SPXX only: no data") << R"(<a><SPXX><Row MC="甲" SPFLBM="1"/></SPXX></a>)" << NO_DATA;
    QTest::newRow("namespaces are not processed: a prefixed name is another name")
        << R"(<a xmlns:k="urn:k"><k:KHXX><Row MC="甲"/></k:KHXX></a>)" << NO_DATA;
    QTest::newRow("empty text: not well-formed") << "" << NO_DATA;
    QTest::newRow("plain text: not well-formed") << "1~~北京~~bj" << NO_DATA;
    QTest::newRow("truncated export") << "<a><KHXX>" + row << NO_DATA;
    QTest::newRow("undeclared entity") << R"(<a><KHXX><Row MC="&x;"/></KHXX></a>)" << NO_DATA;
    QTest::newRow("a DOCTYPE is refused before any entity is expanded")
        << R"(<!DOCTYPE a [<!ENTITY x "甲">]><a><KHXX><Row MC="&x;"/></KHXX></a>)" << NO_DATA;
    QTest::newRow("an external entity is never fetched")
        << R"(<!DOCTYPE a [<!ENTITY x SYSTEM "file:///etc/passwd">]><a><KHXX><Row MC="&x;"/></KHXX></a>)"
        << NO_DATA;
}

// The error text comes back through the pointer and is printed only when a read that should
// succeed fails.
void TstBuyerReaders::bwXml()
{
    QFETCH(QString, xml);
    QFETCH(Records, expected);
    QString error;
    const auto records = buyers::read_bw_xml(xml, &error);
    if (expected == NO_DATA) {
        QVERIFY(!records.has_value());
        return;
    }
    QVERIFY2(records.has_value(), qPrintable(error));
    QCOMPARE(as_list(records), expected);
}

void TstBuyerReaders::bwXmlFromGbkBytes()
{
    // A GBK file whose declaration names UTF-8, with a stray byte: decoded as GBK first. The
    // same text written as UTF-8 does not give the names back.
    const QString xml = R"(<?xml version="1.0" encoding="UTF-8"?><Kp><KHXX><Row MC="北京商贸" DZ="路"/></KHXX></Kp>)";
    QByteArray bytes = gbk_bytes(xml);
    // The stray byte goes in just before "DZ", between two attributes; gbk::decode drops it, so
    // the XML stays well-formed.
    bytes.insert(bytes.indexOf("DZ"), '\xff');
    const auto records = buyers::read_bw_xml(gbk::decode(bytes));
    QVERIFY(records.has_value());
    QCOMPARE(as_list(records), (Records{{"", "北京商贸", "", "", "路", "", "", ""}}));

    // The UTF-8 bytes decoded as GBK either fail to parse or give a garbled name; the check
    // accepts both and rules out only the right name.
    const auto fromUtf8 = buyers::read_bw_xml(gbk::decode(xml.toUtf8()));
    QVERIFY(!fromUtf8 || as_list(fromUtf8).value(0).value(1) != "北京商贸");
}

QTEST_GUILESS_MAIN(TstBuyerReaders)
#include "tst_buyer_readers.moc"
