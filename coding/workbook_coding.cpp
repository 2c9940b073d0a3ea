/*
 * Plans the coding of a list worksheet. scan_coding_titles finds the title columns, and
 * plan_workbook_coding checks the required ones and gives each missing optional title a new column
 * past the used range. It then builds one CodedRow per sheet row with spec_cut, match_catalogue
 * and code_digits. Matches and catalogue entries are cached for the run, so a repeated goods name
 * costs one search.
 */
#include "coding/workbook_coding.h"

#include "core/errors.h"
#include "core/helpers.h"

#include <QHash>

namespace coding {

namespace {

// Only a text cell can hold a title; a number never matches.
bool title_is(const wb::CellValue &value, const QString &title)
{
    return value.isText() && value.text == title;
}

} // namespace

CodingColumns scan_coding_titles(const wb::Worksheet &sheet, int ncols)
{
    CodingColumns c;
    const std::pair<const char16_t *, int CodingColumns::*> titles[] = {
        {u"规格", &CodingColumns::guige},   {u"名称", &CodingColumns::name},     {u"编码", &CodingColumns::code},
        {u"商品全名", &CodingColumns::allname}, {u"简码", &CodingColumns::jianma},   {u"单位", &CodingColumns::danwei},
        {u"数量", &CodingColumns::shuliang}, {u"单价", &CodingColumns::danjia},   {u"金额", &CodingColumns::jine},
    };
    for (int m = 1; m <= ncols; ++m) {
        const wb::CellValue value = sheet.cells(1, m);
        for (const auto &[title, field] : titles)
            if (title_is(value, QString::fromUtf16(title)))
                c.*field = m;
    }
    return c;
}

std::optional<QString> spec_cut(const QString &fullName)
{
    bool is_c1 = false;
    // is_c1 turns true at the first non-Chinese character, and the next Chinese one ends the cut.
    // For "A螺" the cut is "A"; a name with no such pair, like "螺丝" or "M6", gives none.
    for (int k = 0; k < fullName.size(); ++k) {
        if (!is_Chinese(QString(fullName.at(k))))
            is_c1 = true;
        else if (is_c1)
            return fullName.left(k);
    }
    return std::nullopt;
}

int match_catalogue(const QString &fullName, const QStringList &names)
{
    for (int i = 0; i < names.size(); ++i)
        if (!names.at(i).isEmpty() && fullName.contains(names.at(i)))
            return i;
    return -1;
}

std::optional<QString> code_digits(const QString &code)
{
    const QString t = code.trimmed();
    int i = 0;
    bool negative = false;
    if (i < t.size() && (t.at(i) == QLatin1Char('+') || t.at(i) == QLatin1Char('-')))
        negative = t.at(i++) == QLatin1Char('-');
    if (i == t.size())
        return std::nullopt;
    for (int k = i; k < t.size(); ++k)
        if (t.at(k) < QLatin1Char('0') || t.at(k) > QLatin1Char('9'))
            return std::nullopt;
    // Zeros are dropped up to the last character, so "000" keeps "0". For " -007 ", trimming gives
    // "-007", the sign sets negative, the zeros are skipped to "7", and the result is "-7"; "-0"
    // gives "0" without the sign.
    while (i < t.size() - 1 && t.at(i) == QLatin1Char('0'))
        ++i;
    const QString digits = t.mid(i);
    return negative && digits != QLatin1String("0") ? QLatin1Char('-') + digits : digits;
}

WorkbookCoding plan_workbook_coding(const wb::Worksheet &sheet, const CatalogueCopy &catalogue)
{
    WorkbookCoding plan;
    const wb::UsedRange used = sheet.used_range();
    plan.nrows = used.last_row();
    int ncols = used.last_column();
    CodingColumns col = scan_coding_titles(sheet, ncols);

    // The titles are checked in this order and only the first missing one is reported.
    const std::pair<const char16_t *, int> required[] = {
        {u"商品全名", col.allname}, {u"单位", col.danwei}, {u"数量", col.shuliang}, {u"单价", col.danjia}, {u"金额", col.jine},
    };
    for (const auto &[title, column] : required) {
        if (column == 0) {
            plan.missingTitle = QString::fromUtf16(title);
            return plan;
        }
    }

    const std::pair<const char16_t *, int CodingColumns::*> appended[] = {
        {u"简码", &CodingColumns::jianma}, {u"规格", &CodingColumns::guige},
        {u"名称", &CodingColumns::name},   {u"编码", &CodingColumns::code},
    };
    // Each missing optional title takes the next column. With 6 used columns and 简码 and 名称
    // missing, 简码 gets column 7 and 名称 column 8. The field then points at the new column for the
    // row reads below.
    for (const auto &[title, field] : appended) {
        if (col.*field == 0) {
            ++ncols;
            plan.titles.push_back({1, ncols, QString::fromUtf16(title)});
            col.*field = ncols;
        }
    }

    // Names beyond catalogue.count are ignored.
    const QStringList names = catalogue.names.mid(0, catalogue.count);
    QHash<QString, int> matchOf;      // full goods name -> catalogue index (names repeat in a list)
    QHash<int, QPair<QString, QString>> entryOf;  // catalogue index -> code digits, acronym
    plan.rows.reserve(size_t(std::max(0, plan.nrows - 1)));
    for (int n = 2; n <= plan.nrows; ++n) {
        CodedRow row;
        row.allname = sheet.cell_text(n, col.allname);
        // The appended 规格 column is empty, so every row of such a sheet gets a cut.
        if (sheet.cells(n, col.guige).isEmpty())
            row.spec = spec_cut(row.allname);

        auto known = matchOf.constFind(row.allname);
        // A full name seen before reuses its result, -1 included, without a new search.
        const int i = known != matchOf.constEnd() ? *known : *matchOf.insert(row.allname, match_catalogue(row.allname, names));
        if (i >= 0) {
            auto entry = entryOf.constFind(i);
            if (entry == entryOf.constEnd()) {
                // QStringList::value gives an empty text for an index past codes, which
                // code_digits rejects.
                const QString stored = catalogue.codes.value(i);
                const std::optional<QString> digits = code_digits(stored);
                // Throws before the table or the workbook is changed, because the caller applies
                // the plan only after this returns.
                if (!digits)
                    throw AppError(QStringLiteral("商品编码“%1”的税收分类编码“%2”不是整数，无法赋码。请先在【商品编码】中改正。")
                                       .arg(names.at(i), stored));
                entry = entryOf.insert(i, {*digits, get_acronym(names.at(i)).toUpper()});
            }
            row.matched = true;
            row.name = names.at(i);
            row.code = entry->first;
            row.acronym = entry->second;
        }
        row.danwei = sheet.cell_text(n, col.danwei);
        row.shuliang = sheet.cell_text(n, col.shuliang);
        row.danjia = sheet.cell_text(n, col.danjia);
        row.jine = sheet.cell_text(n, col.jine);
        plan.rows.push_back(std::move(row));
    }
    return plan;
}

} // namespace coding
