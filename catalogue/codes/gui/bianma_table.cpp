#include "catalogue/codes/gui/bianma_table.h"

#include "catalogue/codes/lookup_lists.h"
#include "catalogue/codes/spxx_store.h"
#include "core/gui/slices.h"
#include "core/gui/table_look.h"
#include "core/paths.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QWaitCondition>
#include <QTableWidget>

namespace {

constexpr int COLUMNS = 10;
// How long a load waits for the first entries before it lets the event loop run.
constexpr qint64 FIRST_ENTRIES_MS = 200;

const Qt::Alignment LEFT = Qt::AlignLeft | Qt::AlignVCenter;
const Qt::Alignment CENTRE = Qt::AlignHCenter | Qt::AlignVCenter;

Qt::Alignment alignment_of(int column)
{
    return (column == 0 || column == 5 || column == 6) ? LEFT : CENTRE;
}

// A cell of the product-code table: its text (shared with the entry it came from) and the
// alignment of its column, kept without the per-item role list of a plain item, so that a
// catalogue of hundreds of thousands of codes fills fast and small.
class CodeItem : public QTableWidgetItem
{
public:
    CodeItem(const QString &text, int column)
        : QTableWidgetItem(QTableWidgetItem::UserType + column)
        , m_text(text)
    {
    }

    QVariant data(int role) const override
    {
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return m_text;
        if (role == Qt::TextAlignmentRole)
            return int(alignment_of(type() - QTableWidgetItem::UserType));
        return QTableWidgetItem::data(role);
    }

    void setData(int role, const QVariant &value) override
    {
        if (role == Qt::DisplayRole || role == Qt::EditRole) {
            m_text = value.toString();
            if (QTableWidget *table = tableWidget())
                table->viewport()->update();
            return;
        }
        QTableWidgetItem::setData(role, value);
    }

    QTableWidgetItem *clone() const override { return new CodeItem(*this); }

private:
    QString m_text;
};

// Puts one entry per row from row `fromRow` on, each cell a new item with the stored text
// unchanged, in slices (the table must have the rows).
void fill_rows(QTableWidget *table, const spxx::Entries &entries, slices::Slicer &slicer, int fromRow = 0)
{
    const bool sorting = table->isSortingEnabled();
    table->setSortingEnabled(false);
    tablelook::put_items(
        table, {fromRow, fromRow + int(entries.size()), 0, COLUMNS - 1},
        [&entries, fromRow](int r, int c) {
            const spxx::Entry &e = entries.at(r - fromRow);
            const QString *const fields[COLUMNS] = {&e.MC,   &e.SL,     &e.GGXH,   &e.JLDW,  &e.DJ,
                                                    &e.SSFLBM, &e.BMJC, &e.YHZCLX, &e.LSLBS, &e.YHZC};
            return new CodeItem(*fields[c], c);
        },
        slicer);
    table->setSortingEnabled(sorting);
}

// Every SPXX entry, or the entries found by the query, read aside on a connection of its own.
spxx::Entries read_entries(const std::function<spxx::Entries(SystemDb &)> &query)
{
    return slices::aside<spxx::Entries>([&query] {
        auto db = open_system_db();
        return query(*db);
    });
}

} // namespace

BianmaTable::BianmaTable(QTableWidget *table, QAbstractButton *deleteButton, QObject *parent)
    : CatalogueTable(table, deleteButton, headers(), parent)
{
}

const QStringList &BianmaTable::headers()
{
    static const QStringList h{QStringLiteral("名称"),       QStringLiteral("税率"),
                               QStringLiteral("规格型号"),   QStringLiteral("计量单位"),
                               QStringLiteral("单价"),       QStringLiteral("税收分类编码"),
                               QStringLiteral("编码简称"),   QStringLiteral("优惠政策类型"),
                               QStringLiteral("零税率标识"), QStringLiteral("优惠政策说明")};
    return h;
}

// The entries of a load, read aside and handed to the GUI thread in batches as they come, so
// that the table fills while the rest is still being read.
struct BianmaTable::PendingLoad
{
    static constexpr int BATCH = 4096;

    QMutex mutex;
    QWaitCondition arrival;  // a batch came, or the read ended
    spxx::Entries arrived;   // read and not yet taken
    bool ended = false;      // the read has ended (or failed)
    slices::Aside read{[this] {
        struct End
        {
            PendingLoad *load;
            ~End()
            {
                QMutexLocker lock(&load->mutex);
                load->ended = true;
                load->arrival.wakeAll();
            }
        } end{this};
        spxx::Entries batch;
        auto handOver = [this, &batch] {
            QMutexLocker lock(&mutex);
            arrived += batch;
            arrival.wakeAll();
            batch.clear();
        };
        auto db = open_system_db();
        spxx::select_all_each(*db, [&batch, &handOver](spxx::Entry &&e) {
            batch.append(std::move(e));
            if (batch.size() == BATCH)
                handOver();
        });
        handOver();
    }};

    // The entries that came since the last call; empty once the read has ended and all have
    // been taken. Waits a moment for the next batch, never longer than a slice.
    spxx::Entries take(bool *done)
    {
        QMutexLocker lock(&mutex);
        if (arrived.isEmpty() && !ended)
            arrival.wait(&mutex, unsigned(std::max(1, slices::slice_ms() / 5)));
        *done = ended && arrived.isEmpty();
        return std::exchange(arrived, {});
    }
};

BianmaTable::~BianmaTable() = default;

void BianmaTable::load()
{
    start_load();
    finish_load();
}

void BianmaTable::start_load()
{
    if (!m_pending)
        m_pending = std::make_unique<PendingLoad>();
}

void BianmaTable::finish_load(const slices::Progress &progress)
{
    start_load();
    const std::unique_ptr<PendingLoad> pending = std::move(m_pending);
    // The number of entries is known only at the end: the progress tells that work goes on.
    slices::Slicer slicer(progress, 0);
    QElapsedTimer waited;
    waited.start();
    // The lookup lists, built as the entries come.
    QStringList names, codes;
    int filled = 0;
    try {
        // Each batch is shown as it comes; the set-up rows go with the first.
        for (bool done = false; !done;) {
            spxx::Entries batch = pending->take(&done);
            // A large catalogue takes a while: the window gets its turn (to be painted when it
            // is new) before the table starts to fill.
            if (filled == 0 && batch.size() >= PendingLoad::BATCH)
                slicer.breathe_now();
            if (!batch.isEmpty()) {
                m_table->setRowCount(filled + batch.size());
                fill_rows(m_table, batch, slicer, filled);
                filled += batch.size();
                for (const spxx::Entry &e : qAsConst(batch)) {
                    names << e.MC;
                    codes << e.SSFLBM;
                }
                slices::let_go(std::move(batch));
            }
            // Until the first entries come, the window waits a while longer: a small catalogue is
            // then shown, with what start-up has to say about it, before anything else happens.
            if (filled > 0 || waited.elapsed() >= FIRST_ENTRIES_MS)
                slicer.breathe();
        }
        pending->read.wait();
    } catch (...) {
        // Back to the set-up rows: no entry of a read that failed may pass for a stored one.
        tablelook::shrink(m_table, EMPTY_ROWS, slicer);
        m_table->clearContents();
        m_table->setRowCount(EMPTY_ROWS);
        m_deleteButton->setEnabled(false);
        throw;
    }
    // The lists they replace are let go of aside.
    CatalogueCopy before = catalogue_copy();
    publish_catalogue(names, codes);
    slices::let_go(std::move(before));
    if (filled == 0) {
        // The set-up rows may still hold the items of an earlier load.
        m_table->setRowCount(0);
        m_table->setRowCount(EMPTY_ROWS);
        m_deleteButton->setEnabled(false);
    } else {
        m_table->selectRow(0);
        m_deleteButton->setEnabled(true);
    }
}

void BianmaTable::search(const QString &word)
{
    spxx::Entries found = read_entries([&word](SystemDb &db) { return spxx::search_like(db, word); });
    show_found(found.size(), [this, &found](slices::Slicer &slicer) { fill_rows(m_table, found, slicer); });
    slices::let_go(std::move(found));
}
