// GBK decoding with the drop rule, line splitting, and reading a file, on bytes written here
// (the GBK bytes come from Python's gbk codec, an independent encoder).
#include "core/errors.h"
#include "platform/text/gbk_reader.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {
// "钢笔", "北京商贸" and the ideographic blank in GBK.
const QByteArray PEN = QByteArray::fromHex("b8d6b1ca");
const QByteArray BEIJING = QByteArray::fromHex("b1b1bea9c9ccc3b3");
const QByteArray IDEO_BLANK = QByteArray::fromHex("a1a1");
} // namespace

class TstGbkReader : public QObject
{
    Q_OBJECT
private slots:
    void decode_data();
    void decode();
    void decodeLongText();
    void lines_data();
    void lines();
    void readFile();
    void readFileInPieces();
};

void TstGbkReader::decode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QByteArray() << "";
    QTest::newRow("ASCII, separators and line ends") << QByteArray("a~~b,c\r\nd\re\n") << "a~~b,c\r\nd\re\n";
    QTest::newRow("Chinese") << PEN + "~~" + BEIJING << "钢笔~~北京商贸";
    QTest::newRow("ideographic blank") << IDEO_BLANK + PEN << "　钢笔";
    QTest::newRow("stray lead byte before an ASCII byte: only the lead byte goes")
        << QByteArray("A\x81 B") << "A B";
    QTest::newRow("stray lead byte before a line end") << PEN + "\x81\n" + PEN << "钢笔\n钢笔";
    QTest::newRow("0xFF dropped; 0x80 is the euro sign of Qt's GBK codec") << QByteArray("x\xff\x80y") << "x\u20acy";
    QTest::newRow("lead byte at the end dropped") << PEN + "\xb8" << "钢笔";
    QTest::newRow("pair with a trail byte 0x7F") << QByteArray("\xb8\x7f") << "\x7f";
    QTest::newRow("UTF-8 bytes are read as GBK") << QByteArray::fromHex("e992a2e7ac94") << "\u95bd\u3222\u746a";
}

void TstGbkReader::decode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(gbk::decode(bytes), text);
}

void TstGbkReader::decodeLongText()
{
    // A large mixed text decodes to exactly the characters written.
    QByteArray bytes;
    QString expected;
    for (int i = 0; i < 20000; ++i) {
        bytes += PEN + QByteArray::number(i) + "~~" + BEIJING + "\r\n";
        expected += QStringLiteral("钢笔%1~~北京商贸\r\n").arg(i);
    }
    QCOMPARE(gbk::decode(bytes), expected);
}

void TstGbkReader::lines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("empty text: no line") << "" << QStringList();
    QTest::newRow("no line end") << "a" << QStringList{"a"};
    QTest::newRow("LF") << "a\nb" << QStringList{"a", "b"};
    QTest::newRow("CRLF") << "a\r\nb\r\n" << QStringList{"a", "b"};
    QTest::newRow("lone CR") << "a\rb\r" << QStringList{"a", "b"};
    QTest::newRow("mixed, blank lines kept") << "a\r\n\rb\n\nc" << QStringList{"a", "", "b", "", "c"};
    QTest::newRow("LF CR is two line ends") << "a\n\rb" << QStringList{"a", "", "b"};
    QTest::newRow("blanks are not trimmed") << " a \n\t" << QStringList{" a ", "\t"};
    QTest::newRow("only a line end") << "\r\n" << QStringList{""};
}

void TstGbkReader::lines()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    QCOMPARE(gbk::lines(text), expected);
}

void TstGbkReader::readFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("export.txt");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(PEN + "\x81," + BEIJING + "\r\n");
    f.close();
    QCOMPARE(gbk::read_file(path), QString("钢笔,北京商贸\r\n"));
    try {
        gbk::read_file(dir.filePath("missing.txt"));
        QFAIL("a missing file should fail");
    } catch (const AppError &e) {
        QVERIFY2(e.message().contains("missing.txt"), qPrintable(e.message()));
    }
    QVERIFY_EXCEPTION_THROWN(gbk::read_file(dir.path()), AppError);
}

// A file is read in pieces: pairs, stray lead bytes and 0x80 cut by the seams between pieces
// decode as in one piece, also a lead byte that ends the file. Every unit is two bytes long, so
// with the prefix of one byte or none each seam falls inside a unit in one of the two files.
void TstGbkReader::readFileInPieces()
{
    QRandomGenerator rng(20240611);
    const QByteArray units[] = {PEN, BEIJING, IDEO_BLANK, "ab", "\r\n", "\x81" "a", "\x80" "a", "\xff~", "\xb8\x7f"};
    QTemporaryDir dir;
    for (const QByteArray prefix : {QByteArray(), QByteArray("a")}) {
        QByteArray bytes = prefix;
        while (bytes.size() < 300000)
            bytes += units[rng.bounded(int(std::size(units)))];
        bytes += "\xb8";
        const QString path = dir.filePath("export.txt");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        QCOMPARE(gbk::read_file(path), gbk::decode(bytes));
    }
}

QTEST_GUILESS_MAIN(TstGbkReader)
#include "tst_gbk_reader.moc"
