#include "catalogue/codes/gui/bianma_table.h"

#include "catalogue/codes/lookup_lists.h"
#include "catalogue/codes/spxx_store.h"
#include "core/gui/slices.h"
#include "core/gui/table_look.h"
#include "core/system_db.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QTableWidget>
#include <QWaitCondition>

#include <climits>
#include <deque>
#include <memory>
#include <vector>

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
    CodeItem(QString text, int column)
        : QTableWidgetItem(QTableWidgetItem::UserType + column)
        , m_text(std::move(text))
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

// The items of a run of entries, row by row, each cell's text the stored one unchanged; the texts
// move into the items, the entries keep none of the ten. Needs no widget: the items of a load are
// made aside.
using Items = std::vector<std::unique_ptr<QTableWidgetItem>>;
Items make_items(spxx::Entries &entries)
{
    Items items;
    items.reserve(size_t(entries.size()) * COLUMNS);
    for (spxx::Entry &e : entries) {
        QString *const fields[COLUMNS] = {&e.MC,     &e.SL,   &e.GGXH,   &e.JLDW,  &e.DJ,
                                          &e.SSFLBM, &e.BMJC, &e.YHZCLX, &e.LSLBS, &e.YHZC};
        for (int c = 0; c < COLUMNS; ++c)
            items.push_back(std::make_unique<CodeItem>(std::move(*fields[c]), c));
    }
    return items;
}

// Puts the items, COLUMNS a row, into the rows from `fromRow` on, in slices (the table must have
// the rows); the table owns them from then on.
void fill_rows(QTableWidget *table, Items &items, slices::Slicer &slicer, int fromRow = 0)
{
    const bool sorting = table->isSortingEnabled();
    table->setSortingEnabled(false);
    const int rows = int(items.size()) / COLUMNS;
    tablelook::put_items(
        table, {fromRow, fromRow + rows, 0, COLUMNS - 1},
        [&items, fromRow](int r, int c) { return items[size_t(r - fromRow) * COLUMNS + size_t(c)].release(); },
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

// A load's entries are read on one thread and made into table items on another, and the items are
// handed to the GUI thread in batches as they come, so that the table fills while the rest is
// still being read: the GUI thread only puts the items in. The lookup lists are built on the way.
struct BianmaTable::PendingLoad
{
    static constexpr int BATCH = 4096;

    // Batches handed from one thread to the next, in order.
    template <typename T>
    class Handover
    {
    public:
        void put(T &&batch)
        {
            QMutexLocker lock(&m_mutex);
            m_batches.push_back(std::move(batch));
            m_arrival.wakeAll();
        }
        // Said by the thread that puts, once it has ended (or failed).
        void end()
        {
            QMutexLocker lock(&m_mutex);
            m_ended = true;
            m_arrival.wakeAll();
        }
        // The batches that came since the last call; none once the putting thread has ended and
        // all have been taken (*done). Waits up to `waitMs` when there is none yet.
        std::deque<T> take(unsigned long waitMs, bool *done)
        {
            QMutexLocker lock(&m_mutex);
            if (m_batches.empty() && !m_ended)
                m_arrival.wait(&m_mutex, waitMs);
            *done = m_ended && m_batches.empty();
            return std::exchange(m_batches, {});
        }

    private:
        QMutex m_mutex;
        QWaitCondition m_arrival; // a batch came, or the putting thread ended
        std::deque<T> m_batches;
        bool m_ended = false;
    };

    // Says end() when the thread's work is over, however it ended.
    template <typename T>
    struct Ends
    {
        Handover<T> &handover;
        ~Ends() { handover.end(); }
    };

    Handover<spxx::Entries> entries;
    Handover<Items> items;
    // The lookup lists, complete once the items thread has ended.
    QStringList names, codes;

    // The items thread is made first and takes memory at once: a new thread takes up the memory
    // pool of the thread that ended last, here the items thread of the load before, whose items
    // the table lets go of as the new ones come. A reload then fills memory already in use rather
    // than fresh memory, which costs more than the items themselves.
    slices::Aside build{[this] {
        const Ends<Items> end{items};
        names.reserve(BATCH);
        codes.reserve(BATCH);
        for (bool done = false; !done;) {
            for (spxx::Entries &batch : entries.take(ULONG_MAX, &done)) {
                for (const spxx::Entry &e : qAsConst(batch)) {
                    names << e.MC;
                    codes << e.SSFLBM;
                }
                items.put(make_items(batch));
            }
        }
    }};
    slices::Aside read{[this] {
        const Ends<spxx::Entries> end{entries};
        spxx::Entries batch;
        batch.reserve(BATCH);
        auto db = open_system_db();
        spxx::select_all_each(*db, [this, &batch](spxx::Entry &&e) {
            batch.append(std::move(e));
            if (batch.size() == BATCH) {
                entries.put(std::exchange(batch, {}));
                batch.reserve(BATCH);
            }
        });
        if (!batch.isEmpty())
            entries.put(std::move(batch));
    }};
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
    int filled = 0;
    try {
        // Each batch is shown as it comes; the set-up rows go with the first.
        for (bool done = false; !done;) {
            for (Items &batch : pending->items.take(unsigned(std::max(1, slices::slice_ms() / 5)), &done)) {
                // A large catalogue takes a while: the window gets its turn (to be painted when it
                // is new) before the table starts to fill.
                const int rows = int(batch.size()) / COLUMNS;
                if (filled == 0 && rows >= PendingLoad::BATCH)
                    slicer.breathe_now();
                m_table->setRowCount(filled + rows);
                fill_rows(m_table, batch, slicer, filled);
                filled += rows;
            }
            // Until the first entries come, the window waits a while longer: a small catalogue is
            // then shown, with what start-up has to say about it, before anything else happens.
            if (filled > 0 || waited.elapsed() >= FIRST_ENTRIES_MS)
                slicer.breathe();
        }
        pending->read.wait();
        pending->build.wait();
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
    publish_catalogue(pending->names, pending->codes);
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
    const int count = found.size();
    Items items = make_items(found);
    slices::let_go(std::move(found));
    show_found(count, [this, &items](slices::Slicer &slicer) { fill_rows(m_table, items, slicer); });
}
