// Item name, tax code and specification of a row (the worked examples, empty and duplicate
// names, letter case), the containment search against the plain rule on random catalogues,
// merging equal items, and how often progress is reported.

#include "catalogue/codes/lookup_lists.h"
#include "core/numbers.h"
#include "salelist/lookup.h"
#include "salelist/rows.h"

#include <QRandomGenerator>
#include <QtTest>

#include <map>
#include <numeric>

using salelist::CodeIndex;
using salelist::ItemRow;
using salelist::ItemRows;
using salelist::Layout;

// Registering ItemRows as a metatype lets merge_data carry whole row lists as QTest data columns;
// without it, addColumn<ItemRows> and QFETCH would not compile.
Q_DECLARE_METATYPE(ItemRows)

namespace {

// Numbers the codes by position from one, so {"钢管", "螺丝"} gets C1 and C2, and the count is the
// number of names; the expected codes in containment_data follow this numbering.
CatalogueCopy catalogue(const QStringList &names)
{
    QStringList codes;
    for (int i = 1; i <= names.size(); ++i)
        codes << QStringLiteral("C%1").arg(i);
    return CatalogueCopy{names, codes, int(names.size())};
}

// With catalogue() these get C1 for 钢管 through C6 for 混合料, the codes the worked examples expect.
const QStringList WORKED{"钢管", "螺丝", "不锈钢螺丝", "水泥", "砂石", "混合料"};

// The containment rule read literally: every entry whose name occurs in the text, in catalogue
// order; of the first two, the longer that contains the shorter, else the one that starts
// further right.
CodeIndex::Match plain_search(const CatalogueCopy &c, const QString &full)
{
    // Indices are collected in catalogue order; an empty name occurs in every text, so an empty
    // entry is always a candidate.
    QList<int> candidates;
    for (int i = 0; i < c.count; ++i)
        if (full.contains(c.names.at(i)))
            candidates << i;
    // When no name occurs, the empty Match comes back: both name and code are empty.
    if (candidates.isEmpty())
        return {};
    int winner = candidates.at(0);
    // Only the first two candidates are weighed, so a third, however long, never wins.
    if (candidates.size() > 1) {
        const QString &a = c.names.at(candidates.at(0)), &b = c.names.at(candidates.at(1));
        bool decided = false;
        // A shorter first name contained in the second gives way: in "M6不锈钢螺丝" the candidates are
        // 螺丝 (C2) and 不锈钢螺丝 (C3), and C3 wins; with an empty first name the second always wins
        // this way.
        if (a.size() < b.size()) {
            if (b.contains(a)) {
                winner = candidates.at(1);
                decided = true;
            }
        } else if (a.contains(b)) {
            decided = true;
        }
        // Otherwise the name whose first occurrence starts further right wins: in "水泥砂石", 水泥 is at
        // 0 and 砂石 at 2, so 砂石 (C5).
        if (!decided && full.indexOf(a) < full.indexOf(b))
            winner = candidates.at(1);
    }
    return {c.names.at(winner), c.codes.at(winner)};
}

// Merging read literally: each row against every later one, the later marked by an empty full name.
void plain_merge(ItemRows &rows, Layout layout)
{
    // bz and zdy compare item name, specification, unit and price; every other layout compares
    // full name, unit and price.
    const bool items = layout == Layout::bz || layout == Layout::zdy;
    auto equal = [items](const ItemRow &a, const ItemRow &b) {
        if (!items)
            return a.spqm == b.spqm && a.dw == b.dw && a.dj == b.dj;
        // When the item name is empty, the full names must match too, so nameless rows of
        // different goods stay apart.
        return a.mc == b.mc && a.ggxh == b.ggxh && a.dw == b.dw && a.dj == b.dj && (!a.mc.isEmpty() || a.spqm == b.spqm);
    };
    // A row marked gone neither absorbs nor is absorbed again, so each group's quantities gather
    // into its first row, added in sheet order.
    std::vector<bool> gone(rows.size(), false);
    for (size_t m = 0; m < rows.size(); ++m)
        for (size_t n = m + 1; n < rows.size(); ++n)
            if (!gone[m] && !gone[n] && equal(rows[m], rows[n])) {
                // Only a merged row gets new text; for example, 0.1 plus 0.2 gives
                // "0.30000000000000004", as merge_data expects.
                rows[m].sl = num::shortest_text(rows[m].sl.toDouble() + rows[n].sl.toDouble());
                gone[n] = true;
            }
    ItemRows out;
    for (size_t i = 0; i < rows.size(); ++i)
        if (!gone[i])
            out.push_back(rows[i]);
    rows = out;
}

// merge_equal_items over the rows at `positions`: the rows that stay, in order.
ItemRows merged_rows(ItemRows rows, Layout layout, const std::vector<int> &positions)
{
    // After the call, kept is read as the indices of the rows that stay, and the rows at those
    // indices as their merged values.
    salelist::RowPositions kept(positions.begin(), positions.end());
    salelist::merge_equal_items(rows, kept, layout);
    ItemRows out;
    for (int i : kept)
        out.push_back(rows[size_t(i)]);
    return out;
}

// Rows are compared as joined text of all seven fields, so a failing QCOMPARE prints them
// readably.
QString show(const ItemRows &rows)
{
    QStringList lines;
    for (const ItemRow &r : rows)
        lines << QStringList{r.spqm, r.mc, r.bm, r.ggxh, r.dw, r.sl, r.dj}.join('|');
    return lines.join('\n');
}

// The tax code is "C" plus the item name, or empty when there is no name; the price defaults to
// "10" and the unit to 个.
ItemRow item(const QString &spqm, const QString &mc, const QString &ggxh, const QString &sl,
             const QString &dj = "10", const QString &dw = "个")
{
    return ItemRow{spqm, mc, mc.isEmpty() ? QString() : "C" + mc, ggxh, dw, sl, dj};
}

// The length is drawn from 0 to maxLength inclusive, so empty strings occur; each character is
// drawn uniformly from alphabet.
QString random_text(QRandomGenerator &rng, const QString &alphabet, int maxLength)
{
    QString s;
    const int n = int(rng.bounded(maxLength + 1));
    for (int i = 0; i < n; ++i)
        s += alphabet.at(int(rng.bounded(alphabet.size())));
    return s;
}

} // namespace

class TstLookup : public QObject
{
    Q_OBJECT
private slots:
    void deriveGuige_data();
    void deriveGuige();
    void exact_data();
    void exact();
    void containment_data();
    void containment();
    void containmentMatchesThePlainRule();
    void merge_data();
    void merge();
    void mergeMatchesThePlainRule();
    void longListMergesAsOnePass();
    void progress_data();
    void progress();
};

// These rows pin what derive_guige counts as Chinese: full-width letters, the U+3400 ideograph and
// characters outside the BMP are not counted, so they stay in the specification.
void TstLookup::deriveGuige_data()
{
    QTest::addColumn<QString>("full");
    QTest::addColumn<QString>("guige");
    QTest::newRow("latin head") << "DN20钢管" << "DN20";
    QTest::newRow("latin tail") << "镀锌钢管DN20" << "";
    QTest::newRow("chinese head stays, blank kept") << "尺寸：M6 螺丝" << "尺寸：M6 ";
    QTest::newRow("cut at the first occurrence") << "纸A4纸" << "";
    QTest::newRow("head char repeated later") << "钢M8管钢" << "钢M8";
    QTest::newRow("no chinese") << "M8x20" << "";
    QTest::newRow("only chinese") << "钢管" << "";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("full-width letters are not chinese") << "ＡＢ钢管" << "ＡＢ";
    QTest::newRow("extension A ideograph is not chinese") << QString::fromUtf8("\u3400钢") << QString::fromUtf8("\u3400");
    QTest::newRow("outside the BMP is not chinese") << QString::fromUcs4(U"\U00020000钢") << QString::fromUcs4(U"\U00020000");
}

void TstLookup::deriveGuige()
{
    QFETCH(QString, full);
    QFETCH(QString, guige);
    QCOMPARE(salelist::derive_guige(full), guige);
}

// Per these rows, find_bianma_exact returns the catalogue index or -1; the text is trimmed,
// including the ideographic blank, but catalogue names are not, letter case counts, and the first
// of duplicates wins.
void TstLookup::exact_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("index");
    QTest::newRow("blanks around") << WORKED << " 钢管 " << 0;
    QTest::newRow("ideographic blank") << WORKED << QString::fromUtf8("\u3000钢管") << 0;
    QTest::newRow("longer text") << WORKED << "钢管子" << -1;
    QTest::newRow("empty text, no empty name") << WORKED << "" << -1;
    // Three blanks trim to the empty text, which matches the empty entry at index 1.
    QTest::newRow("blanks find the empty name") << QStringList{"钢管", ""} << "   " << 1;
    QTest::newRow("duplicates: the first") << QStringList{"水泥", "钢管", "钢管"} << "钢管" << 1;
    QTest::newRow("letter case counts") << QStringList{"pvc管"} << "PVC管" << -1;
    QTest::newRow("catalogue name is not trimmed") << QStringList{"钢管 "} << "钢管 " << -1;
}

void TstLookup::exact()
{
    QFETCH(QStringList, names);
    QFETCH(QString, text);
    QFETCH(int, index);
    QCOMPARE(CodeIndex(catalogue(names)).find_bianma_exact(text), index);
}

void TstLookup::containment_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("full");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("code");
    // The worked examples.
    QTest::newRow("DN20钢管") << WORKED << "DN20钢管" << "钢管" << "C1";
    QTest::newRow("longer contains shorter") << WORKED << "M6不锈钢螺丝" << "不锈钢螺丝" << "C3";
    QTest::newRow("equal lengths: further right") << WORKED << "水泥砂石" << "砂石" << "C5";
    // The candidates are 水泥 (at 2), 砂石 (at 0) and 混合料; of the first two, neither contains the
    // other and 水泥 starts further right, so C4.
    QTest::newRow("only the first two count") << WORKED << "砂石水泥混合料" << "水泥" << "C4";
    QTest::newRow("no candidate") << WORKED << "M8螺母" << "" << "";
    QTest::newRow("blank and colon") << WORKED << "尺寸：M6 螺丝" << "螺丝" << "C2";
    // Empty and duplicate names, positions, letter case.
    QTest::newRow("empty name alone") << QStringList{"", "钢管"} << "M8螺母" << "" << "C1";
    QTest::newRow("empty name first loses") << QStringList{"", "钢管"} << "DN20钢管" << "钢管" << "C2";
    QTest::newRow("empty name second loses") << QStringList{"钢管", ""} << "DN20钢管" << "钢管" << "C1";
    QTest::newRow("two empty names: the first") << QStringList{"", ""} << "x" << "" << "C1";
    QTest::newRow("duplicate names: the first") << QStringList{"钢管", "钢管"} << "DN20钢管" << "钢管" << "C1";
    QTest::newRow("duplicate after a rival") << QStringList{"钢管", "螺丝", "钢管"} << "钢管螺丝" << "螺丝" << "C2";
    // Only first occurrences count: 甲乙 is at 1 and 丙 at 0, so 甲乙 wins although 丙 occurs again at
    // 3.
    QTest::newRow("first occurrence decides") << QStringList{"甲乙", "丙"} << "丙甲乙丙" << "甲乙" << "C1";
    QTest::newRow("shorter first, contained") << QStringList{"螺丝", "不锈钢螺丝"} << "不锈钢螺丝" << "不锈钢螺丝"
                                              << "C2";
    // 水泥 and 砂石 are the first two candidates, and 砂石 starts further right; the longer third entry
    // is never weighed.
    QTest::newRow("a longer third never wins") << QStringList{"水泥", "砂石", "水泥砂石混合"} << "水泥砂石混合料"
                                               << "砂石" << "C2";
    QTest::newRow("letter case counts") << QStringList{"pvc管"} << "PVC管DN50" << "" << "";
    QTest::newRow("empty catalogue") << QStringList{} << "DN20钢管" << "" << "";
}

void TstLookup::containment()
{
    QFETCH(QStringList, names);
    QFETCH(QString, full);
    QFETCH(QString, name);
    QFETCH(QString, code);
    const CodeIndex index(catalogue(names));
    const CodeIndex::Match m = index.find_bianma_in_name(full);
    QCOMPARE(m.name, name);
    QCOMPARE(m.code, code);
    // The same index answers the next text afresh.
    QCOMPARE(index.find_bianma_in_name(full).code, code);
}

// Small alphabets make many overlapping, nested, repeated and duplicate names.
void TstLookup::containmentMatchesThePlainRule()
{
    // A fixed seed makes every round repeat identically, so a printed failure can be reproduced.
    QRandomGenerator rng(20240305);
    // Few letters give long shared heads; many letters and short names give nodes with more
    // children than a short list holds (those are searched by halving).
    const QString narrow = QStringLiteral("甲乙丙丁a");
    const QString wide = QStringLiteral("甲乙丙丁戊己庚辛壬癸aA");
    for (int round = 0; round < 600; ++round) {
        // Every third round uses the wide alphabet with 200 to 399 names; the others use the
        // narrow one with 1 to 25 names.
        const bool many = round % 3 == 2;
        const QString &alphabet = many ? wide : narrow;
        QStringList names;
        const int size = many ? 200 + int(rng.bounded(200)) : 1 + int(rng.bounded(25));
        for (int i = 0; i < size; ++i)
            names << random_text(rng, alphabet, rng.bounded(10) == 0 ? 0 : 4);
        const CatalogueCopy c = catalogue(names);
        const CodeIndex index(c);
        for (int t = 0; t < 25; ++t) {
            // Texts are up to 12 characters long; the first disagreement fails with the catalogue
            // and the text printed.
            const QString full = random_text(rng, alphabet, 12);
            const CodeIndex::Match want = plain_search(c, full);
            const CodeIndex::Match got = index.find_bianma_in_name(full);
            if (got.name != want.name || got.code != want.code)
                QFAIL(qPrintable(QStringLiteral("catalogue %1, text %2: got %3/%4, want %5/%6")
                                     .arg(names.join(','), full, got.name, got.code, want.name, want.code)));
        }
    }
}

// The layout travels as an int column and is cast back to Layout in merge().
void TstLookup::merge_data()
{
    QTest::addColumn<int>("layout");
    QTest::addColumn<ItemRows>("rows");
    QTest::addColumn<ItemRows>("merged");

    QTest::newRow("0.1 + 0.2 in full") << int(Layout::bz) << ItemRows{item("-", "笔", "", "0.1"), item("-", "笔", "", "0.2")}
                                       << ItemRows{item("-", "笔", "", "0.30000000000000004")};
    // The A rows add into the first A: 1 + 3.0 + 4 gives "8.0", and B keeps its place after it.
    QTest::newRow("A1 B A2 A3") << int(Layout::bz)
                                << ItemRows{item("-", "A", "", "1"), item("-", "B", "", "2"), item("-", "A", "", "3.0"),
                                            item("-", "A", "", "4")}
                                << ItemRows{item("-", "A", "", "8.0"), item("-", "B", "", "2")};
    // Prices are compared as text, so "10" and "10.0" are different keys.
    QTest::newRow("prices 10 and 10.0 differ")
        << int(Layout::bz) << ItemRows{item("-", "A", "", "1", "10"), item("-", "A", "", "1", "10.0")}
        << ItemRows{item("-", "A", "", "1", "10"), item("-", "A", "", "1", "10.0")};
    // In xs the specification is no key: the rows merge and the first row's DN20 stays.
    QTest::newRow("xs: specification is no key")
        << int(Layout::xs) << ItemRows{item("DN20钢管", "钢管", "DN20", "2.0"), item("DN20钢管", "钢管", "另", "3.0")}
        << ItemRows{item("DN20钢管", "钢管", "DN20", "5.0")};
    QTest::newRow("xs: unit is a key") << int(Layout::xs)
                                       << ItemRows{item("X", "", "", "1", "1", "个"), item("X", "", "", "1", "1", "箱")}
                                       << ItemRows{item("X", "", "", "1", "1", "个"), item("X", "", "", "1", "1", "箱")};
    ItemRow first = item("甲公司钢管", "钢管", "DN20", "2.0");
    first.bm = "FIRST";
    // Item name, specification, unit and price are equal and the item name is not empty, so the
    // differing full names do not matter; the first row's full name and code FIRST stay, and 2.0 +
    // 1.0 gives 3.0.
    QTest::newRow("zdy: the first row's full name and code stay")
        << int(Layout::zdy) << ItemRows{first, item("乙公司钢管", "钢管", "DN20", "1.0")}
        << ItemRows{ItemRow{"甲公司钢管", "钢管", "FIRST", "DN20", "个", "3.0", "10"}};
    QTest::newRow("zdy: without item name, different goods stay apart")
        << int(Layout::zdy) << ItemRows{item("苹果", "", "", "1.0"), item("香蕉", "", "", "2.0")}
        << ItemRows{item("苹果", "", "", "1.0"), item("香蕉", "", "", "2.0")};
    QTest::newRow("zdy: without item name, the same goods merge")
        << int(Layout::zdy) << ItemRows{item("苹果", "", "", "1.0"), item("香蕉", "", "", "2.0"), item("苹果", "", "", "4")}
        << ItemRows{item("苹果", "", "", "5.0"), item("香蕉", "", "", "2.0")};
    // Without a merge, the quantities keep their text as read, so "1e-05" is not rewritten.
    QTest::newRow("no equal rows: texts as read") << int(Layout::xs) << ItemRows{item("A", "", "", "3"), item("B", "", "", "1e-05")}
                                                   << ItemRows{item("A", "", "", "3"), item("B", "", "", "1e-05")};
    // 1e+16 + 5e+15 is written in exponent form as "1.5e+16".
    QTest::newRow("exponent form of a sum") << int(Layout::xs) << ItemRows{item("A", "", "", "1e+16"), item("A", "", "", "5e+15")}
                                            << ItemRows{item("A", "", "", "1.5e+16")};
    QTest::newRow("empty list") << int(Layout::xs) << ItemRows{} << ItemRows{};
}

void TstLookup::merge()
{
    QFETCH(int, layout);
    QFETCH(ItemRows, rows);
    QFETCH(ItemRows, merged);
    // Every row takes part, at positions 0 to n-1.
    std::vector<int> every(rows.size());
    std::iota(every.begin(), every.end(), 0);
    QCOMPARE(show(merged_rows(rows, Layout(layout), every)), show(merged));
}

void TstLookup::mergeMatchesThePlainRule()
{
    QRandomGenerator rng(7);
    for (int round = 0; round < 300; ++round) {
        const Layout layout = rng.bounded(2) ? Layout::xs : Layout::zdy;
        ItemRows rows;
        const int n = int(rng.bounded(40));
        for (int i = 0; i < n; ++i) {
            // Tiny alphabets make many equal keys. Quantities are "k.5" with k from 0 to 4, and
            // the price may be empty, "1" or "2".
            ItemRow r{random_text(rng, "ab", 2), random_text(rng, "cd", 1), "x", random_text(rng, "e", 1),
                      random_text(rng, "fg", 1), QString::number(int(rng.bounded(5))) + ".5", random_text(rng, "12", 1)};
            // An empty full name is replaced with "-", so rows without an item name still carry a
            // full name.
            if (r.spqm.isEmpty())
                r.spqm = "-";
            rows.push_back(r);
        }
        // Some rows were dropped before merging (questions answered 跳过继续): they take no part.
        std::vector<int> positions;
        ItemRows want;
        for (int i = 0; i < n; ++i)
            if (rng.bounded(5) != 0) {
                positions.push_back(i);
                want.push_back(rows[size_t(i)]);
            }
        plain_merge(want, layout);
        QCOMPARE(show(merged_rows(rows, layout, positions)), show(want));
    }
}

// A long list is merged by a few threads; groups whose rows lie all over it come out as one pass
// in sheet order gives them: the first row stays, the quantities are added in sheet order (0.1
// and 0.7 added in another order give other bits), dropped rows take no part.
void TstLookup::longListMergesAsOnePass()
{
    // There are 60000 rows over 3000 full names, two units and two prices, so a group's rows lie
    // all over the list.
    QRandomGenerator rng(11);
    const QStringList quantities{"0.1", "0.7", "3", "0.2", "1e-05"};
    ItemRows rows;
    std::vector<int> positions;
    for (int i = 0; i < 60000; ++i) {
        rows.push_back(ItemRow{QStringLiteral("货%1").arg(rng.bounded(3000)), "", "", "", rng.bounded(2) ? "个" : "箱",
                               quantities[int(rng.bounded(quantities.size()))], rng.bounded(2) ? "1.5" : "2"});
        // About nine rows in ten take part.
        if (rng.bounded(10) != 0)
            positions.push_back(i);
    }
    // One pass with an ordered map: the group of a key is its first row.
    std::map<QString, size_t> groups;
    ItemRows want;
    std::vector<double> sums;
    std::vector<int> members;
    for (int i : positions) {
        const ItemRow &r = rows[size_t(i)];
        // The xs key is full name, unit and price joined with '|', which none of these fields
        // contains.
        const QString k = r.spqm + QLatin1Char('|') + r.dw + QLatin1Char('|') + r.dj;
        // emplace inserts only the first time a key is seen; the stored value is that group's
        // index in want.
        const auto [it, fresh] = groups.emplace(k, want.size());
        if (fresh) {
            want.push_back(r);
            sums.push_back(r.sl.toDouble());
            members.push_back(1);
        } else {
            sums[it->second] += r.sl.toDouble();
            ++members[it->second];
        }
    }
    // Only groups with more than one member get new text; a lone row keeps its quantity as read,
    // for example "1e-05".
    for (size_t g = 0; g < want.size(); ++g)
        if (members[g] > 1)
            want[g].sl = num::shortest_text(sums[g]);
    QCOMPARE(show(merged_rows(rows, Layout::xs, positions)), show(want));
}

// reports_progress is asked for each row from first to last; each case checks how many rows report
// and which.
void TstLookup::progress_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<QList<int>>("reported"); // the first reported rows, then the last one
    QTest::addColumn<int>("count");
    QTest::newRow("short list: every row") << 2 << 6 << QList<int>{2, 3, 4, 5, 6} << 5;
    QTest::newRow("1000 rows: every row") << 2 << 1001 << QList<int>{2, 3, 4, 1001} << 1000;
    // Every 100th row from the first reports (2, 102, ... 99902), which is 1000 rows, plus the
    // last, 100001, for 1001.
    QTest::newRow("100000 rows: every 100th and the last") << 2 << 100001 << QList<int>{2, 102, 202, 100001} << 1001;
    // Every other row from 3 reports (3, 5, ... 2501), which is 1250 rows, plus the last, 2502,
    // for 1251.
    QTest::newRow("2500 rows: every other") << 3 << 2502 << QList<int>{3, 5, 7, 2502} << 1251;
}

void TstLookup::progress()
{
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(QList<int>, reported);
    QFETCH(int, count);
    QList<int> got;
    for (int m = first; m <= last; ++m)
        if (salelist::reports_progress(m, first, last))
            got << m;
    QCOMPARE(got.size(), count);
    // The expectation lists only the first few reports and then the last, so the head of got is
    // compared without the last entry, and the last report separately.
    QCOMPARE(got.mid(0, reported.size() - 1), reported.mid(0, reported.size() - 1));
    QCOMPARE(got.last(), reported.last());
}

QTEST_GUILESS_MAIN(TstLookup)
#include "tst_lookup.moc"
