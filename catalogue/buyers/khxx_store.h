#pragma once
// Every statement on the buyer table KHXX. Each function runs on a connection that its caller
// opened (open_system_db), binds every value as a parameter, fetches every row before it
// returns, and throws AppError with the database's text when a statement fails. Writers run
// inside the caller's transaction: the caller begins, commits, and rolls back on an error
// (SystemDb rolls back by itself when it goes without a commit).
//
// MC is the key of every lookup, update and deletion. It is not unique: a statement keyed by a
// name acts on every row of that name, and names compare exactly (case and blanks count).

#include "core/brannic_export.h"
#include "core/bulk_insert.h"

#include <QString>
#include <QStringList>
#include <QVector>

class SystemDb;

namespace khxx {

// One KHXX row. NULL reads as empty text.
struct BRANNIC_EXPORT Buyer
{
    QString BM;   // buyer code in the invoicing program that exported it (stored, never read)
    QString MC;   // name
    QString JM;   // acronym of the name (stored, never read)
    QString SH;   // taxpayer number
    QString DZDH; // address and telephone
    QString YHZH; // bank and account
    QString YX;   // e-mail
    QString BZ;   // remark

    // The six values the buyer table shows, in its column order: MC, SH, DZDH, YHZH, YX, BZ.
    QStringList shown() const;
    bool operator==(const Buyer &o) const;
};
using Buyers = QVector<Buyer>;

// Every row in the order the database returns them: "SELECT * FROM KHXX". Throws when the
// table or one of its columns is missing.
BRANNIC_EXPORT Buyers select_all(SystemDb &db);

// Whether the table holds at least one row (fetches the first row of "SELECT * FROM KHXX").
BRANNIC_EXPORT bool has_rows(SystemDb &db);

// The rows whose MC matches "%", word, "%" by LIKE, in the order the database returns them.
// "%" and "_" in the word act as wildcards, ASCII letters match in either case, every other
// character (a quote included) matches itself.
BRANNIC_EXPORT Buyers search_like(SystemDb &db, const QString &word);

// Number of rows whose MC equals the name exactly.
BRANNIC_EXPORT int count_by_name(SystemDb &db, const QString &name);

// Inserts one row naming all eight columns with the buyer's values (empty text stays empty
// text, never NULL).
BRANNIC_EXPORT void insert(SystemDb &db, const Buyer &buyer);

// The buyer dialog adding a name that is stored already: every row whose MC equals `name`
// takes JM, SH, DZDH, YHZH, YX and BZ of the buyer; MC and BM stay. Returns the rows changed.
BRANNIC_EXPORT int update_by_name(SystemDb &db, const QString &name, const Buyer &buyer);

// The buyer dialog modifying: every row whose MC equals `oldName` takes MC, JM, SH, DZDH,
// YHZH, YX and BZ of the buyer; BM stays. The new name is not compared with other rows, so a
// rename onto a stored name leaves two rows of that name. Returns the rows changed.
BRANNIC_EXPORT int modify_by_name(SystemDb &db, const QString &oldName, const Buyer &buyer);

// Deletes every row whose MC equals the name exactly. Returns the rows deleted.
BRANNIC_EXPORT int delete_by_name(SystemDb &db, const QString &name);

// Deletes every row (an import that clears the table first).
BRANNIC_EXPORT void delete_all(SystemDb &db);

// The invoice export's save of its buyer (values already trimmed by the caller). When rows of
// that name are stored, every one of them takes SH, DZDH and YHZH ("update KHXX set
// SH=?,DZDH=?,YHZH=? where MC=?"); BM, JM, YX and BZ stay. Otherwise one row is inserted
// naming MC, JM, SH, DZDH and YHZH only (BM, YX and BZ stay NULL), JM being get_acronym of the
// name in upper case. Returns true when it inserted. The caller begins and commits.
BRANNIC_EXPORT bool save_gmf(SystemDb &db, const QString &kh_mc, const QString &kh_sh, const QString &kh_dz,
                             const QString &kh_zh);

// Many inserts in one transaction through one prepared statement (the imports). The statement
// is the one insert() runs; the inserter lives no longer than the connection it was made on.
class BRANNIC_EXPORT Inserter
{
public:
    explicit Inserter(SystemDb &db);
    void insert(const Buyer &buyer);

private:
    BulkInsert m_insert;
};

} // namespace khxx
