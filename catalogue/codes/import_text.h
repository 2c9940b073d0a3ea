#pragma once
// Product codes from the 航信 text export: the records of the file and their insertion into
// SPXX, with each code's short name from the national code table.

#include "catalogue/imports/hx_text.h"
#include "catalogue/imports/import_procedure.h"
#include "core/brannic_export.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

class SystemDb;

namespace codes {

// One record: its line in the file (from 1) and its fields, counted from 0.
using HxRecord = imports::hxtext::Line;

// Fields that a record must reach: 0 to 15.
inline constexpr int HX_FIELDS_READ = 16;

// The records of a decoded 航信 text export: every line, the first one included, that gives
// more than 10 fields at the separator of the first line and holds no "//", in file order.
// Nothing (no records) when no line is one, or when the first line holds neither "~~" nor ",".
BRANNIC_EXPORT std::optional<QVector<HxRecord>> read_hx_text(const QString &text);

// The code a record stores: field 11 padded on the right with "0" to 19 characters (a longer
// one whole). The empty text for an empty field 11.
BRANNIC_EXPORT QString padded_code(QStringView field11);

// Inserts the records in order inside the caller's transaction: MC field 1, SL 4, GGXH 5,
// JLDW 6, DJ 7, SSFLBM the padded field 11, BMJC the short name that ALLBM gives for the
// padded code or else field 13, JM 2, YHZCLX 14, LSLBS 15, YHZC 12, every value untrimmed. A
// record with an empty field 11 is passed over. Throws AppError naming the line at a record of
// fewer than 16 fields ("字段不足") or one whose write fails; the caller then rolls back.
// `progress`, when given, is told how many records have been gone through.
BRANNIC_EXPORT void insert_hx_records(SystemDb &db, const QVector<HxRecord> &records,
                                      const imports::Progress &progress = {});

} // namespace codes
