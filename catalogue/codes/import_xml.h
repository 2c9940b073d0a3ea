#pragma once
// Product codes from the 百望 XML export: the Row elements under the SPXX groups and their
// insertion into SPXX, with each code's short name from the national code table.

#include "catalogue/imports/bw_xml.h"
#include "catalogue/imports/import_procedure.h"
#include "core/brannic_export.h"

#include <QString>
#include <QVector>
#include <optional>

class SystemDb;

namespace codes {

// The Row elements of a decoded 百望 XML export, read for the attributes MC, SL, GGXH, JLDW, DJ,
// SPFLBM, JM, SYYHBZ, SLLX and YHZC. The records are the Rows at any depth below an SPXX group (an
// element SPXX at any depth below the document element, never the document element itself),
// group by group in document order of the groups: a Row below nested groups is a record of
// each. Nothing (no product codes) when the document has no group or is no well-formed XML
// (`error` then receives the reason). A document with groups but no usable Row gives no
// records. Throws AppError naming the bound when the groups give more than imports::bwxml::MAX_RECORDS
// records.
BRANNIC_EXPORT std::optional<imports::bwxml::Document> read_bw_xml(const QString &text, QString *error = nullptr);

// Inserts the document's records in order inside the caller's transaction: MC, SL, GGXH, JLDW,
// DJ and JM from the attributes of those names, SSFLBM the attribute SPFLBM unpadded, BMJC the
// short name that ALLBM gives for it, YHZCLX SYYHBZ, LSLBS SLLX, YHZC YHZC; a missing attribute
// is the empty text, values untrimmed. A Row without SPFLBM, or with an empty one, is passed
// over. Throws AppError naming the record and its line when ALLBM has no row for its code or
// its write fails; the caller then rolls back. Tells `progress` of the records gone through.
BRANNIC_EXPORT void insert_bw_rows(SystemDb &db, const imports::bwxml::Document &doc,
                                   const imports::Progress &progress = {});

} // namespace codes
