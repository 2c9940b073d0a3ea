// Saving an xlsx in place after cells were written: only the changed cells differ, the other
// parts of the archive stay byte for byte, every worksheet shape takes the new cells, and a
// save that cannot be made leaves the file as it was.

#include "core/errors.h"
#include "platform/workbook/workbook.h"
#include "platform/workbook/xlsx_patch.h"
#include "support/books.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QJsonObject zip_entries(const QString &path, const QStringList &parts = {})
{
    const PyResult r = run_python(QStringLiteral(TEST_SOURCE_DIR "/zip_entries.py"), QStringList{path} + parts);
    if (!r.ok)
        qWarning("zip_entries failed: %s", qPrintable(r.err));
    return QJsonDocument::fromJson(r.out).object();
}

// Every sheet's cells as "sheet!A1" -> cell object.
QMap<QString, QJsonObject> all_cells(const QJsonObject &book)
{
    QMap<QString, QJsonObject> out;
    for (const QJsonValue &s : book.value("sheets").toArray()) {
        const QJsonObject cells = s.toObject().value("cells").toObject();
        for (auto it = cells.begin(); it != cells.end(); ++it)
            out.insert(s.toObject().value("name").toString() + '!' + it.key(), it.value().toObject());
    }
    return out;
}

QStringList files_in(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden);
}

} // namespace

class TstWorkbookPatch : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void savedDiffersOnlyInChangedCells_data();
    void savedDiffersOnlyInChangedCells();
    void worksheetShapes_data();
    void worksheetShapes();
    void oddExtraFieldIsCopied_data();
    void oddExtraFieldIsCopied();
    void refusedSaveKeepsFile_data();
    void refusedSaveKeepsFile();

private:
    QTemporaryDir m_dir;
    int m_copies = 0;
    QString fixture(const QString &name)
    {
        // Each test works on its own copy, alone in a folder.
        const QString copy = m_dir.filePath(QStringLiteral("work%1/").arg(++m_copies) + name);
        QDir().mkpath(QFileInfo(copy).absolutePath());
        QFile::copy(m_dir.filePath(name), copy);
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
        return copy;
    }
};

void TstWorkbookPatch::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const PyResult r = run_python(QStringLiteral(TEST_SOURCE_DIR "/make_patch_fixtures.py"), {m_dir.path()});
    QVERIFY2(r.ok, qPrintable(r.err));
}

void TstWorkbookPatch::savedDiffersOnlyInChangedCells_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("plain archive") << "rich.xlsx";
    // Its entries in zip64 forms: sizes and offset in the central zip64 field; the offset alone
    // with a local zip64 field; data descriptors with 8-byte and with bare 4-byte sizes;
    // python's force_zip64 (sizes in the local zip64 field).
    for (const char *form : {"all", "offset_local64", "descriptor64", "descriptor_bare", "python"})
        QTest::addRow("zip64: %s", form) << QStringLiteral("rich_zip64_%1.xlsx").arg(form);
}

void TstWorkbookPatch::savedDiffersOnlyInChangedCells()
{
    QFETCH(QString, file);
    const QString path = fixture(file);
    const QFile::Permissions permissions = QFile::permissions(path);
    const QJsonObject zipBefore = zip_entries(path);
    const QJsonObject cellsBefore = read_back(path);

    // Two titles appended to row 1, a styled cell overwritten, a row added below the last.
    wb::save_texts_in_place(path, 2,
                            {{1, 6, QStringLiteral("简码")}, {1, 7, QStringLiteral("规格")},
                             {2, 2, QStringLiteral("只")}, {6, 1, QStringLiteral("a&b <c>")}});

    // Every part but the worksheet's stays as it was, down to its compressed bytes.
    const QJsonArray before = zipBefore.value("entries").toArray();
    const QJsonArray after = zip_entries(path).value("entries").toArray();
    QCOMPARE(after.size(), before.size());
    for (int i = 0; i < before.size(); ++i) {
        const QJsonObject b = before.at(i).toObject();
        QJsonObject a = after.at(i).toObject();
        QCOMPARE(a.value("name").toString(), b.value("name").toString());
        if (b.value("name").toString() == QLatin1String("xl/worksheets/sheet2.xml"))
            continue;
        QVERIFY2(a == b, qPrintable(b.value("name").toString()));
    }

    // openpyxl sees the same cells, styles included, except the four written ones.
    QMap<QString, QJsonObject> was = all_cells(cellsBefore);
    const QMap<QString, QJsonObject> is = all_cells(read_back(path));
    const QMap<QString, QString> written{{"导出数据!F1", "简码"}, {"导出数据!G1", "规格"}, {"导出数据!B2", "只"},
                                         {"导出数据!A6", "a&b <c>"}};
    for (auto it = written.begin(); it != written.end(); ++it) {
        QCOMPARE(is.value(it.key()).value("value").toString(), it.value());
        QCOMPARE(is.value(it.key()).value("type").toString(), QStringLiteral("s"));
    }
    QCOMPARE(is.value("导出数据!B2").value("fill").toString(), QStringLiteral("FFFF00"));
    QCOMPARE(is.value("导出数据!B2").value("font").toString(), QStringLiteral("FF0000"));
    for (auto it = is.begin(); it != is.end(); ++it)
        if (!written.contains(it.key()))
            QVERIFY2(was.take(it.key()) == it.value(), qPrintable(it.key()));
    was.remove("导出数据!B2");
    QVERIFY2(was.isEmpty(), qPrintable(QStringList(was.keys()).join(' ')));

    // Our own reader too; the file keeps its permissions and no temporary file is left.
    const auto book = wb::open_workbook(path);
    QCOMPARE(book->worksheets(2).cell_text(1, 7), QStringLiteral("规格"));
    QCOMPARE(book->worksheets(2).used_range().last_column(), 7);
    QCOMPARE(QFile::permissions(path), permissions);
    QCOMPARE(files_in(QFileInfo(path).absolutePath()), QStringList{file});
}

void TstWorkbookPatch::worksheetShapes_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QList<int>>("cell");  // row, col of the one text written ("新")
    QTest::addColumn<QStringList>("expected");  // "A1=value" as openpyxl reads them, in any order
    QTest::addColumn<QStringList>("xmlHas");    // pieces the saved worksheet XML must hold

    QTest::newRow("self-closing sheetData gets its first row")
        << "shape_empty_sheetdata.xlsx" << QList<int>{1, 1} << QStringList{"A1=新"} << QStringList{"<dimension ref=\"A1\"/>"};
    QTest::newRow("self-closing row is opened")
        << "shape_self_closing_row.xlsx" << QList<int>{1, 3} << QStringList{"C1=新", "A2=b"} << QStringList{"spans=\"1:3\""};
    QTest::newRow("rows and cells without r keep their places")
        << "shape_without_r.xlsx" << QList<int>{1, 4} << QStringList{"A1=a", "B1=b", "D1=新", "A2=1"} << QStringList{};
    QTest::newRow("prefixed elements get the same prefix")
        << "shape_prefixed.xlsx" << QList<int>{1, 3} << QStringList{"A1=a", "B1=2", "C1=新"}
        << QStringList{"<x:c r=\"C1\" t=\"inlineStr\"><x:is><x:t>新</x:t></x:is></x:c></x:row>", "<x:dimension ref=\"A1:C1\"/>"};
    QTest::newRow("cell between two cells, in column order")
        << "shape_gaps.xlsx" << QList<int>{1, 2} << QStringList{"A1=a", "B1=新", "C1=3", "A3=9"}
        << QStringList{"</c><c r=\"B1\" t=\"inlineStr\"><is><t>新</t></is></c><c r=\"C1\""};
    QTest::newRow("row between two rows, in row order")
        << "shape_gaps.xlsx" << QList<int>{2, 5} << QStringList{"A1=a", "C1=3", "E2=新", "A3=9"}
        << QStringList{"</row><row r=\"2\"><c r=\"E2\"", "<dimension ref=\"A1:E3\"/>"};
    QTest::newRow("existing cell replaced, its style kept")
        << "shape_gaps.xlsx" << QList<int>{1, 3} << QStringList{"A1=a", "C1=新", "A3=9"}
        << QStringList{"<c r=\"C1\" s=\"0\" t=\"inlineStr\">"};
}

void TstWorkbookPatch::worksheetShapes()
{
    QFETCH(QString, file);
    QFETCH(QList<int>, cell);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, xmlHas);
    const QString path = fixture(file);

    wb::save_texts_in_place(path, 1, {{cell[0], cell[1], QStringLiteral("新")}});

    const QJsonObject cells = read_back(path).value("sheets").toArray().at(0).toObject().value("cells").toObject();
    QStringList got;
    for (auto it = cells.begin(); it != cells.end(); ++it)
        got << it.key() + '=' + it.value().toObject().value("value").toVariant().toString();
    got.sort();
    expected.sort();
    QCOMPARE(got, expected);
    const QString xml = zip_entries(path, {"xl/worksheets/sheet1.xml"}).value("parts").toObject().value("xl/worksheets/sheet1.xml").toString();
    for (const QString &piece : xmlHas)
        QVERIFY2(xml.contains(piece), qPrintable(xml));
}

// An entry whose extra field does not parse as blocks is copied with that field as it stands,
// in its local header and in the directory, and the save ends.
void TstWorkbookPatch::oddExtraFieldIsCopied_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("extra");
    QTest::newRow("a block of length 0xFFFC") << "rich_extra_negative.xlsx" << QByteArray("\x55\x54\xfc\xff", 4);
    QTest::newRow("a block longer than the field")
        << "rich_extra_long.xlsx" << QByteArray("\x55\x54\xc8\x00\x00\x00\x00\x00", 8);
}

void TstWorkbookPatch::oddExtraFieldIsCopied()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, extra);
    const QString path = fixture(file);
    QCOMPARE(file_bytes(path).count(extra), 2);

    wb::save_texts_in_place(path, 2, {{1, 6, QStringLiteral("简码")}});

    QCOMPARE(file_bytes(path).count(extra), 2);
    const auto book = wb::open_workbook(path);
    QCOMPARE(book->worksheets(2).cell_text(1, 6), QStringLiteral("简码"));
    QCOMPARE(book->worksheets(2).cell_text(2, 1), QStringLiteral("M6x20螺丝"));
    QCOMPARE(files_in(QFileInfo(path).absolutePath()), QStringList{file});
}

void TstWorkbookPatch::refusedSaveKeepsFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("reason");
    QTest::newRow("legacy xls") << "list.xls" << "旧版Excel格式（.xls）";
    QTest::newRow("formula cell") << "shape_formula.xlsx" << "含有公式";
    QTest::newRow("zip64 field shorter than its fields") << "rich_zip64_damaged.xlsx" << "压缩包目录已损坏";
    QTest::newRow("a part compressed by bzip2") << "rich_bzip2.xlsx" << "无法读取 docProps/app.xml";
}

void TstWorkbookPatch::refusedSaveKeepsFile()
{
    QFETCH(QString, file);
    QFETCH(QString, reason);
    const QString path = fixture(file);
    const QByteArray before = file_bytes(path);
    try {
        wb::save_texts_in_place(path, 1, {{1, 1, QStringLiteral("x")}});
        QFAIL("the save was not refused");
    } catch (const AppError &e) {
        QVERIFY2(e.message().contains(reason), qPrintable(e.message()));
    }
    QCOMPARE(file_bytes(path), before);
    QCOMPARE(files_in(QFileInfo(path).absolutePath()), QStringList{file});
}

QTEST_GUILESS_MAIN(TstWorkbookPatch)
#include "tst_workbook_patch.moc"
