/*
 * Backs the column-mapping dialog of the user-defined layout. read_preview takes the non-empty
 * cells of sheet rows 1 to 5, and detect_title_row picks the title row from that preview.
 * initial_titles fills each field's title from the saved titles or from keyword tests on the title
 * row. column_map turns the chosen titles into sheet columns plus the 1-based title row. The
 * module-state preview mod::str_row is defined here.
 */
#include "salelist/zdy_map.h"

#include "platform/workbook/workbook.h"
#include "salelist/columns.h"

namespace mod {
// Defined here and declared in the header; no function in this file writes it.
QList<PreviewRow> str_row;
} // namespace mod

namespace salelist {

// The result always holds five entries, one per sheet row 1 to 5, and a row with no values is an
// empty list.
QList<PreviewRow> read_preview(const QString &path)
{
    wb::Application xlApp;
    wb::Workbook &xlBook = xlApp.open(path);
    const wb::Worksheet &sht = xlBook.worksheets(1);
    const int lastColumn = sht.used_range().last_column();
    QList<PreviewRow> rows;
    for (int r = 1; r <= 5; ++r) {
        PreviewRow row;
        for (int c = 1; c <= lastColumn; ++c) {
            const wb::CellValue v = sht.cells(r, c);
            // Empty cells are left out, so a cell's list position no longer matches its column;
            // PreviewCell.column keeps the real sheet column.
            if (!v.isEmpty())
                row.append(PreviewCell{wb::cell_text(v), c});
        }
        rows.append(row);
    }
    xlBook.close();
    xlApp.quit();
    return rows;
}

QStringList row_texts(const PreviewRow &row)
{
    QStringList texts;
    texts.reserve(row.size());
    for (const PreviewCell &cell : row)
        texts << cell.text;
    return texts;
}

QString titles_line(const QStringList &titles)
{
    QString line;
    for (const QString &t : titles)
        line += t + QStringLiteral(" | ");
    return line;
}

std::optional<int> detect_title_row(const QList<PreviewRow> &preview)
{
    std::optional<int> titleRow;
    for (int r = 0; r < preview.size(); ++r) {
        bool isSl = false, isDw = false;
        for (const PreviewCell &cell : preview.at(r)) {
            isSl = isSl || cell.text.contains(QStringLiteral("数量"));
            isDw = isDw || cell.text.contains(QStringLiteral("单位"));
            if (isSl && isDw)
                titleRow = r; // no early exit: the last row that qualifies wins
        }
    }
    return titleRow;
}

namespace {

// One test of column detection: a title that equals (or contains) the word is taken; `stop`
// ends the walk for the field.
struct Test
{
    const char *word;
    bool equals;
    bool stop;
};

// For each title in order, only the first test that matches counts. A stop test returns at once,
// while a non-stop match is kept but can be replaced by a later title. Example with the Z_SPQM
// tests and titles {"名称","商品名称"}: "名称" matches the third test and is kept, then "商品名称" matches the
// second (stop) test and is returned.
QString detect(const QStringList &titles, std::initializer_list<Test> tests)
{
    QString taken;
    for (const QString &title : titles) {
        for (const Test &t : tests) {
            const QString word = QString::fromUtf8(t.word);
            if (t.equals ? title == word : title.contains(word)) {
                taken = title;
                if (t.stop)
                    return taken;
                break; // the later tests of this title are not applied
            }
        }
    }
    return taken;
}

} // namespace

QStringList initial_titles(const QStringList &titles, const QStringList &saved)
{
    QStringList out = saved;
    // The saved list is padded to six entries so that every ZdyRow index below is valid.
    while (out.size() < 6)
        out << QString();
    auto fill = [&](ZdyRow row, std::initializer_list<Test> tests) {
        // Only fields left empty by the saved titles are detected.
        if (out[row].isEmpty())
            out[row] = detect(titles, tests);
    };
    fill(Z_SPQM, {{"商品全名", false, true}, {"商品名称", false, true}, {"名称", false, false}});
    // Title order decides among stop tests: with titles {"基本单位","单位"}, "基本单位" meets the second
    // equals test first and is returned, even though "单位" matches the first test exactly.
    fill(Z_DW, {{"单位", true, true}, {"基本单位", true, true}, {"单位", false, false}});
    fill(Z_SL, {{"数量", true, true}, {"销售数量", true, true}, {"数量", false, false}});
    fill(Z_DJ, {{"单价", false, false}});
    fill(Z_GGXH, {{"规格", false, false}, {"型号", false, false}});
    // A saved title that the title row lacks leaves its field unmapped.
    for (QString &t : out)
        if (!titles.contains(t))
            t.clear();
    return out;
}

QMap<QString, int> column_map(const QStringList &fieldTitles, const PreviewRow &titleRow, int titleRowIndex)
{
    QMap<QString, int> map;
    const auto &fields = zdy_fields();
    for (size_t i = 0; i < fields.size(); ++i) {
        // value() returns the empty text past the end of `fieldTitles`, so a short list leaves the
        // rest of the fields at column 0.
        const QString title = fieldTitles.value(int(i));
        int column = 0;
        if (!title.isEmpty()) {
            for (const PreviewCell &cell : titleRow) {
                if (cell.text == title) {
                    column = cell.column;
                    break;
                }
            }
        }
        map.insert(QString::fromUtf8(fields[i].label), column);
    }
    // Preview row r is sheet row r + 1, so the 0-based index becomes the 1-based sheet row.
    map.insert(TITLE_ROW_KEY, titleRowIndex + 1);
    return map;
}

QString saved_title(const QString &stored)
{
    return stored == QLatin1String("None") ? QString() : stored;
}

} // namespace salelist
