#pragma once
// The three sales-list readers. Each runs one read of a workbook in a thread of its own: it
// opens the workbook, finds the title row and the columns of its layout, reads and checks every
// data row (asking the user about rows whose price or quantity is unusable), gives each row its
// item name, tax code and specification from its catalogue copy, merges equal items when asked
// to, and hands the rows over with update_date. It never touches a widget or the main window:
// messages go out with send() and the reader waits at its gate for the answer.

#include "catalogue/codes/lookup_lists.h"
#include "core/brannic_export.h"
#include "core/worker.h"
#include "salelist/columns.h"

#include <QMap>
#include <QString>

namespace salelist {

// The most data rows (sheet rows below the title row, down to the last one that holds a value)
// that a read takes; a longer list is refused before any row is read. When fewer of its rows hold
// anything, the refusal names the cell of the last value, which stretches the list that far.
constexpr int MAX_LIST_ROWS = 500000;

// The inputs of one read, gathered in the GUI thread by the handler that starts the reader.
struct ReadJob
{
    QString file;                     // the workbook to read
    Layout layout = Layout::Unknown;  // how the workbook is read
    QString rate;                     // tax-rate text of every row
    QMap<QString, int> columns;       // zdy: the column map, with its title row
};

// The common run of the three readers.
class BRANNIC_EXPORT Reader : public ReaderWorker
{
    Q_OBJECT
public:
    // The layout the read was started with; its rows are filled with it.
    Layout layout() const { return m_layout; }

protected:
    // `hebin`: merge equal items; `catalogue`: the only catalogue the read looks codes up in;
    // `job`: what is read and how.
    Reader(QObject *parent, bool hebin, const CatalogueCopy &catalogue, const ReadJob &job);

    // One pass over the workbook: open, title row, columns, rows, merge, update_date. A message
    // that ends the read (C1, or C2 answered 中止) hands over no rows; any failure that no step
    // reports itself ends with C1 cuo_qindanfile and its text.
    void run() override;

private:
    // Sends a C1 or C2 message and waits for the answer (true: skip the row and go on).
    bool ask(MsgCode code, MsgKind kind, const QString &detail);
    void read();

    bool m_hebin;
    CatalogueCopy m_catalogue;
    ReadJob m_job;
    Layout m_layout;
};

// Reader of the two exports of the accounting program (layouts xs and hz; with any other layout
// it finds no column).
class BRANNIC_EXPORT Thread : public Reader
{
    Q_OBJECT
public:
    Thread(QObject *parent, bool hebin, const CatalogueCopy &catalogue, const ReadJob &job);
};

// Reader of the standard template (the job's layout is taken as bz).
class BRANNIC_EXPORT Thread_bz : public Reader
{
    Q_OBJECT
public:
    Thread_bz(QObject *parent, bool hebin, const CatalogueCopy &catalogue, const ReadJob &job);
};

// Reader of a workbook whose columns the user mapped (the job's layout is taken as zdy).
class BRANNIC_EXPORT Thread_zdy : public Reader
{
    Q_OBJECT
public:
    Thread_zdy(QObject *parent, bool hebin, const CatalogueCopy &catalogue, const ReadJob &job);
};

} // namespace salelist
