// Reading workbooks made by independent programs (openpyxl, xlwt, and openpyxl files with
// parts rewritten by hand; xls files put together record by record where no program writes what
// is read: cached formula results, split texts, damaged sector chains), and the errors for files
// that are no readable workbook.

#include "core/errors.h"
#include "fixtures.h"
#include "platform/workbook/sheet_data.h"
#include "platform/workbook/source.h"
#include "platform/workbook/workbook.h"
#include "platform/workbook/xls_dump.h"
#include "platform/workbook/xls_source.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <random>
#include <functional>
#include <thread>

using wb::CellValue;

// Registering CellValue and its Kind lets them be data columns of the data functions below.
Q_DECLARE_METATYPE(wb::CellValue)
Q_DECLARE_METATYPE(wb::CellValue::Kind)

namespace {

// "B12" -> (12, 2)
QPair<int, int> ref(const QString &a1)
{
    // Letters add up in base 26 with A as 1 and digits give the row: "AY51" gives col 1*26+25 = 51
    // and row 51. With no digits, toInt() gives row 0.
    int col = 0, i = 0;
    while (i < a1.size() && a1[i].isLetter())
        col = col * 26 + (a1[i++].unicode() - 'A' + 1);
    return {a1.mid(i).toInt(), col};
}

// The 20,000 CJK characters of the long-text xls fixtures.
QString long_text()
{
    // Since 7 and 20000 share no factor, (i*7) % 20000 takes every value 0..19999 once, so each
    // code point from 0x4E00 to 0x9C1F appears once, in a scrambled order: i=1 gives 0x4E07, and
    // i=2858 gives 0x4E06.
    QString s;
    for (int i = 0; i < 20000; ++i)
        s += QChar(0x4E00 + (i * 7) % 20000);
    return s;
}

// Output of the xls reading program (xls_dump.h), put together record by record and field by
// field, so that any of it can be left out, cut short or wrong.
class Dump
{
public:
    // Every dump starts with the program's header, so a test leaves it out by using raw() or
    // slicing the bytes.
    Dump() : m_out(wb::xlsdump::HEADER) {}

    Dump &raw(const QByteArray &b) { m_out += b; return *this; }
    Dump &u8(uint8_t v) { return little(v, 1); }
    Dump &u16(uint16_t v) { return little(v, 2); }
    Dump &u32(uint32_t v) { return little(v, 4); }
    // Casting to unsigned writes a negative detail as its two's complement bytes.
    Dump &i64(int64_t v) { return little(uint64_t(v), 8); }
    // A count of UTF-16 code units and the units.
    Dump &counted(const QString &text)
    {
        // The count is of UTF-16 units, not bytes, and the units are copied in the host's byte
        // order. On a little-endian host "ab" becomes 02 00 00 00 61 00 62 00.
        return u32(uint32_t(text.size())).raw(QByteArray(reinterpret_cast<const char *>(text.utf16()), 2 * text.size()));
    }

    // Each record starts with its kind byte from wb::xlsdump, then its fields.
    Dump &name(const QString &text) { return u8(wb::xlsdump::KindName).counted(text); }
    Dump &measure(uint32_t cells, uint32_t texts) { return u8(wb::xlsdump::KindMeasure).u32(cells).u32(texts); }
    Dump &range(uint32_t rows, uint32_t cols) { return u8(wb::xlsdump::KindRange).u32(rows).u32(cols); }
    Dump &text(const QString &text) { return u8(wb::xlsdump::KindText).counted(text); }
    // The kind, row and column of a cell record; its value is to follow.
    Dump &cell(char kind, uint32_t row, uint16_t col) { return u8(uint8_t(kind)).u32(row).u16(col); }
    Dump &number(uint32_t row, uint16_t col, double v)
    {
        // memcpy carries the double's bits as they are, so NaN, infinities and -0.0 can be written
        // as well as ordinary numbers. A number record is 1+4+2+8 = 15 bytes.
        uint64_t bits;
        std::memcpy(&bits, &v, sizeof v);
        return cell(wb::xlsdump::KindNumber, row, col).little(bits, 8);
    }
    Dump &end() { return u8(wb::xlsdump::KindEnd); }
    // A failure record is the kind, a u32 reason and a one-byte detail count, followed by each
    // detail as eight bytes. With no details it is six bytes long.
    Dump &failed(uint32_t why, const std::vector<int64_t> &details = {})
    {
        u8(wb::xlsdump::KindFailed).u32(why).u8(uint8_t(details.size()));
        for (int64_t d : details)
            i64(d);
        return *this;
    }
    // The conversion lets a Dump stand wherever a QByteArray is wanted: in a data row, in XlsRun,
    // or as the argument of the ended22 helper below.
    operator QByteArray() const { return m_out; }

private:
    // Bytes go out low first: u16(0x0102) appends 02 01, and char() keeps only the low eight bits
    // of each shift.
    Dump &little(uint64_t v, int bytes)
    {
        for (int i = 0; i < bytes; ++i)
            m_out += char(v >> (8 * i));
        return *this;
    }
    QByteArray m_out;
};

} // namespace

// Fixtures are made once in initTestCase into m_dir and shared by every slot. Slots that feed
// bytes straight to the xls output parsers need no file at all.
class TstWorkbookRead : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cellText_data();
    void cellText();
    void cellValues_data();
    void cellValues();
    void xlsxValuesUsedRange();
    void handMadePartsUsedRange();
    void otherSpellingsOfTheSheet();
    void firstWorksheetOrder();
    void emptySheetUsedRangeIsA1();
    void legacyXlsUsedRange_data();
    void legacyXlsUsedRange();
    void contentDecidesKind();
    void badFiles_data();
    void badFiles();
    void closedWorkbookRefuses();
    void largePartsReadInPieces();
    void cellShapesReadAlike();
    void textsLongerThanTheWindow();
    void refusedCellsReadAlike_data();
    void refusedCellsReadAlike();
    void sheetBesideItsSharedStrings_data();
    void sheetBesideItsSharedStrings();
    void workbookLeftWhileItsSharedStringsAreRead();
    void readsInWorkerThreads();
    void lookupsAcrossGaps();
    void xlsInThreadWithoutEventLoop();
    void xlsProgramOutput_data();
    void xlsProgramOutput();
    void xlsProgramTexts();
    void xlsProgramMeasure_data();
    void xlsProgramMeasure();
    void xlsNumbersBitForBit();
    void xlsWorksheetsInAnyOrder();
    void xlsMemoryBound();

private:
    // This only builds a path; names such as missing.xlsx point at files that no script makes.
    QString fixture(const QString &name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

// The fixture scripts and the copy run in this order before any slot. A failing QVERIFY here stops
// the whole run, since QtTest runs no test function after initTestCase fails.
void TstWorkbookRead::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const PyResult r = run_python(QStringLiteral(TEST_SOURCE_DIR "/make_fixtures.py"), {m_dir.path()});
    QVERIFY2(r.ok, qPrintable(r.err));
    // An xlwt workbook with 6 bytes changed in its compound file header.
    QVERIFY(QFile::copy(QStringLiteral(TEST_SOURCE_DIR "/damaged.xls"), fixture("damaged.xls")));
    const PyResult x = run_python(QStringLiteral(TEST_SOURCE_DIR "/make_xls_fixtures.py"), {m_dir.path()});
    QVERIFY2(x.ok, qPrintable(x.err));
}

// Expected texts take the form of Python's str(): "3.0" for a whole number, exponents as "1e-05"
// and "1.5e+16", and "None" for an empty cell.
void TstWorkbookRead::cellText_data()
{
    QTest::addColumn<CellValue>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << CellValue() << "None";
    QTest::newRow("whole number") << CellValue::fromNumber(3) << "3.0";
    QTest::newRow("negative whole") << CellValue::fromNumber(-12) << "-12.0";
    QTest::newRow("0.1") << CellValue::fromNumber(0.1) << "0.1";
    QTest::newRow("small") << CellValue::fromNumber(1e-05) << "1e-05";
    QTest::newRow("large") << CellValue::fromNumber(1.5e16) << "1.5e+16";
    QTest::newRow("text untrimmed") << CellValue::fromText(" 3 ") << " 3 ";
    QTest::newRow("empty text") << CellValue::fromText("") << "";
    // A date and a boolean carry their text beside the number, and cell_text() is expected to give
    // that text.
    QTest::newRow("date") << CellValue{CellValue::Date, 45356, "2024-03-05 00:00:00"} << "2024-03-05 00:00:00";
    QTest::newRow("boolean") << CellValue{CellValue::Boolean, 1, "True"} << "True";
}

void TstWorkbookRead::cellText()
{
    QFETCH(CellValue, value);
    QFETCH(QString, expected);
    QCOMPARE(wb::cell_text(value), expected);
}

void TstWorkbookRead::cellValues_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<CellValue::Kind>("kind");
    QTest::addColumn<QString>("text");
    // One-letter aliases keep the long row lists below readable.
    const auto T = CellValue::Text, N = CellValue::Number, D = CellValue::Date, B = CellValue::Boolean,
               E = CellValue::Error, X = CellValue::Empty;

    // Written by openpyxl.
    QString file = "values.xlsx";
    QTest::addRow("%s: %s", qPrintable(file), "text") << file << "A1" << T << "货物或劳务名称";
    QTest::addRow("%s: %s", qPrintable(file), "text with blanks") << file << "B1" << T << "  空 格 ";
    // A text cell holding "None" reads the same as an empty one; only the kind column tells them
    // apart.
    QTest::addRow("%s: %s", qPrintable(file), "text None") << file << "C1" << T << "None";
    QTest::addRow("%s: %s", qPrintable(file), "3") << file << "A2" << N << "3.0";
    QTest::addRow("%s: %s", qPrintable(file), "-12") << file << "B2" << N << "-12.0";
    QTest::addRow("%s: %s", qPrintable(file), "2.5") << file << "C2" << N << "2.5";
    QTest::addRow("%s: %s", qPrintable(file), "0.1") << file << "D2" << N << "0.1";
    QTest::addRow("%s: %s", qPrintable(file), "19.99") << file << "E2" << N << "19.99";
    QTest::addRow("%s: %s", qPrintable(file), "0.0001") << file << "F2" << N << "0.0001";
    QTest::addRow("%s: %s", qPrintable(file), "1e-05") << file << "G2" << N << "1e-05";
    QTest::addRow("%s: %s", qPrintable(file), "1e16") << file << "H2" << N << "1e+16";
    QTest::addRow("%s: %s", qPrintable(file), "1.5e16") << file << "I2" << N << "1.5e+16";
    // The xls row at C3 has the same label but expects different last digits, so each row pins
    // down the exact double its own file holds.
    QTest::addRow("%s: %s", qPrintable(file), "18 digits") << file << "J2" << N << "1.234567890123457e+17";
    QTest::addRow("%s: %s", qPrintable(file), "zero") << file << "K2" << N << "0.0";
    QTest::addRow("%s: %s", qPrintable(file), "-0.5") << file << "L2" << N << "-0.5";
    QTest::addRow("%s: %s", qPrintable(file), "datetime") << file << "A3" << D << "2024-03-05 13:04:05";
    QTest::addRow("%s: %s", qPrintable(file), "date") << file << "B3" << D << "2024-03-05 00:00:00";
    QTest::addRow("%s: %s", qPrintable(file), "true") << file << "C3" << B << "True";
    QTest::addRow("%s: %s", qPrintable(file), "false") << file << "D3" << B << "False";
    QTest::addRow("%s: %s", qPrintable(file), "error div0") << file << "E3" << E << "#DIV/0!";
    QTest::addRow("%s: %s", qPrintable(file), "error n/a") << file << "F3" << E << "#N/A";
    QTest::addRow("%s: %s", qPrintable(file), "custom date format") << file << "G3" << D << "2024-03-05 12:00:00";
    QTest::addRow("%s: %s", qPrintable(file), "number format 0.00_") << file << "H3" << N << "12.5";
    // Nineteen digits written as text stay text and are not turned into a number that would lose
    // digits.
    QTest::addRow("%s: %s", qPrintable(file), "19-digit code as text") << file << "I3" << T << "1010101010000000000";
    QTest::addRow("%s: %s", qPrintable(file), "empty row in range") << file << "A4" << X << "None";
    QTest::addRow("%s: %s", qPrintable(file), "gap in row") << file << "B5" << X << "None";
    QTest::addRow("%s: %s", qPrintable(file), "after gap") << file << "C5" << T << "y";
    // A formula with no cached result reads Empty, not as its formula.
    QTest::addRow("%s: %s", qPrintable(file), "formula without cached value") << file << "A6" << X << "None";
    // K20 holds only a style: it reads Empty here, yet it still counts toward the used range
    // checked in xlsxValuesUsedRange.
    QTest::addRow("%s: %s", qPrintable(file), "style only") << file << "K20" << X << "None";
    // A cell far outside the used range reads Empty instead of failing.
    QTest::addRow("%s: %s", qPrintable(file), "outside used range") << file << "Z100" << X << "None";

    // openpyxl files with parts written by hand.
    file = "special.xlsx";
    QTest::addRow("%s: %s", qPrintable(file), "shared plain") << file << "A1" << T << "plain";
    QTest::addRow("%s: %s", qPrintable(file), "rich runs joined") << file << "B1" << T << "红色 ";
    QTest::addRow("%s: %s", qPrintable(file), "phonetic run left out") << file << "C1" << T << "東京";
    // One escape becomes a carriage return, while the literal text "_x0041_" comes back as it
    // stands and not as a letter.
    QTest::addRow("%s: %s", qPrintable(file), "_xHHHH_ escapes") << file << "D1" << T << "a\rb_x0041_";
    QTest::addRow("%s: %s", qPrintable(file), "preserved blanks") << file << "E1" << T << "  lead and trail  ";
    QTest::addRow("%s: %s", qPrintable(file), "row without r, inline") << file << "A2" << T << "内联";
    QTest::addRow("%s: %s", qPrintable(file), "inline rich, phonetic out") << file << "B2" << T << "甲乙";
    QTest::addRow("%s: %s", qPrintable(file), "cell without r") << file << "C2" << N << "7.0";
    QTest::addRow("%s: %s", qPrintable(file), "formula cached number") << file << "A4" << N << "3.0";
    QTest::addRow("%s: %s", qPrintable(file), "formula cached text") << file << "B4" << T << "ab";
    // A formula's cached empty text stays of kind Text, unlike F4, which has no cache at all.
    QTest::addRow("%s: %s", qPrintable(file), "formula empty text") << file << "C4" << T << "";
    QTest::addRow("%s: %s", qPrintable(file), "formula boolean") << file << "D4" << B << "True";
    QTest::addRow("%s: %s", qPrintable(file), "formula error") << file << "E4" << E << "#DIV/0!";
    QTest::addRow("%s: %s", qPrintable(file), "formula without cache") << file << "F4" << X << "None";
    QTest::addRow("%s: %s", qPrintable(file), "t=d date") << file << "A5" << D << "2024-03-05 13:04:05";
    QTest::addRow("%s: %s", qPrintable(file), "cell without r after C5") << file << "D5" << N << "2.5";
    QTest::addRow("%s: %s", qPrintable(file), "style only far down") << file << "F40" << X << "None";

    // Formulas of every value type that were never calculated read empty; a formula's empty
    // text stays a text.
    file = "formulas.xlsx";
    // A1 through H1 all read Empty even though each formula has another result type; I1 keeps its
    // empty text as Text.
    for (const char *cell : {"A1", "B1", "C1", "D1", "E1", "F1", "G1", "H1"})
        QTest::addRow("%s: %s", qPrintable(file), cell) << file << cell << X << "None";
    QTest::addRow("%s: %s", qPrintable(file), "I1 empty text") << file << "I1" << T << "";
    QTest::addRow("%s: %s", qPrintable(file), "A2 after them") << file << "A2" << T << "plain";

    // Every entry in zip64 form, deflated and stored, in each form that writers use (see
    // zip64_forms.py): sizes and the local header's offset in the central zip64 field alone or
    // together (also with the disk), local headers with and without a zip64 field, data
    // descriptors with 8-byte sizes and with 4-byte ones, signed and bare; python's own
    // force_zip64 form.
    for (const QString zip64 :
         {"zip64.xlsx", "zip64_stored.xlsx", "zip64_python.xlsx", "zip64_offset.xlsx", "zip64_sizes.xlsx",
          "zip64_size_only.xlsx", "zip64_csize_only.xlsx", "zip64_all.xlsx", "zip64_all_disk.xlsx",
          "zip64_all_local64.xlsx", "zip64_offset_local64.xlsx", "zip64_descriptor64.xlsx",
          "zip64_descriptor_signed.xlsx", "zip64_descriptor_bare.xlsx"}) {
        // Each zip64 form must give the same three cells as the others, so a form misread anywhere
        // in the archive shows up as a wrong title, name or price.
        QTest::addRow("%s: %s", qPrintable(zip64), "title") << zip64 << "A1" << T << "货物或劳务名称";
        QTest::addRow("%s: %s", qPrintable(zip64), "name") << zip64 << "A2" << T << "钢笔";
        QTest::addRow("%s: %s", qPrintable(zip64), "price") << zip64 << "B2" << N << "3.0";
    }

    // Written by xlwt.
    file = "legacy.xls";
    QTest::addRow("%s: %s", qPrintable(file), "text") << file << "A1" << T << "货物或劳务名称";
    QTest::addRow("%s: %s", qPrintable(file), "text with blank") << file << "A2" << T << "钢管 ";
    // xlwt stores a whole number as a double; it reads as Number "3.0", as in xlsx.
    QTest::addRow("%s: %s", qPrintable(file), "integer as double") << file << "B2" << N << "3.0";
    QTest::addRow("%s: %s", qPrintable(file), "2.5") << file << "C2" << N << "2.5";
    QTest::addRow("%s: %s", qPrintable(file), "1e16") << file << "D2" << N << "1e+16";
    QTest::addRow("%s: %s", qPrintable(file), "0.0001") << file << "E2" << N << "0.0001";
    QTest::addRow("%s: %s", qPrintable(file), "datetime") << file << "A3" << D << "2024-03-05 13:04:05";
    QTest::addRow("%s: %s", qPrintable(file), "date") << file << "B3" << D << "2024-03-05 00:00:00";
    QTest::addRow("%s: %s", qPrintable(file), "18 digits") << file << "C3" << N << "1.2345678901234568e+17";
    QTest::addRow("%s: %s", qPrintable(file), "style only") << file << "G12" << X << "None";
    QTest::addRow("%s: %s", qPrintable(file), "empty inside") << file << "F5" << X << "None";

    // Put together record by record: every cell record kind and formula result kind.
    file = "formulas.xls";
    // split is 302 characters, two CJK ones and then 300 ASCII letters; cjk is the
    // 20,000-character text from long_text().
    const QString split = "钢管" + QString(300, 'M'), cjk = long_text();
    QTest::addRow("%s: %s", qPrintable(file), "formula number") << file << "A1" << N << "3.5";
    QTest::addRow("%s: %s", qPrintable(file), "formula text (STRING record)") << file << "B1" << T << "钢管";
    QTest::addRow("%s: %s", qPrintable(file), "formula true") << file << "C1" << B << "True";
    QTest::addRow("%s: %s", qPrintable(file), "formula error") << file << "D1" << E << "#DIV/0!";
    QTest::addRow("%s: %s", qPrintable(file), "formula empty text") << file << "E1" << T << "";
    QTest::addRow("%s: %s", qPrintable(file), "formula in a date format") << file << "F1" << D << "2024-03-05 12:00:00";
    QTest::addRow("%s: %s", qPrintable(file), "shared formula, text after SHRFMLA") << file << "G1" << T << "共享";
    QTest::addRow("%s: %s", qPrintable(file), "formula false") << file << "H1" << B << "False";
    QTest::addRow("%s: %s", qPrintable(file), "formula #N/A") << file << "I1" << E << "#N/A";
    QTest::addRow("%s: %s", qPrintable(file), "formula in a number format") << file << "J1" << N << "12.5";
    QTest::addRow("%s: %s", qPrintable(file), "RK integer") << file << "A2" << N << "3.0";
    QTest::addRow("%s: %s", qPrintable(file), "RK integer / 100") << file << "B2" << N << "1.25";
    QTest::addRow("%s: %s", qPrintable(file), "RK double") << file << "C2" << N << "2.5";
    QTest::addRow("%s: %s", qPrintable(file), "MULRK negative") << file << "D2" << N << "-7.0";
    QTest::addRow("%s: %s", qPrintable(file), "MULRK date") << file << "E2" << D << "2024-03-05 00:00:00";
    QTest::addRow("%s: %s", qPrintable(file), "MULRK / 100") << file << "F2" << N << "19.99";
    QTest::addRow("%s: %s", qPrintable(file), "NUMBER") << file << "G2" << N << "0.1";
    QTest::addRow("%s: %s", qPrintable(file), "date format of its own") << file << "H2" << D << "2024-03-05 06:00:00";
    QTest::addRow("%s: %s", qPrintable(file), "1e16") << file << "I2" << N << "1e+16";
    // A cell whose record comes out of row order still lands in its own place.
    QTest::addRow("%s: %s", qPrintable(file), "cell out of row order") << file << "J2" << N << "99.0";
    QTest::addRow("%s: %s", qPrintable(file), "text over CONTINUE, width changes") << file << "A3" << T << split;
    QTest::addRow("%s: %s", qPrintable(file), "rich text runs") << file << "B3" << T << "红色粗体";
    QTest::addRow("%s: %s", qPrintable(file), "phonetic runs") << file << "C3" << T << "東京";
    QTest::addRow("%s: %s", qPrintable(file), "LABEL untrimmed") << file << "D3" << T << "直接文本 ";
    QTest::addRow("%s: %s", qPrintable(file), "BOOLERR true") << file << "E3" << B << "True";
    QTest::addRow("%s: %s", qPrintable(file), "BOOLERR error") << file << "F3" << E << "#REF!";
    // When two records name the same cell, the later one's value is kept.
    QTest::addRow("%s: %s", qPrintable(file), "a cell twice: the later record") << file << "G3" << N << "2.0";
    QTest::addRow("%s: %s", qPrintable(file), "20,000 characters shared") << file << "A4" << T << cjk;
    QTest::addRow("%s: %s", qPrintable(file), "20,000 characters of a formula") << file << "B4" << T << cjk;
    QTest::addRow("%s: %s", qPrintable(file), "blank with a style") << file << "H10" << X << "None";
    // AY51 lies inside the sheet's stream, in the embedded chart's records, and must not be read
    // as a sheet cell; ref("AY51") gives (51, 51).
    QTest::addRow("%s: %s", qPrintable(file), "cell of an embedded chart") << file << "AY51" << X << "None";
    file = "split.xls";  // the shared strings cut into parts of 37 bytes
    QTest::addRow("%s: %s", qPrintable(file), "text") << file << "A1" << T << split;
    QTest::addRow("%s: %s", qPrintable(file), "rich") << file << "B1" << T << "红色粗体";
    QTest::addRow("%s: %s", qPrintable(file), "phonetic") << file << "C1" << T << "東京";
    QTest::addRow("%s: %s", qPrintable(file), "after them") << file << "D1" << T << "plain";
    QTest::addRow("%s: %s", qPrintable(file), "long") << file << "E1" << T << cjk;
    file = "mini.xls";  // in the mini stream
    QTest::addRow("%s: %s", qPrintable(file), "formula text") << file << "A1" << T << "迷你";
    QTest::addRow("%s: %s", qPrintable(file), "number") << file << "B1" << N << "2.0";
    file = "date1904.xls";
    // Under the 1904 date system, serial 0 is 1904-01-01 and 1.5 is noon of the next day.
    QTest::addRow("%s: %s", qPrintable(file), "day 0") << file << "A1" << D << "1904-01-01 00:00:00";
    QTest::addRow("%s: %s", qPrintable(file), "day 1.5") << file << "B1" << D << "1904-01-02 12:00:00";
    file = "excel95.xls";  // code page 936
    QTest::addRow("%s: %s", qPrintable(file), "text") << file << "A1" << T << "钢管";
    QTest::addRow("%s: %s", qPrintable(file), "number") << file << "B1" << N << "2.5";
    QTest::addRow("%s: %s", qPrintable(file), "formula text") << file << "C1" << T << "公式文本";
    QTest::addRow("%s: %s", qPrintable(file), "date format of its own") << file << "A2" << D << "2024-03-05 00:00:00";
    file = "excel95_big5.xls";  // code page 950, whose codec goes by its Windows name
    QTest::addRow("%s: %s", qPrintable(file), "text") << file << "A1" << T << "鋼管";
    QTest::addRow("%s: %s", qPrintable(file), "formula text") << file << "B1" << T << "公式文字";

    // Long texts as xlwt writes them.
    for (const auto &[name, text] : {std::pair<QString, QString>{"long_ascii.xls", QString("abcdefghij").repeated(2000)},
                                     {"long_cjk.xls", cjk}}) {
        QTest::addRow("%s: %s", qPrintable(name), "20,000 characters") << name << "A1" << T << text;
        QTest::addRow("%s: %s", qPrintable(name), "9,000 characters") << name << "A2" << T << text.left(9000);
        QTest::addRow("%s: %s", qPrintable(name), "after them") << name << "B1" << T << "后";
    }
}

// Reads through Application, as the program does, always the first worksheet; ref() turns the cell
// name into row and column.
void TstWorkbookRead::cellValues()
{
    QFETCH(QString, file);
    QFETCH(QString, cell);
    QFETCH(CellValue::Kind, kind);
    QFETCH(QString, text);
    wb::Application app;
    const wb::Worksheet &sht = app.open(fixture(file)).worksheets(1);
    const auto [row, col] = ref(cell);
    QCOMPARE(sht.cells(row, col).kind, kind);
    QCOMPARE(sht.cell_text(row, col), text);
}

// The used range is 20 rows by 12 columns: L2 is column 12, and K20 (style only) gives row 20.
void TstWorkbookRead::xlsxValuesUsedRange()
{
    auto book = wb::open_workbook(fixture("values.xlsx"));
    QCOMPARE(book->worksheet_names(), QStringList({"清单", "第二页"}));
    QCOMPARE(book->worksheets(1).name(), QStringLiteral("清单"));
    const wb::UsedRange r = book->worksheets(1).used_range();
    // L2 is the last column with a value; K20 holds only a fill and still counts.
    QCOMPARE(r.row(), 1);
    QCOMPARE(r.column(), 1);
    QCOMPARE(r.last_row(), 20);
    QCOMPARE(r.last_column(), 12);
    QCOMPARE(r.rows_count(), 20);
    QCOMPARE(book->worksheets(QStringLiteral("第二页")).cell_text(1, 1), QStringLiteral("second"));
}

// The used range is taken from the cell records, not from the <dimension> element. In
// formulas.xlsx the eight uncached formulas and I1 reach column 9.
void TstWorkbookRead::handMadePartsUsedRange()
{
    // The sheet's <dimension> claims A1:B2; the cell records reach F40.
    auto book = wb::open_workbook(fixture("special.xlsx"));
    const wb::UsedRange r = book->worksheets(1).used_range();
    QCOMPARE(r.last_row(), 40);
    QCOMPARE(r.last_column(), 6);
    // Formulas without a cached value are cells of the used range all the same.
    auto formulas = wb::open_workbook(fixture("formulas.xlsx"));
    QCOMPARE(formulas->worksheets(1).used_range().last_column(), 9);
}

// Prefixed element names read as plain ones, and the escaped & and < come back as the characters.
void TstWorkbookRead::otherSpellingsOfTheSheet()
{
    auto book = wb::open_workbook(fixture("prefixed.xlsx"));
    const wb::Worksheet &sht = book->worksheets(1);
    QCOMPARE(sht.cell_text(1, 1), QStringLiteral("钢管 & <M6>"));
    QCOMPARE(sht.cell_text(1, 2), QStringLiteral("<raw & text>"));
    QCOMPARE(sht.cells(1, 3).kind, CellValue::Number);
    QCOMPARE(sht.cell_text(1, 3), QStringLiteral("42.0"));
    QCOMPARE(sht.used_range().last_column(), 3);
}

// The chart sheet is left out of the names, while the hidden sheet stays in and is first. An index
// past three and the chart sheet's name both raise AppError.
void TstWorkbookRead::firstWorksheetOrder()
{
    // Tab order: chart sheet 图表, hidden worksheet 隐藏, worksheet 可见 (the active one), 空白.
    auto book = wb::open_workbook(fixture("order.xlsx"));
    QCOMPARE(book->worksheet_names(), QStringList({"隐藏", "可见", "空白"}));
    QCOMPARE(book->worksheets(1).name(), QStringLiteral("隐藏"));
    QCOMPARE(book->worksheets(1).cell_text(1, 1), QStringLiteral("hidden first"));
    QCOMPARE(book->worksheets(QStringLiteral("可见")).cell_text(1, 1), QStringLiteral("visible"));
    // The message names the file, so a user can tell which workbook lacked the sheet.
    try {
        book->worksheets(4);
        QFAIL("a fourth worksheet was given");
    } catch (const AppError &e) {
        QVERIFY2(e.message().contains("order.xlsx"), qPrintable(e.message()));
    }
    QVERIFY_EXCEPTION_THROWN(book->worksheets(QStringLiteral("图表")), AppError);
}

// A sheet with no cells still reports A1:A1, and A1 reads "None".
void TstWorkbookRead::emptySheetUsedRangeIsA1()
{
    auto book = wb::open_workbook(fixture("order.xlsx"));
    const wb::UsedRange r = book->worksheets(QStringLiteral("空白")).used_range();
    QCOMPARE(QList<int>({r.row(), r.column(), r.last_row(), r.last_column()}), QList<int>({1, 1, 1, 1}));
    QCOMPARE(book->worksheets(QStringLiteral("空白")).cell_text(1, 1), QStringLiteral("None"));
}

void TstWorkbookRead::legacyXlsUsedRange_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("lastRow");
    QTest::addColumn<int>("lastColumn");
    QTest::addColumn<QString>("secondA1");
    QTest::newRow("xlwt") << "legacy.xls" << QStringList({"清单", "第二页"}) << 12 << 7 << "second";
    // A chart sheet first, then the worksheet with the cells, then a hidden worksheet. The
    // dimension record claims A1 alone; the cells reach column J and the styled blank in row 10.
    // The chart embedded in the sheet holds a cell at AY51 that is none of the sheet's.
    QTest::newRow("record by record") << "formulas.xls" << QStringList({"公式", "隐藏"}) << 10 << 10 << "1.0";
}

void TstWorkbookRead::legacyXlsUsedRange()
{
    QFETCH(QString, file);
    QFETCH(QStringList, names);
    QFETCH(int, lastRow);
    QFETCH(int, lastColumn);
    QFETCH(QString, secondA1);
    auto book = wb::open_workbook(fixture(file));
    QCOMPARE(book->worksheet_names(), names);
    const wb::UsedRange r = book->worksheets(1).used_range();
    QCOMPARE(r.last_row(), lastRow);
    QCOMPARE(r.last_column(), lastColumn);
    QCOMPARE(book->worksheets(2).cell_text(1, 1), secondA1);
}

// legacy.xls holds 3.0 at B2 and values.xlsx holds 3.0 at A2 (see cellValues_data), so each copy
// is read by its content, whatever its extension.
void TstWorkbookRead::contentDecidesKind()
{
    // An xls named .xlsx and an xlsx named .xls are read by what they hold.
    QTemporaryDir dir;
    QVERIFY(QFile::copy(fixture("legacy.xls"), dir.filePath("swapped.xlsx")));
    QVERIFY(QFile::copy(fixture("values.xlsx"), dir.filePath("swapped.xls")));
    QCOMPARE(wb::open_workbook(dir.filePath("swapped.xlsx"))->worksheets(1).cell_text(2, 2), QStringLiteral("3.0"));
    QCOMPARE(wb::open_workbook(dir.filePath("swapped.xls"))->worksheets(1).cell_text(2, 1), QStringLiteral("3.0"));
}

// Each message piece must appear in the error, together with the file's name, which badFiles
// checks.
void TstWorkbookRead::badFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing") << "missing.xlsx" << "文件不存在";
    QTest::newRow("text file") << "text.xlsx" << "不是Excel工作簿";
    QTest::newRow("empty file") << "empty.xlsx" << "不是Excel工作簿";
    QTest::newRow("zip without workbook") << "plain.zip" << "不是Excel工作簿";
    QTest::newRow("corrupt archive") << "corrupt.xlsx" << "已损坏";
    QTest::newRow("corrupt xls") << "corrupt.xls" << "已损坏";
    QTest::newRow("xls that crashes the xls library") << "damaged.xls" << "Excel工作簿已损坏";
    QTest::newRow("truncated sheet part") << "truncated.xlsx" << "内容不完整";
    QTest::newRow("document type declaration") << "dtd.xlsx" << "文档类型声明";
    QTest::newRow("tags closed out of order") << "mismatched.xlsx" << "不是有效的XML";
    QTest::newRow("zip bomb") << "bomb.xlsx" << "超出大小限制";
    QTest::newRow("texts beyond the memory bound") << "hostile_texts.xlsx" << "sharedStrings.xml 超出大小限制";
    QTest::newRow("lying zip sizes") << "lying_size.xlsx" << "已损坏";
    // For the xls sector chain faults, the whole message is the file name followed by the damage
    // note in brackets.
    const QString damaged = "%1（xls 文件结构损坏）";
    QTest::newRow("xls: looping sector chain") << "loop.xls" << damaged.arg("loop.xls");
    QTest::newRow("xls: sector chain shorter than its stream") << "short.xls" << damaged.arg("short.xls");
    QTest::newRow("xls: looping mini stream chain") << "mini_loop.xls" << damaged.arg("mini_loop.xls");
    QTest::newRow("xls: password") << "password.xls" << "工作簿有密码保护";
    QTest::newRow("xls: formula text without its STRING record") << "no_string.xls" << "第 1 行第 2 列的单元格无法读取";
    QTest::newRow("xls: column past IV") << "wide_column.xls" << "第 1 行第 301 列的单元格无法读取";
    QTest::newRow("xls: older than Excel 5") << "biff4.xls" << "xls 文件结构无法识别，错误码 3";
    QTest::newRow("zip64 entry with a wrong CRC") << "zip64_bad_crc.xlsx" << "校验失败";
    QTest::newRow("zip64 entry longer in the directory than its data") << "zip64_long_size.xlsx" << "校验失败";
    // Stated at 200,000,000 bytes in a file of a few thousand, read whole or in pieces.
    QTest::newRow("zip64 workbook part stated far beyond its data")
        << "zip64_huge_deflated_workbook.xlsx" << "xl/workbook.xml 的压缩数据校验失败";
    QTest::newRow("zip64 sheet part stated far beyond its data")
        << "zip64_huge_deflated_sheet.xlsx" << "xl/worksheets/sheet1.xml 的压缩数据校验失败";
    QTest::newRow("zip64 stored workbook part past the end of the file")
        << "zip64_huge_stored_workbook.xlsx" << "xl/workbook.xml 的压缩数据已损坏";
    QTest::newRow("zip64 stored sheet part past the end of the file")
        << "zip64_huge_stored_sheet.xlsx" << "xl/worksheets/sheet1.xml 的压缩数据已损坏";
    // These damages all end in the same message, naming the first part read, _rels/.rels.
    const QString unreadable = "无法读取 _rels/.rels";
    QTest::newRow("zip64 field shorter than its fields") << "zip64_damaged_short_extra.xlsx" << "压缩包目录已损坏";
    QTest::newRow("zip64 offset beyond the file") << "zip64_damaged_offset_beyond.xlsx" << unreadable;
    QTest::newRow("zip64 offset past the local header") << "zip64_damaged_offset_wrong.xlsx" << unreadable;
    QTest::newRow("local size unlike the zip64 one") << "zip64_damaged_local_size_differs.xlsx" << unreadable;
    QTest::newRow("local zip64 size unlike the central one") << "zip64_damaged_local64_size_differs.xlsx" << unreadable;
    QTest::newRow("zip64 end record off its directory") << "zip64_damaged_end64_offset.xlsx" << "压缩包无法打开";
}

// Reading worksheet 1 is part of the check, as some faults only show once a sheet is read. The
// error must name the file as well as the fault.
void TstWorkbookRead::badFiles()
{
    QFETCH(QString, file);
    QFETCH(QString, message);
    try {
        wb::Application app;
        wb::Workbook &book = app.open(fixture(file));
        book.worksheets(1);
        QFAIL("no error");
    } catch (const AppError &e) {
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        QVERIFY2(e.message().contains(file), qPrintable(e.message()));
    }
}

// close() makes the workbook refuse any further sheet with AppError.
void TstWorkbookRead::closedWorkbookRefuses()
{
    wb::Application app;
    wb::Workbook &book = app.open(fixture("values.xlsx"));
    book.close();
    QVERIFY(!book.is_open());
    QVERIFY_EXCEPTION_THROWN(book.worksheets(1), AppError);
}

// Parts larger than the reading window (the sheet over 20 MB, one text in it of 20 MB) are read
// in pieces; every cell comes back as written, also across the seams between pieces.
void TstWorkbookRead::largePartsReadInPieces()
{
    // The script is written to m_dir, and the inner block closes the QFile so its bytes are on
    // disk before python3 reads it.
    const QString script = m_dir.filePath("large.py");
    {
        QFile f(script);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The script writes 2,500,000 copies of one character into A1 and three cells in each of
        // rows 2 to 30001, then puts the whole text back in place of the cut one, in both UTF-8
        // and character-reference spellings.
        f.write("import sys, openpyxl\n"
                "wb = openpyxl.Workbook(); ws = wb.active\n"
                "ws.cell(1, 1, '长' * 2500000)\n"
                "for r in range(2, 30002):\n"
                "    ws.cell(r, 1, '值%d-甲' % r); ws.cell(r, 2, 'v&<%d>' % (r % 97)); ws.cell(r, 3, r * 1.25)\n"
                "wb.save(sys.argv[1] + '.tmp')\n"
                "# The writer cuts a text at 32767 characters; the part gets the whole one.\n"
                "import zipfile\n"
                "with zipfile.ZipFile(sys.argv[1] + '.tmp') as src, zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as dst:\n"
                "    for item in src.infolist():\n"
                "        data = src.read(item.filename)\n"
                "        for short, whole in ((('长' * 32767).encode(), ('长' * 2500000).encode()),\n"
                "                             ('&#38271;'.encode() * 32767, '&#38271;'.encode() * 2500000)):\n"
                "            data = data.replace(short, whole)\n"
                "        dst.writestr(item, data)\n");
    }
    const QString book = m_dir.filePath("large.xlsx");
    const PyResult r = run_python(script, {book});
    QVERIFY2(r.ok, qPrintable(r.err));

    auto opened = wb::open_workbook(book);
    const wb::Worksheet &sht = opened->worksheets(1);
    QCOMPARE(sht.used_range().last_row(), 30001);
    QCOMPARE(sht.used_range().last_column(), 3);
    // The whole text of 2,500,000 of the same character must come back, past the writer's
    // 32767-character cut.
    QCOMPARE(sht.cell_text(1, 1), QString(2500000, QChar(0x957F)));
    // Column B cycles through 97 texts holding & and <, so escapes fall at many places relative to
    // the seams. Column C is row * 1.25, a multiple of 0.25 and exact in a double, so plain
    // equality holds.
    for (int row = 2; row <= 30001; ++row) {
        QCOMPARE(sht.cell_text(row, 1), QStringLiteral("值%1-甲").arg(row));
        QCOMPARE(sht.cell_text(row, 2), QStringLiteral("v&<%1>").arg(row % 97));
        QCOMPARE(sht.cells(row, 3).number, row * 1.25);
    }
}

// Texts and CDATA sections of several MB come through the reading window in pieces; they read
// whole, also where a seam falls inside a reference or a "]]".
void TstWorkbookRead::textsLongerThanTheWindow()
{
    // The cells hold 700,000 references followed by 300,000 CJK characters, 600,000 '<' and a z,
    // and "x]]y]" 500,000 times (2,500,000 characters), so seams fall inside references and inside
    // "]]".
    auto book = wb::open_workbook(fixture("long_texts.xlsx"));
    const wb::Worksheet &sht = book->worksheets(1);
    QCOMPARE(sht.cell_text(1, 1), QString(700000, QLatin1Char('&')) + QString(300000, QChar(0x4E2D)));
    QCOMPARE(sht.cell_text(1, 2), QString(600000, QLatin1Char('<')) + QLatin1Char('z'));
    QCOMPARE(sht.cell_text(2, 1), QStringLiteral("x]]y]").repeated(500000));
    QCOMPARE(sht.cell_text(2, 2), QStringLiteral("ab<&>cd"));
}

// The reader takes cells of the common shapes whole and reads the rest token by token; the
// same cells written both ways give the same values, kinds and used range.
void TstWorkbookRead::cellShapesReadAlike()
{
    // The two files hold the same cells written in the compact and the spread form, and every cell
    // from A1 to M3 must match.
    auto compact = wb::open_workbook(fixture("shapes_compact.xlsx"));
    auto spread = wb::open_workbook(fixture("shapes_spread.xlsx"));
    const wb::Worksheet &a = compact->worksheets(1);
    const wb::Worksheet &b = spread->worksheets(1);
    QCOMPARE(a.used_range().last_row(), 3);
    QCOMPARE(a.used_range().last_column(), 13);
    QCOMPARE(b.used_range().last_row(), a.used_range().last_row());
    QCOMPARE(b.used_range().last_column(), a.used_range().last_column());
    for (int row = 1; row <= 3; ++row)
        for (int col = 1; col <= 13; ++col) {
            const CellValue x = a.cells(row, col), y = b.cells(row, col);
            const QString where = QStringLiteral("row %1 column %2").arg(row).arg(col);
            // Both files must agree on kind, on text, on a null text against an empty one, and on
            // the number's bits (memcmp). An empty cell and E2's empty text stay apart, and so
            // would 0.0 and -0.0.
            QVERIFY2(x.kind == y.kind && x.text == y.text && x.text.isNull() == y.text.isNull()
                         && std::memcmp(&x.number, &y.number, sizeof x.number) == 0,
                     qPrintable(where + ": " + a.cell_text(row, col) + " / " + b.cell_text(row, col)));
        }
    // What the cells hold, read once more in the compact file.
    const QList<QPair<QString, QString>> expected{
        {"A1", "12.0"}, {"B1", "0.51"}, {"C1", "-3.25"}, {"D1", "0.30000000000000004"}, {"E1", "0.001"},
        {"F1", "42.0"}, {"G1", "2024-03-05 12:00:00"}, {"H1", "7.0"}, {"I1", "乙 "}, {"J1", "甲"},
        {"K1", "None"}, {"L1", "None"}, {"M1", "8.0"}, {"A2", "钢管"}, {"B2", " 两端 "}, {"C2", "a\rb"},
        {"D2", "&钢"}, {"E2", ""}, {"F2", "内联值"}, {"G2", "甲乙"}, {"H2", "单引号"}, {"I2", "9.0"},
        {"J2", "10.0"}, {"K2", "None"}, {"L2", "None"}, {"A3", "ab"}, {"B3", "ab"}, {"C3", ""},
        {"D3", "False"}, {"E3", "#N/A"}, {"F3", "2024-03-05 13:04:05"}, {"G3", "5.0"}};
    for (const auto &[cell, text] : expected) {
        const auto [row, col] = ref(cell);
        QCOMPARE(a.cell_text(row, col), text);
    }
    // B1 is compared bit for bit as well as through its text.
    QCOMPARE(a.cells(1, 2).number, 0.51);
    QCOMPARE(a.cells(1, 3).number, -3.25);
    // D1 must be exactly the double 0.1 + 0.2, which prints as 0.30000000000000004.
    QCOMPARE(a.cells(1, 4).number, 0.1 + 0.2);
}

// Each name stands for a pair of files, name_compact.xlsx and name_spread.xlsx.
void TstWorkbookRead::refusedCellsReadAlike_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("detail");
    QTest::newRow("row 0 in a cell address") << "bad_ref" << "单元格地址 B0 无效";
    QTest::newRow("no number") << "bad_number" << "第 1 行第 2 列的单元格无法识别";
    QTest::newRow("shared string beyond the table") << "bad_shared" << "第 1 行第 1 列的单元格无法识别";
    QTest::newRow("empty value without a formula") << "bad_empty" << "第 1 行第 2 列的单元格无法识别";
}

// A cell refused in either way of writing gives the same message.
void TstWorkbookRead::refusedCellsReadAlike()
{
    QFETCH(QString, name);
    QFETCH(QString, detail);
    QStringList messages;
    for (const QString way : {"compact", "spread"}) {
        const QString file = fixture(name + "_" + way + ".xlsx");
        try {
            wb::open_workbook(file)->worksheets(1);
            QFAIL(qPrintable(file + " was read"));
        } catch (const AppError &e) {
            // The file path is replaced with FILE, so the two messages from different files can be
            // compared as equal.
            messages << QString(e.message()).replace(QDir::toNativeSeparators(file), "FILE");
        }
    }
    QCOMPARE(messages.at(0), messages.at(1));
    QVERIFY2(messages.at(0).contains(detail), qPrintable(messages.at(0)));
}

void TstWorkbookRead::sheetBesideItsSharedStrings_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");  // empty: the sheet reads
    QTest::addColumn<int>("lastRow");
    QTest::addColumn<QString>("a1");       // how the text of A1 begins
    // lastRow and a1 matter only when message is empty, that is, when the sheet is expected to
    // read.
    QTest::newRow("faults in both: the shared strings' first") << "both_broken" << "sharedStrings.xml 不是有效的XML" << 0 << "";
    QTest::newRow("reference past the table, then a broken tag")
        << "bad_index_then_broken" << "sheet1.xml 中第 1 行第 1 列的单元格无法识别" << 0 << "";
    QTest::newRow("broken tag, then a reference past the table")
        << "broken_then_bad_index" << "sheet1.xml 不是有效的XML" << 0 << "";
    QTest::newRow("the last of many shared strings") << "last_shared_string" << "" << 1 << "s799-xx";
    QTest::newRow("one past the last of many") << "past_the_shared_strings" << "第 1 行第 2 列的单元格无法识别" << 0 << "";
    QTest::newRow("texts of both within the bound") << "hostile_within_the_bound" << "" << 55 << "001bbb";
    QTest::newRow("texts of both beyond the bound") << "hostile_beyond_the_bound" << "sheet1.xml 超出大小限制" << 0 << "";
    QTest::newRow("beyond the bound, then a broken tag")
        << "hostile_beyond_the_bound_then_broken" << "sheet1.xml 超出大小限制" << 0 << "";
}

// The first worksheet is read while the shared strings still are: it ends as if it were read
// after them, with the message of the first fault in that order, and the two parts keep no more
// than the bound together.
void TstWorkbookRead::sheetBesideItsSharedStrings()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    QFETCH(int, lastRow);
    QFETCH(QString, a1);
    // An empty message means the sheet must read, and a raised error then fails the row; a set
    // message means the read must fail with that text.
    try {
        auto book = wb::open_workbook(fixture(name + ".xlsx"));
        const wb::Worksheet &sht = book->worksheets(1);
        // Reaching this line with a message set means a faulty file was read, and the row fails.
        QVERIFY2(message.isEmpty(), "read");
        QCOMPARE(sht.used_range().last_row(), lastRow);
        QVERIFY2(sht.cell_text(1, 1).startsWith(a1), qPrintable(sht.cell_text(1, 1).left(10)));
    } catch (const AppError &e) {
        QVERIFY2(!message.isEmpty() && e.message().contains(message), qPrintable(e.message()));
    }
}

// A workbook closed or given up before its shared strings are read stops their read; a
// workbook whose shared strings cannot be read is refused as such also where no worksheet is
// read (a part name asked, a worksheet that is not there).
void TstWorkbookRead::workbookLeftWhileItsSharedStringsAreRead()
{
    // Three rounds, each opening and at once closing a workbook whose shared strings are large,
    // each with its own Application.
    for (int i = 0; i < 3; ++i) {
        wb::Application app;
        app.open(fixture("last_shared_string.xlsx")).close();
    }
    // None of these three reads a worksheet: the first asks for a part name, the others for a name
    // and an index that are not there. Each must still fail with the shared strings' message.
    const std::function<void()> asks[] = {
        [this] { wb::detail::xlsx_worksheet_part(fixture("both_broken.xlsx"), 0); },
        [this] { wb::open_workbook(fixture("both_broken.xlsx"))->worksheets(QStringLiteral("没有这个工作表")); },
        [this] { wb::open_workbook(fixture("both_broken.xlsx"))->worksheets(9); },
    };
    for (const auto &ask : asks) {
        try {
            ask();
            QFAIL("no error");
        } catch (const AppError &e) {
            QVERIFY2(e.message().contains("sharedStrings.xml"), qPrintable(e.message()));
        }
    }
    // xlsx_worksheet_part counts from 0, while worksheets() counts from 1.
    QCOMPARE(wb::detail::xlsx_worksheet_part(fixture("last_shared_string.xlsx"), 0), QStringLiteral("xl/worksheets/sheet1.xml"));
}

// Even threads read special.xlsx and odd ones legacy.xls, so both readers run side by side. Any
// exception is swallowed and only lowers the count, so 6 means every thread read its A1.
void TstWorkbookRead::readsInWorkerThreads()
{
    // One Application per thread, several threads at once.
    std::atomic<int> good{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 6; ++i) {
        threads.emplace_back([this, i, &good] {
            try {
                wb::Application app;
                const QString name = i % 2 ? "legacy.xls" : "special.xlsx";
                const wb::Worksheet &sht = app.open(fixture(name)).worksheets(1);
                const QString text = sht.cell_text(1, 1);
                if (text == (i % 2 ? QStringLiteral("货物或劳务名称") : QStringLiteral("plain")))
                    ++good;
                app.quit();
            } catch (...) {
            }
        });
    }
    for (auto &t : threads)
        t.join();
    QCOMPARE(good.load(), 6);
}

// A sheet whose rows have gaps of every width: each cell is found, and nothing where a row or
// cell has no record, whatever order the cells are looked up in and from several threads at
// once (a reader of a long list reads one sheet from a few threads).
void TstWorkbookRead::lookupsAcrossGaps()
{
    // The gaps between rows are 1, 3, 1, 1, 51, 1, 1, 938, 1 and 3999 wide.
    const std::vector<uint32_t> rows{3, 4, 7, 8, 9, 60, 61, 62, 1000, 1001, 5000};
    wb::detail::SheetData sheet;
    // Rows are added last first; finish() has to sort them before any lookup.
    for (auto r = rows.rbegin(); r != rows.rend(); ++r) { // out of order: finish() sorts
        // Each value encodes its place: row 60, column 4 holds 604.
        sheet.add_number(*r, 2, *r * 10.0 + 2);
        sheet.add_number(*r, 4, *r * 10.0 + 4);
    }
    sheet.finish();

    std::vector<std::pair<uint32_t, uint32_t>> cells;
    // 5003 rows (0 through 5002) by 6 columns (0 through 5) give 30,018 lookups, including row 0,
    // column 0 and rows past the last.
    for (uint32_t r = 0; r <= 5002; ++r)
        for (uint32_t c = 0; c <= 5; ++c)
            cells.emplace_back(r, c);
    auto mismatches = [&](const std::vector<std::pair<uint32_t, uint32_t>> &order) {
        int bad = 0;
        for (const auto &[r, c] : order) {
            // Only columns 2 and 4 of the listed rows hold a number. Every other lookup must come
            // back Empty.
            const bool held = (c == 2 || c == 4) && std::count(rows.begin(), rows.end(), r) > 0;
            const CellValue v = sheet.value(r, c);
            // A held cell must be a Number equal to r*10 + c; any other value, or anything
            // non-empty elsewhere, counts as a mismatch.
            bad += held ? !(v.isNumber() && v.number == r * 10.0 + c) : !v.isEmpty();
        }
        return bad;
    };
    QCOMPARE(mismatches(cells), 0);
    std::vector<std::pair<uint32_t, uint32_t>> backwards(cells.rbegin(), cells.rend());
    QCOMPARE(mismatches(backwards), 0);
    std::vector<std::pair<uint32_t, uint32_t>> shuffled = cells;
    // A fixed seed keeps the shuffled order the same from run to run.
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
    QCOMPARE(mismatches(shuffled), 0);

    std::atomic<int> bad{0};
    std::vector<std::thread> threads;
    // Two threads walk backwards and two shuffled, all at once on the finished sheet; bad is
    // atomic because every thread adds to it.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] { bad += mismatches(t % 2 ? backwards : shuffled); });
    for (std::thread &t : threads)
        t.join();
    QCOMPARE(bad.load(), 0);
}

void TstWorkbookRead::xlsInThreadWithoutEventLoop()
{
    // The xls reading program is run from a thread that has no event loop; what it reads there
    // is what the main thread reads.
    auto texts = [this](QStringList &out) {
        wb::Application app;
        wb::Workbook &book = app.open(fixture("legacy.xls"));
        for (int s = 1; s <= book.worksheets_count(); ++s) {
            const wb::Worksheet &sht = book.worksheets(s);
            const wb::UsedRange r = sht.used_range();
            out << QStringLiteral("%1 %2x%3").arg(sht.name()).arg(r.last_row()).arg(r.last_column());
            for (int row = 1; row <= r.last_row(); ++row)
                for (int col = 1; col <= r.last_column(); ++col)
                    out << QString::number(sht.cells(row, col).kind) + sht.cell_text(row, col);
        }
    };
    QStringList inMain, inWorker;
    QString workerError;
    texts(inMain);
    // The function given to QThread::create runs in place of an event loop, so the reading program
    // is started from a thread without one.
    std::unique_ptr<QThread> worker(QThread::create([&] {
        try {
            texts(inWorker);
        } catch (const AppError &e) {
            workerError = e.message();
        }
    }));
    worker->start();
    // The worker gets up to 60 seconds before the test fails.
    QVERIFY(worker->wait(60000));
    QVERIFY2(workerError.isEmpty(), qPrintable(workerError));
    // legacy.xls measures 12 by 7, as in legacyXlsUsedRange_data, so the comparison below is not
    // made between two empty lists.
    QCOMPARE(inMain.first(), QStringLiteral("清单 12x7"));
    QCOMPARE(inWorker, inMain);
}

void TstWorkbookRead::xlsProgramOutput_data()
{
    // What the xls reading program writes is read as untrusted: anything malformed, truncated or
    // at odds with its exit code is a corrupt workbook; a reason it gives becomes its own text.
    QTest::addColumn<bool>("sheetRun");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QString>("message");
    using namespace wb::xlsdump;
    const QString broken = "xls 文件结构损坏";
    // A sheet run writes the names part first (these have no names), then the measure.
    const auto sheet = [] { return Dump().end().measure(4, 4); };
    // ended22 closes a dump with a 2-by-2 range and the end record, so a row's fault lies only in
    // what the row adds.
    const auto ended22 = [](Dump d) { return QByteArray(d.range(2, 2).end()); };
    // ok is a complete, valid sheet run with 3 at (1, 1); several rows below reuse it.
    const QByteArray ok = ended22(sheet().number(1, 1, 3));

    QTest::newRow("no output") << true << 0 << QByteArray() << broken;
    QTest::newRow("header only") << true << 0 << QByteArray(Dump()) << broken;
    QTest::newRow("header cut short") << true << 0 << QByteArray(HEADER, 5) << broken;
    // Everything but the header stays valid, so the other header alone makes the output refused.
    QTest::newRow("other version") << true << 0 << ok.mid(int(HEADER_SIZE)).prepend("tolvex-xls 1\n") << broken;
    QTest::newRow("no end record") << true << 0 << QByteArray(sheet().number(1, 1, 3).range(2, 2)) << broken;
    // ok ends in a 15-byte number, a 9-byte range and a 1-byte end. Dropping 13 bytes removes end
    // and range and cuts the number's last 3 bytes.
    QTest::newRow("record cut short") << true << 0 << ok.left(ok.size() - 13) << broken;
    QTest::newRow("bytes after the end") << true << 0 << ok + 'e' << broken;
    // Complete output is still refused when the exit code is 1 or 3.
    QTest::newRow("end but a failing exit") << true << 1 << ok << broken;
    QTest::newRow("end but the failure exit") << true << 3 << ok << broken;
    // A reason with exit 0 is refused too: output and exit code have to agree.
    QTest::newRow("reason but exit 0") << true << 0 << QByteArray(sheet().failed(FailSheet)) << broken;
    QTest::newRow("sheet run without range") << true << 0 << QByteArray(sheet().number(1, 1, 3).end()) << broken;
    QTest::newRow("names without their end") << true << 0 << ended22(Dump().name("a").measure(1, 0).number(1, 1, 3)) << broken;
    QTest::newRow("sheet part without its measure") << true << 0 << ended22(Dump().end().number(1, 1, 3)) << broken;
    QTest::newRow("two ranges") << true << 0 << QByteArray(sheet().range(2, 2).range(3, 3).end()) << broken;
    QTest::newRow("cell after range") << true << 0 << QByteArray(sheet().range(2, 2).number(1, 1, 3).end()) << broken;
    // 65536 columns do not fit a row. 65535 does, as the cell-limit row further down shows.
    QTest::newRow("more columns than a row holds") << true << 0 << QByteArray(sheet().range(1, 65536).end()) << broken;
    QTest::newRow("row 0") << true << 0 << ended22(sheet().number(0, 1, 3)) << broken;
    QTest::newRow("column 0") << true << 0 << ended22(sheet().number(1, 0, 3)) << broken;
    // With a 2-by-2 range, a cell in row 3 or column 3 lies outside it.
    QTest::newRow("row beyond range") << true << 0 << ended22(sheet().number(3, 1, 3)) << broken;
    QTest::newRow("column beyond range") << true << 0 << ended22(sheet().number(1, 3, 3)) << broken;
    // The count is one past MAX_TEXT_UNITS, and exactly that many units follow, so only the length
    // limit can refuse it.
    QTest::newRow("text longer than an xls text")
        << true << 0 << ended22(sheet().u8(KindText).u32(MAX_TEXT_UNITS + 1).raw(QByteArray(2 * MAX_TEXT_UNITS + 2, 'a')))
        << broken;
    // The count promises 99 units, but only one unit of bytes follows.
    QTest::newRow("text beyond the output") << true << 0 << ended22(sheet().u8(KindText).u32(99).raw("ab")) << broken;
    QTest::newRow("text length overflows") << true << 0 << ended22(sheet().u8(KindText).u32(UINT32_MAX).raw("ab")) << broken;
    // A cell may refer only to texts written before it; here text 0 comes after the cell that
    // shows it.
    QTest::newRow("text after the cell that shows it") << true << 0 << ended22(sheet().cell(KindString, 1, 1).u32(0).text("a")) << broken;
    // Only text 0 exists, so index 1 is refused.
    QTest::newRow("text that is not there") << true << 0 << ended22(sheet().text("a").cell(KindString, 1, 1).u32(1)) << broken;
    QTest::newRow("date text that is not there") << true << 0 << ended22(sheet().cell(KindDate, 1, 1).u32(0)) << broken;
    // UINT32_MAX as an index must be refused rather than wrap around.
    QTest::newRow("error text that is not there") << true << 0 << ended22(sheet().text("#N/A").cell(KindError, 1, 1).u32(UINT32_MAX)) << broken;
    // Not-a-number and infinite values are refused, though they cross bit for bit like any double.
    QTest::newRow("number not a number") << true << 0 << ended22(sheet().number(1, 1, std::nan(""))) << broken;
    QTest::newRow("number infinite") << true << 0 << ended22(sheet().number(1, 1, -HUGE_VAL)) << broken;
    QTest::newRow("unknown kind") << true << 0 << ended22(sheet().cell('q', 1, 1).u8(1)) << broken;
    // A boolean byte may only be 0 or 1.
    QTest::newRow("boolean 2") << true << 0 << ended22(sheet().cell(KindBoolean, 1, 1).u8(2)) << broken;
    // Names may only come before the names part's end.
    QTest::newRow("name in a sheet run") << true << 0 << ended22(sheet().name("a")) << broken;
    // A names run (sheetRun false) may hold only names and its end; ok, a full sheet run,
    // therefore counts as a names run that goes on.
    QTest::newRow("range in a names run") << false << 0 << QByteArray(Dump().range(2, 2).end()) << broken;
    QTest::newRow("cell in a names run") << false << 0 << QByteArray(Dump().number(1, 1, 3).end()) << broken;
    QTest::newRow("names run that goes on") << false << 0 << ok << broken;
    // Exit -1 stands for a killed program; its reason is not believed even when complete.
    QTest::newRow("reason of a program that was killed") << true << -1 << QByteArray(Dump().end().failed(FailSheet)) << broken;
    QTest::newRow("unknown reason") << true << 3 << QByteArray(sheet().failed(9)) << broken;
    QTest::newRow("reason lacks its code") << true << 3 << QByteArray(Dump().failed(FailOpen)) << broken;
    // A cell reason takes exactly two details, row and column; three are refused.
    QTest::newRow("reason with too many details") << true << 3 << QByteArray(sheet().failed(FailCell, {1, 1, 1})) << broken;
    QTest::newRow("cell reason at row 0") << true << 3 << QByteArray(sheet().failed(FailCell, {0, 1})) << broken;
    QTest::newRow("sheet reason in a names run") << false << 3 << QByteArray(Dump().failed(FailSheet)) << broken;
    // FailSheet before the names' end is refused, while FailPassword in the same place below gives
    // its own message.
    QTest::newRow("sheet reason before the names' end") << true << 3 << QByteArray(Dump().failed(FailSheet)) << broken;
    QTest::newRow("bytes after the reason") << true << 3 << QByteArray(sheet().failed(FailSheet).end()) << broken;

    // The shape is valid, but UINT32_MAX rows by 65535 columns pass the cell limit and give the
    // sheet's too-large message.
    QTest::newRow("range beyond the cell limit") << true << 0 << QByteArray(sheet().range(UINT32_MAX, 65535).end()) << "清单 超出大小限制";
    // The open reason's one detail is shown in the message as the error code, -11 here.
    QTest::newRow("reason: open") << false << 3 << QByteArray(Dump().failed(FailOpen, {-11})) << "xls 文件结构无法识别，错误码 -11";
    QTest::newRow("reason: password") << false << 3 << QByteArray(Dump().name("a").failed(FailPassword)) << "工作簿有密码保护";
    QTest::newRow("reason: directory") << false << 3 << QByteArray(Dump().failed(FailDirectory)) << "无法读取工作表目录";
    QTest::newRow("reason: workbook, in a sheet run") << true << 3 << QByteArray(Dump().failed(FailPassword)) << "工作簿有密码保护";
    QTest::newRow("reason: sheet") << true << 3 << QByteArray(Dump().end().failed(FailSheet)) << "无法读取工作表“清单”";
    QTest::newRow("reason: too large") << true << 3 << QByteArray(sheet().failed(FailTooLarge)) << "清单 超出大小限制";
    QTest::newRow("reason: damaged") << false << 3 << QByteArray(Dump().failed(FailDamaged)) << broken;
    // The reason's row and column, 2 and 3, appear in the message; cells read before it do not
    // change it.
    QTest::newRow("reason: cell, after cells") << true << 3 << QByteArray(sheet().text("a").number(1, 1, 3).failed(FailCell, {2, 3}))
                                            << "第 2 行第 3 列的单元格无法读取";
}

// XlsRun takes an exit code and output as the program would give them, so the parsers are tried
// without running it. The path's non-ASCII name must show in every message.
void TstWorkbookRead::xlsProgramOutput()
{
    QFETCH(bool, sheetRun);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, out);
    QFETCH(QString, message);
    const QString path = QStringLiteral("/data/销售清单.xls");
    const wb::detail::XlsRun run{exitCode, out};
    try {
        if (sheetRun)
            wb::detail::read_xls_sheet(path, QStringLiteral("清单"), run);
        else
            wb::detail::read_xls_names(path, run);
        QFAIL("no error");
    } catch (const AppError &e) {
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        QVERIFY2(e.message().contains(QStringLiteral("销售清单.xls")), qPrintable(e.message()));
    }
}

void TstWorkbookRead::xlsProgramTexts()
{
    using namespace wb::xlsdump;
    // Texts are counted, so they may hold anything, record letters and line ends too.
    const QByteArray names = Dump().name("清单").name("").name("a\ne\nb").end();
    QCOMPARE(wb::detail::read_xls_names("x.xls", {0, names}), QStringList({"清单", "", "a\ne\nb"}));

    // A text, a date and an error each shown by two cells are written once. Cells come in the
    // order of their records: out of order too, a later record of a cell replacing the earlier.
    const QByteArray cells = Dump()
                                 .name("清单")
                                 .end()
                                 .measure(11, 4)
                                 .text(" 钢管\n").cell(KindString, 1, 1).u32(0)
                                 .number(2, 3, 1).number(1, 4, -1e-05)
                                 .text("").cell(KindString, 1, 2).u32(1)
                                 .text("2024-03-05 13:04:05").cell(KindDate, 2, 1).u32(2).cell(KindDate, 2, 2).u32(2)
                                 .number(2, 3, 123456789012345680.0)
                                 .cell(KindBoolean, 3, 1).u8(1).cell(KindBoolean, 3, 2).u8(0)
                                 .text("#DIV/0!").cell(KindError, 3, 3).u32(3).cell(KindError, 3, 4).u32(3)
                                 .range(3, 4)
                                 .end();
    wb::Worksheet sht("清单", wb::detail::read_xls_sheet("x.xls", "清单", {0, cells}));
    QCOMPARE(sht.cell_text(1, 1), QStringLiteral(" 钢管\n"));
    QCOMPARE(sht.cells(1, 2).kind, CellValue::Text);
    // The empty text read from the cell compares equal to QString(), and the kind check above
    // keeps it apart from an empty cell.
    QCOMPARE(sht.cell_text(1, 2), QString());
    QCOMPARE(sht.cell_text(1, 3), QStringLiteral("None"));
    QCOMPARE(sht.cell_text(1, 4), QStringLiteral("-1e-05"));
    for (int col : {1, 2}) {
        QCOMPARE(sht.cells(2, col).kind, CellValue::Date);
        QCOMPARE(sht.cell_text(2, col), QStringLiteral("2024-03-05 13:04:05"));
    }
    // The later record for (2, 3) replaced the earlier 1.
    QCOMPARE(sht.cells(2, 3).number, 123456789012345680.0);
    QCOMPARE(sht.cells(3, 1).kind, CellValue::Boolean);
    QCOMPARE(sht.cell_text(3, 1), QStringLiteral("True"));
    QCOMPARE(sht.cell_text(3, 2), QStringLiteral("False"));
    for (int col : {3, 4}) {
        QCOMPARE(sht.cells(3, col).kind, CellValue::Error);
        QCOMPARE(sht.cell_text(3, col), QStringLiteral("#DIV/0!"));
    }
    // The range record bounds the used range, also past the last value.
    QCOMPARE(sht.used_range().last_row(), 3);
    QCOMPARE(sht.used_range().last_column(), 4);

    // The measure only makes room: one beyond anything that could be kept is no fault.
    const QByteArray huge = Dump().end().measure(UINT32_MAX, UINT32_MAX).number(1, 1, 3).range(1, 1).end();
    QCOMPARE(wb::Worksheet("清单", wb::detail::read_xls_sheet("x.xls", "清单", {0, huge})).cell_text(1, 1), QStringLiteral("3.0"));
}

void TstWorkbookRead::xlsProgramMeasure_data()
{
    // The measure only makes room, no more than the rest of the output can hold: what follows
    // is read the same whatever it announces.
    QTest::addColumn<uint32_t>("cells");
    QTest::addColumn<uint32_t>("texts");
    // 20,000,000 cells and texts are announced, but only six cells and three texts follow.
    QTest::newRow("the most cells of a worksheet, in a few bytes") << uint32_t(20'000'000) << uint32_t(20'000'000);
    QTest::newRow("none") << uint32_t(0) << uint32_t(0);
    // This row announces exactly what follows: 6 cells and 3 texts.
    QTest::newRow("as many as follow") << uint32_t(6) << uint32_t(3);
}

void TstWorkbookRead::xlsProgramMeasure()
{
    QFETCH(uint32_t, cells);
    QFETCH(uint32_t, texts);
    using namespace wb::xlsdump;
    const QByteArray out = Dump()
                               .end()
                               .measure(cells, texts)
                               .text("钢管").cell(KindString, 1, 1).u32(0)
                               .text("2024-03-05 13:04:05").cell(KindDate, 1, 2).u32(1)
                               .text("#N/A").cell(KindError, 1, 3).u32(2)
                               .number(2, 1, 2.5)
                               .cell(KindBoolean, 2, 2).u8(1).cell(KindBoolean, 2, 3).u8(0)
                               .range(2, 3)
                               .end();
    // The six cells read row by row must match expected in the same order.
    wb::Worksheet sht("清单", wb::detail::read_xls_sheet("x.xls", "清单", {0, out}));
    const QStringList expected{"钢管", "2024-03-05 13:04:05", "#N/A", "2.5", "True", "False"};
    QStringList read;
    for (int row = 1; row <= 2; ++row)
        for (int col = 1; col <= 3; ++col)
            read << sht.cell_text(row, col);
    QCOMPARE(read, expected);
}

void TstWorkbookRead::xlsNumbersBitForBit()
{
    // Numbers cross from the reading program as the doubles they are, whatever their text.
    const std::vector<double> expected{-0.0, 5e-324, 1.7976931348623157e308, 0.1 + 0.2, -2.5e-310, 1.0 / 3};
    const auto book = wb::open_workbook(fixture("numbers.xls"));
    const wb::Worksheet &sht = book->worksheets(1);
    for (size_t i = 0; i < expected.size(); ++i) {
        const CellValue v = sht.cells(1, int(i) + 1);
        QCOMPARE(v.kind, CellValue::Number);
        QVERIFY2(std::memcmp(&v.number, &expected[i], sizeof(double)) == 0, qPrintable(QString::number(i)));
    }
}

void TstWorkbookRead::xlsWorksheetsInAnyOrder()
{
    // Opening reads the names from the run that goes on to read the first worksheet: a later
    // worksheet may be read first, and a first worksheet that cannot be read leaves the names.
    auto book = wb::open_workbook(fixture("formulas.xls"));
    QCOMPARE(book->worksheets(2).cell_text(1, 1), QStringLiteral("1.0"));
    QCOMPARE(book->worksheets(1).cell_text(1, 2), QStringLiteral("钢管"));
    QCOMPARE(book->worksheets(2).cell_text(1, 1), QStringLiteral("1.0"));

    auto broken = wb::open_workbook(fixture("no_string.xls"));
    QCOMPARE(broken->worksheet_names(), QStringList{QStringLiteral("清单")});
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            broken->worksheets(1);
            QFAIL("no error");
        } catch (const AppError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("第 1 行第 2 列的单元格无法读取")), qPrintable(e.message()));
        }
    }
}

void TstWorkbookRead::xlsMemoryBound()
{
    // One text in 15,000 cells is kept and handed over once: 983 MB written out for every cell,
    // it reads within 4 MiB.
    {
        // 4 << 20 is 4,194,304 bytes, 4 MiB.
        const std::unique_ptr<wb::detail::BookSource> source = wb::detail::open_xls_within(fixture("repeated_long.xls"), 4 << 20);
        wb::Worksheet sht(QStringLiteral("重复"), source->load_sheet(0));
        const QString text(32767, QChar(0x957F));
        // The first, middle and last rows each return the full 32767-character text.
        for (int row : {1, 7500, 15000})
            QCOMPARE(sht.cell_text(row, 1), text);
        QCOMPARE(sht.used_range().last_row(), 15000);
    }

    // 2,000 texts of 100 characters keep 544,000 bytes and take 432,033 of output. Bound to less
    // than the output, the reading program stops where its output would pass the bound; bound
    // between the two, the program refuses what the reading would keep beyond it. Either way
    // nothing beyond the bound is made, and the refusal is that of an xlsx beyond its bound.
    const QString file = fixture("distinct_texts.xls");
    // 200,000 is below the 432,033 bytes of output; 480,000 lies between the output and the
    // 544,000 bytes kept. Both must fail with the too-large message for texts.
    for (const size_t bound : {200'000, 480'000}) {
        try {
            wb::detail::open_xls_within(file, bound)->load_sheet(0);
            QFAIL("no error");
        } catch (const AppError &e) {
            QCOMPARE(e.message(), wb::detail::error_too_large(file, QStringLiteral("文本")).message());
        }
    }
    QProcess helper;
    // The reading program is run directly, with the file, sheet index 0 and the 200,000-byte
    // bound.
    helper.start(wb::detail::xls_program(), {file, QStringLiteral("0"), QStringLiteral("200000")});
    QVERIFY(helper.waitForFinished(60000));
    const QByteArray out = helper.readAllStandardOutput();
    QCOMPARE(helper.exitCode(), int(wb::xlsdump::ExitFailed));
    // The output may pass the bound only by the 6-byte refusal.
    QVERIFY2(out.size() <= 200'000 + 6, qPrintable(QString::number(out.size())));  // and the refusal
    // The last six bytes have the shape of a failure record with no details: kind byte, four-byte
    // reason and a zero count.
    QCOMPARE(out.right(6), QByteArray("x\x05\0\0\0\0", 6));
    // What it wrote up to there is whole records: the program reads the refusal as such.
    wb::detail::XlsRun run;
    run.exitCode = helper.exitCode();
    run.out = out;
    try {
        wb::detail::read_xls_sheet(file, QStringLiteral("清单"), run);
        QFAIL("no error");
    } catch (const AppError &e) {
        // Through read_xls_sheet, the refusal names the sheet, 清单, not the texts label that
        // open_xls_within gives.
        QCOMPARE(e.message(), wb::detail::error_too_large(file, QStringLiteral("清单")).message());
    }
    // 600,000 exceeds the 544,000 kept, so all 2,000 cells load.
    QVERIFY(wb::detail::open_xls_within(file, 600'000)->load_sheet(0)->size() == 2000);

    // A bound smaller than the output's first line: nothing follows it but the refusal.
    helper.start(wb::detail::xls_program(), {file, QStringLiteral("0"), QStringLiteral("5")});
    QVERIFY(helper.waitForFinished(60000));
    QCOMPARE(helper.exitCode(), int(wb::xlsdump::ExitFailed));
    QCOMPARE(helper.readAllStandardOutput(), QByteArray(wb::xlsdump::HEADER) + QByteArray("x\x05\0\0\0\0", 6));
}

QTEST_GUILESS_MAIN(TstWorkbookRead)
#include "tst_workbook_read.moc"
