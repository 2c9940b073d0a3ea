/*
 * Maps layout codes to layouts and finds the sheet column of each field. For bz, xs and hz,
 * find_title_row picks the title row from column 1 of rows 1 to 4, and find_columns then matches
 * that row's cells against the layout's titles. zdy takes its columns from the user's column map
 * through columns_from_map, keyed by the labels of zdy_fields. first_missing then reports the
 * first mandatory field still at 0.
 */
#include "salelist/columns.h"

#include "platform/workbook/workbook.h"

#include <QStringList>

namespace salelist {

namespace {

// Titles searched in the title row, by field.
struct Titles
{
    // Title texts compared exactly with the title-row cells; allname is the item name.
    const char *allname;
    const char *danwei;
    const char *shuliang;
    const char *danjia;
    const char *guige;
};

// zdy and Unknown have no titles here, so find_columns returns an all-zero set for them; for
// Unknown, first_missing then reports no_spqm.
const Titles *titles_of(Layout layout)
{
    static const Titles bz{"货物或劳务名称", "单位", "数量", "单价", "规格型号"};
    static const Titles xs{"商品全名", "单位", "数量", "单价", "规格"};
    static const Titles hz{"商品全名", "基本单位", "销售数量", "单价", "规格"};
    switch (layout) {
    case Layout::bz:
        return &bz;
    case Layout::xs:
        return &xs;
    case Layout::hz:
        return &hz;
    case Layout::zdy:
    case Layout::Unknown:
        break;
    }
    return nullptr;
}

const QStringList &marking_texts(Layout layout)
{
    static const QStringList bz{"货物或劳务名称", "规格型号", "单位", "数量", "单价"};
    // xs and hz share this list, and so do zdy and Unknown, since every layout but bz falls to it.
    static const QStringList exports{"行号", "商品全名", "单价", "基本单位", "单位", "数量", "销售数量"};
    return layout == Layout::bz ? bz : exports;
}

} // namespace

Layout layout_from_code(const QString &code)
{
    if (code == QLatin1String("bz"))
        return Layout::bz;
    if (code == QLatin1String("zdy"))
        return Layout::zdy;
    if (code == QLatin1String("xs"))
        return Layout::xs;
    if (code == QLatin1String("hz"))
        return Layout::hz;
    // Any other text, the empty one included, gives Unknown.
    return Layout::Unknown;
}

QString layout_code(Layout layout)
{
    switch (layout) {
    case Layout::bz:
        return QStringLiteral("bz");
    case Layout::zdy:
        return QStringLiteral("zdy");
    case Layout::xs:
        return QStringLiteral("xs");
    case Layout::hz:
        return QStringLiteral("hz");
    case Layout::Unknown:
        break;
    }
    return QString();
}

const std::array<ZdyField, 6> &zdy_fields()
{
    static const std::array<ZdyField, 6> fields{{
        {"商品全名", settings::Key::SPQM},
        {"货物或应税劳务名称", settings::Key::SSMC},
        {"单位", settings::Key::DW},
        {"数量", settings::Key::SL},
        {"单价(含税或不含税)", settings::Key::DJ},
        {"规格型号", settings::Key::GGXH},
    }};
    return fields;
}

int find_title_row(const wb::Worksheet &sheet, Layout layout)
{
    const QStringList &marks = marking_texts(layout);
    int titleRow = 0;
    // Only rows 1 to 4 are tested, so a title row further down is not found and 0 is returned.
    for (int m = 1; m <= 4; ++m) {
        const wb::CellValue v = sheet.cells(m, 1);
        if (v.isText() && marks.contains(v.text))
            titleRow = m; // the last matching row wins
    }
    return titleRow;
}

ColumnSet find_columns(const wb::Worksheet &sheet, Layout layout, int titleRow, int ncols)
{
    ColumnSet set;
    const Titles *titles = titles_of(layout);
    if (!titles)
        return set;
    // Set before the search so that a missing quantity column can still be named: xs gives 【数量】,
    // hz gives 【销售数量】.
    set.name_col_shuliang = QStringLiteral("【%1】").arg(QString::fromUtf8(titles->shuliang));
    const std::pair<const char *, int *> fields[] = {{titles->allname, &set.allname},
                                                      {titles->danwei, &set.danwei},
                                                      {titles->shuliang, &set.shuliang},
                                                      {titles->danjia, &set.danjia},
                                                      {titles->guige, &set.guige}};
    for (int m = 1; m <= ncols; ++m) {
        const wb::CellValue v = sheet.cells(titleRow, m);
        if (!v.isText())
            continue;
        // A later matching column overwrites an earlier one, so the rightmost match of a title
        // wins.
        for (const auto &[title, column] : fields)
            if (v.text == QString::fromUtf8(title))
                *column = m;
    }
    return set;
}

ColumnSet columns_from_map(const QMap<QString, int> &map)
{
    const auto &f = zdy_fields();
    // A label absent from the map gives 0, which leaves that field missing.
    auto column = [&map, &f](ZdyRow row) { return map.value(QString::fromUtf8(f[row].label), 0); };
    ColumnSet set;
    set.allname = column(Z_SPQM);
    set.ssmc = column(Z_SSMC);
    set.danwei = column(Z_DW);
    set.shuliang = column(Z_SL);
    set.danjia = column(Z_DJ);
    set.guige = column(Z_GGXH);
    set.name_col_shuliang = QStringLiteral("【数量】");
    return set;
}

std::optional<MissingColumn> first_missing(const ColumnSet &columns, Layout layout)
{
    // zdy skips the name test, since its name may come from allname or ssmc. The spec column
    // (guige) is never required.
    if (layout != Layout::zdy && columns.allname == 0)
        return MissingColumn{MsgCode::no_spqm, QString()};
    if (columns.danwei == 0)
        return MissingColumn{MsgCode::no_danwei, QString()};
    if (columns.shuliang == 0)
        return MissingColumn{MsgCode::no_shuliang, columns.name_col_shuliang};
    if (columns.danjia == 0)
        return MissingColumn{MsgCode::no_danjia, QString()};
    return std::nullopt;
}

} // namespace salelist
