#pragma once
// The buyer imports: reading the two export files into buyer import records (eight texts in
// the column order of KHXX, written as they stand) and writing them into KHXX.

#include "catalogue/buyers/khxx_store.h"
#include "core/brannic_export.h"

#include <QString>
#include <optional>

class SystemDb;

namespace buyerimport {

// The records of a 航信 text export (decoded text): every line, the first one included, that
// gives exactly nine fields at the separator of the first line and holds no "//"; fields 1 to
// 8 become BM, MC, JM, SH, DZDH, YHZH, YX, BZ untrimmed, field 9 is dropped. Nothing when no
// line is a record (no data). A line with a separator inside a field has more than nine fields
// and is passed over.
BRANNIC_EXPORT std::optional<khxx::Buyers> read_hx_text(const QString &text);

// The records of a 百望 XML export (decoded text): one per Row below a KHXX list that carries
// the attribute MC (present, possibly empty), from the attributes BM, MC, JM, NSRSBH (SH), DZ
// (DZDH) and YHZH, a missing one as empty text; YX and BZ are empty. A Row below two nested
// lists is read once for each. Nothing (no data) when no KHXX lies below the document element,
// or when the text is no well-formed XML document (`error` then receives the reason).
BRANNIC_EXPORT std::optional<khxx::Buyers> read_bw_xml(const QString &text, QString *error = nullptr);

// Inserts every record whose name is not the empty text, in order, into KHXX (inside the
// caller's transaction); names are not looked up, so a stored buyer gets a second row.
BRANNIC_EXPORT void insert_records(SystemDb &db, const khxx::Buyers &records);

} // namespace buyerimport
