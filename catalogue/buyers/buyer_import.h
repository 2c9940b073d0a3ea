#pragma once
// The buyer imports: reading the two export files into buyer import records (eight texts in
// the column order of KHXX, written as they stand) and writing them into KHXX.

#include "catalogue/buyers/khxx_store.h"
#include "catalogue/imports/bw_xml.h"
#include "catalogue/imports/import_procedure.h"
#include "core/brannic_export.h"

#include <QString>
#include <functional>
#include <optional>

class SystemDb;

namespace buyers {

// The records of a 航信 text export (decoded text): every line, the first one included, that
// gives exactly nine fields at the separator of the first line and holds no "//"; fields 1 to
// 8 become BM, MC, JM, SH, DZDH, YHZH, YX, BZ untrimmed, field 9 is dropped. Nothing when no
// line is a record (no data). A line with a separator inside a field has more than nine fields
// and is passed over.
BRANNIC_EXPORT std::optional<khxx::Buyers> read_hx_text(const QString &text);

// A 百望 XML export (decoded text), read for the attributes of its records: the Rows at any
// depth below a KHXX list (at any depth below the document element, never the document element
// itself), list by list in document order of the lists; a Row below nested lists is a record of
// each. Nothing (no data) when no KHXX lies below the document element, or when the text is no
// well-formed XML document (`error` then receives the reason). Throws AppError naming the bound
// when the lists give more than imports::bwxml::MAX_RECORDS records.
BRANNIC_EXPORT std::optional<imports::bwxml::Document> read_bw_xml(const QString &text, QString *error = nullptr);

// Hands `f` the buyer import records of such a document in order: one per record whose Row
// carries the attribute MC (present, possibly empty), from the attributes BM, MC, JM, NSRSBH
// (SH), DZ (DZDH) and YHZH, a missing one as empty text; YX and BZ are empty. Each record is
// handed as the same object, filled anew, so that no record is kept.
BRANNIC_EXPORT void for_each_bw_record(const imports::bwxml::Document &doc, const std::function<void(const khxx::Buyer &)> &f);

// Inserts the buyer import records of such a document as insert_records does, telling
// `progress` of the records gone through.
BRANNIC_EXPORT void insert_bw_records(SystemDb &db, const imports::bwxml::Document &doc,
                                      const imports::Progress &progress = {});

// Inserts every record whose name is not the empty text, in order, into KHXX (inside the
// caller's transaction); names are not looked up, so a stored buyer gets a second row. Tells
// `progress` of the records gone through.
BRANNIC_EXPORT void insert_records(SystemDb &db, const khxx::Buyers &records,
                                   const imports::Progress &progress = {});

} // namespace buyers
