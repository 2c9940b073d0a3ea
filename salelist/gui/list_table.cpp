/*
 * Drives the sales-list table: its set-up and editing delegate, the fill from list rows, the list
 * read back from the cells for pricing again, and the writing of one column. A fill prices the
 * whole list before any cell changes, so a RowError leaves the table untouched. It then resizes
 * the table, puts the items in slices that report progress, and copies the totals into this
 * object, the module's totals and the three total fields. The fill blocks the table's signals
 * itself, but the other writes rely on the caller to block them. A row read back holds the texts
 * of columns C_SPQM to C_SL, then the price and the rate, with zeros where pricing will put the
 * amounts.
 */
#include "salelist/gui/list_table.h"

#include "catalogue/codes/name_index.h"
#include "core/errors.h"
#include "core/numbers.h"
#include "core/state.h"
#include "core/gui/table_look.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>

namespace listtable {

bool feeds_pricing(int column)
{
    return column == salelist::C_SL || column == salelist::C_HSDJ || column == salelist::C_HSJE
        || column == salelist::C_BHSDJ || column == salelist::C_BHSJE;
}

} // namespace listtable

namespace {

Qt::Alignment column_alignment(int column)
{
    // Columns up to C_GGXH are text and sit to the left; every column after them is centred.
    return column <= salelist::C_GGXH ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignHCenter | Qt::AlignVCenter;
}

QTableWidgetItem *code_item(const QString &code)
{
    auto *item = new QTableWidgetItem(code);
    item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return item;
}

} // namespace

QindanTable::QindanTable(QTableWidget *table, TotalFields totals, KeyFilterSource keyFilter, QObject *parent)
    : QObject(parent)
    , m_table(table)
    , m_totals(totals)
    , m_keyFilter(std::move(keyFilter))
{
}

QLabel *QindanTable::setup(const QVector<int> &widths)
{
    QTableWidget *table = m_table;
    QLabel *corner = tablelook::apply(table, salelist::column_titles(), widths, [table] {
        table->setSelectionBehavior(QAbstractItemView::SelectItems);
        table->horizontalHeader()->setSectionsClickable(false);
        table->verticalHeader()->setSectionsClickable(false);
    });
    install_delegate(true);
    table->setContextMenuPolicy(Qt::CustomContextMenu);
    return corner;
}

void QindanTable::install_delegate(bool taxIncluded)
{
    QAbstractItemDelegate *before = m_table->itemDelegate();
    QAbstractItemDelegate *delegate = nullptr;
    // The delegate follows the price mode. deleteLater on the old delegate defers its deletion, so
    // an editor it opened can finish first.
    if (taxIncluded)
        delegate = new DoubleOnlyDelegate(m_table, m_keyFilter, this);
    else
        delegate = new DoubleOnlyDelegate_Bhs(m_table, m_keyFilter, this);
    m_table->setItemDelegate(delegate);
    // Only our own delegates are deleted; the table's built-in one belongs to the table.
    if (qobject_cast<ListCellDelegate *>(before) && before != delegate)
        before->deleteLater();
}

void QindanTable::fill(const ListRows &rows, salelist::Mode mode, salelist::Layout layout,
                       const slices::Progress &progress)
{
    // The whole list is priced before the table is touched; a long list is priced aside.
    salelist::PricedList priced =
        slices::aside<salelist::PricedList>([&rows, mode] { return salelist::price_list(rows, mode); });

    // Pricing has succeeded by this point, so the table will change. The totals are zeroed while
    // it is rebuilt and set from the priced totals once every item is in.
    m_sums = {};
    mod::total_jine = mod::total_buhansui = mod::total_suie = 0;
    const int count = priced.rows.size();
    slices::Slicer slicer(progress, count);
    m_table->blockSignals(true);
    tablelook::shrink(m_table, count, slicer);
    m_table->setRowCount(count);
    // The view learns of the whole table at once (its open editor, if any, included).
    tablelook::put_items(
        m_table, {0, count, 0, salelist::COLUMNS - 1},
        [&priced](int r, int c) {
            // Each priced row holds one text per table column, COLUMNS in all.
            auto *item = new QTableWidgetItem(priced.rows.at(r)[c]);
            item->setTextAlignment(column_alignment(c));
            return item;
        },
        slicer);
    m_sums = priced.totals;
    mod::total_jine = m_sums.jine;
    mod::total_buhansui = m_sums.buhansui;
    mod::total_suie = m_sums.suie;
    m_layout = layout;

    for (auto [field, value] : {std::pair{m_totals.withTax, m_sums.jine}, std::pair{m_totals.tax, m_sums.suie},
                                std::pair{m_totals.withoutTax, m_sums.buhansui}}) {
        field->setText(num::fixed_text(value, 2));
        field->setAlignment(Qt::AlignCenter);
    }
    m_table->blockSignals(false);
    slices::let_go(std::move(priced));
}

bool QindanTable::has_list() const
{
    const int rows = m_table->rowCount();
    // A table with too few columns has not been set up. The 13 empty rows that setup leaves have
    // no items, so they report no list.
    if (m_table->columnCount() < salelist::COLUMNS)
        return false;
    for (int r = 0; r < rows; ++r)
        for (int c = salelist::C_SPQM; c < salelist::COLUMNS; ++c)
            if (!m_table->item(r, c))
                return false;
    return true;
}

ListRows QindanTable::rows_from_cells(salelist::Mode mode, const QString &fieldRate,
                                     const std::optional<QString> &rateText, const slices::Progress &progress) const
{
    // The unit price is read from the price column of the mode: C_HSDJ with tax, C_BHSDJ without.
    const int priceColumn = mode == salelist::Mode::TaxIncluded ? salelist::C_HSDJ : salelist::C_BHSDJ;
    const int rows = m_table->rowCount();

    auto cell = [this](int r, int c) -> QString {
        const QTableWidgetItem *item = m_table->item(r, c);
        if (!item)
            throw AppError(QStringLiteral("第 %1 行第 %2 列没有内容").arg(r + 1).arg(c + 1));
        return item->text();
    };

    ListRows list;
    list.reserve(rows);
    slices::Slicer slicer(progress, rows);
    for (int r = 0; r < rows; ++r) {
        // The slicer can hand control back to the event loop here and report r of rows read.
        slicer.breathe(r);
        ListRow row;
        row.reserve(LIST_ROW_FIELDS);
        for (int c = salelist::C_SPQM; c <= salelist::C_SL; ++c)
            row << cell(r, c);
        const QString name = row.at(F_MC).toString();

        const auto price = num::read_number(cell(r, priceColumn));
        if (!price)
            throw salelist::RowError(r, salelist::Fault::PriceNoNumber, name);
        // The two zeros keep the places of the amounts, which price_list fills in.
        row << num::shortest_text(*price) << 0.0 << 0.0;

        // A given rateText replaces every row's rate cell. An empty cell falls back to the rate
        // field, so a blank cell with a field of 13 reads as 13. If that fallback is no number
        // either, RateNoNumber is thrown.
        const QString rateCell = rateText ? *rateText : cell(r, salelist::C_SUILV);
        const auto rate = num::read_number(rateCell.isEmpty() ? fieldRate : rateCell);
        if (!rate)
            throw salelist::RowError(r, salelist::Fault::RateNoNumber, name);
        row << *rate << 0.0 << 0.0 << 0.0;
        list << row;
    }
    return list;
}

void QindanTable::look_up_code(int row, const CatalogueCopy &catalogue)
{
    const QTableWidgetItem *nameItem = m_table->item(row, salelist::C_MC);
    // A missing name item counts as not found, like find_once's -1, and both write an empty code.
    const int found = nameItem ? codes::NameIndex::find_once(catalogue, nameItem->text()) : -1;
    m_table->setItem(row, salelist::C_BM, code_item(found < 0 ? QString() : catalogue.codes.at(found)));
}

void QindanTable::set_rate(const QString &rateText)
{
    // The rate is written without progress, as one column over all rows.
    write_column(salelist::C_SUILV, [&rateText](int) {
        auto *item = new QTableWidgetItem(rateText);
        item->setTextAlignment(Qt::AlignCenter);
        return item;
    });
}

void QindanTable::write_column(int column, const std::function<QTableWidgetItem *(int row)> &itemOf,
                               const slices::Progress &progress)
{
    const int rows = m_table->rowCount();
    slices::Slicer slicer(progress, rows);
    // The range runs over all rows from row 0 and covers this one column only.
    tablelook::put_items(m_table, {0, rows, column, column}, [&itemOf](int r, int) { return itemOf(r); }, slicer);
}

void QindanTable::delete_current_row()
{
    // With no current row, currentRow is -1, which removeRow ignores.
    m_table->removeRow(m_table->currentRow());
}
