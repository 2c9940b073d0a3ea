#pragma once
// The invoice files of an export run: their names, the check that every text can be written,
// the bytes of every file built in memory before anything is written, and the writing of the
// whole set to temporary names that are renamed once all are written, never over an existing
// file.

#include "core/brannic_export.h"
#include "core/errors.h"
#include "export/xml/invoice_layouts.h"
#include "export/xml/invoice_plan.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

namespace xml {

// The first four characters (code points) of the buyer name as typed, less any of
// \ / : * ? " < > | and control characters.
BRANNIC_EXPORT QString file_prefix(const QString &buyerName);

// prefix + time stamp + ("-" + number when count > 1) + ".xml".
BRANNIC_EXPORT QString invoice_file_name(const QString &buyerName, const QDateTime &stamp, int number, int count);

// Whether a character may stand in an invoice file: GBK holds it and XML 1.0 allows it (no
// control character other than tab, line feed and carriage return).
BRANNIC_EXPORT bool writable(char16_t unit);

// A text of the invoice that holds a character the file cannot hold. `row` counts from 0 and
// is -1 for a field of the main window; `column` is the list table's column of the cell.
class BRANNIC_EXPORT TextRefusal : public AppError
{
public:
    TextRefusal(int row, int column, const QString &itemName, const QString &fieldLabel, uint codePoint);
    int row() const { return m_row; }
    int column() const { return m_column; }
    uint codePoint() const { return m_codePoint; }
    // The message with the column named by `columnTitles`; plain text.
    QString text(const QStringList &columnTitles) const;

private:
    static QString compose(int row, int column, const QString &itemName, const QString &fieldLabel, uint codePoint,
                           const QStringList &columnTitles);

    int m_row;
    int m_column;
    QString m_itemName;
    QString m_fieldLabel;
    uint m_codePoint;
};

// Checks every text that the layout writes: the fields it uses, then columns 1, 2, 3, 4 and 8
// of every row in table order. Throws TextRefusal at the first character that is not
// writable.
BRANNIC_EXPORT void check_texts(const TableCells &cells, const InvoiceFields &fields, Layout layout);

// One invoice file, ready to be written.
struct InvoiceFile
{
    QString name;     // file name, without folder
    QByteArray bytes; // the whole file, GBK with CR LF line ends
};

// Builds, serialises and encodes the invoice of every plan entry, in plan order. The clock
// (Clock::now in the program) is read twice per invoice: for the document's stamp when it is built, then for its file name.
// Throws AppError when a text cannot be encoded (check_texts finds such texts first).
BRANNIC_EXPORT QVector<InvoiceFile> prepare_files(const TableCells &cells, const QVector<RowNumbers> &numbers,
                                                  const Plan &plan, const InvoiceFields &fields, Layout layout,
                                                  const std::function<QDateTime()> &clock);

// Writes one file into `folder` under `name` through a temporary file in that folder (hidden,
// ".<name>.<tag>.tmp" with a tag of 1 to 8 lower-case hexadecimal digits) and a rename that
// never replaces a file. When `name` exists already the file is named
// "stem(2).xml", "stem(3).xml", ... Returns the path written. Throws AppError when the folder
// cannot be written; the temporary file is removed then and nothing else is touched.
BRANNIC_EXPORT QString write_new_file(const QString &folder, const QString &name, const QByteArray &bytes);

struct WriteOutcome
{
    QStringList written; // paths, in the order written; after a failure, those that could not be removed
    QString error;       // empty when every file was written
};

// Writes the files as a whole set: first every file under its temporary name, in order, then,
// once all are written, each is given its name as write_new_file does. Before the naming starts,
// a journal of the names to give (".invoices.<hex>.journal", with the lock ".invoices.<hex>.lock"
// that the run holds while it lives: core/naming_journal.h) is put in the folder and taken away
// after it: a run killed while writing leaves temporaries only, and one killed while naming
// leaves its journal, with which finish_cut_runs gives the rest of the set its names. At the first failure of
// either step the files already named and the temporaries are removed again, so that a failed
// run leaves no part of a list behind to be imported (and imported twice once the run is
// repeated); a file that cannot be removed stays in `written`.
BRANNIC_EXPORT WriteOutcome write_files(const QString &folder, const QVector<InvoiceFile> &files);

// A set whose naming was cut short and some of whose files are gone: neither under their
// temporary name nor under their name.
struct LostSet
{
    QString folder; // as given to finish_cut_runs
    int invoices;   // the files the set held
    int missing;    // of them, the files gone
};
using LostSetTeller = std::function<void(const LostSet &)>;

// Finishes the naming of every run in `folder` that was cut short while it named its files (its
// journal, core/naming_journal.h, is there and no living process holds its lock, whatever
// process id the lock file records): each temporary still listed is given its name, never over
// an existing file, and the journal and its lock are removed. Returns the paths named. A run
// whose process still lives is left alone. A file that cannot be named is left as it is (and
// said in the log) and its journal stays, so that its files stay with it and a later call names
// them. A set with files gone is handed to `tell` before its journal is removed (the files
// cannot come back); without `tell` its journal stays for a caller that can tell.
BRANNIC_EXPORT QStringList finish_cut_runs(const QString &folder, const LostSetTeller &tell = {});

} // namespace xml
