#pragma once
// Deleting every entry of a catalogue that bears one name, as both catalogue tabs do it: the
// entries of the name are counted, the user is asked (删除 or 取消, 取消 the default), they are
// deleted by the catalogue's own change (one transaction), the table is loaded again and the
// outcome is told. A name that no entry bears any more asks nothing and says so after the
// reload. A failure is shown in the error box under the heading; the catalogue and the table
// are then as they were.

#include "core/brannic_export.h"

#include <QString>
#include <functional>

class QWidget;

struct NamedDeletion
{
    std::function<int(const QString &name)> count;    // entries of the name; throws AppError
    std::function<void(const QString &name)> remove;  // deletes them; throws AppError
    std::function<void()> reload;                     // sets the table up and loads it again
    std::function<void()> reselect;                   // selects a row of the reloaded table
    int questionWidth;                                // width of the question box
    QString notFound;       // said after the name when no entry bears it: "<p>…</p>"
    QString failureHeading; // heading of the error box
};

// Runs one deletion with `window` as the parent of every box.
BRANNIC_EXPORT void delete_named(QWidget *window, const QString &name, const NamedDeletion &how);
