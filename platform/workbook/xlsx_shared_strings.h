#pragma once
// The shared strings part of an xlsx workbook: every <si> as one text, in order.

#include "platform/workbook/keeper.h"
#include "platform/workbook/read_ahead.h"
#include "platform/workbook/sheet_data.h"

#include <QString>

#include <atomic>
#include <memory>

namespace wb::detail {

// Reads the shared strings from `entry` (the part `part` of the workbook file `path`) into
// `pool`, each counted by `keeper`: the <t> of a string's runs joined, phonetic runs left out.
// Nothing for a null entry. `stop`, when given and set, ends the read early by throwing an
// object of a type of its own (no AppError). Throws AppError for a damaged part or one that
// keeps more than the bound.
void read_shared_strings(std::unique_ptr<EntryReader> entry, const QString &path, const QString &part,
                         StringPool &pool, Keeper &keeper, const std::atomic<bool> *stop = nullptr);

// The most that the shared strings of a part of `bytes` can keep, as Keeper counts it: the
// shortest shared string with a character ("<si><t>x</t></si>", 17 bytes) costs its string,
// its text and its slot in the pool (58), and nothing costs more for its bytes.
size_t most_kept_by_shared(quint64 bytes);

} // namespace wb::detail
