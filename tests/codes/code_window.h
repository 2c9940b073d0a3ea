#pragma once
// A main window for the catalogue tests (the product-code tab, and the buyer tab through
// buyer_window.h), made after the fixture database is written, with the helpers that read a
// table back.

#include "core/paths.h"
#include "core/state.h"
#include "fixture.h"
#include "mainwindow/gui/mainwin.h"
#include "support/module_state.h"
#include "support/table_cells.h"

#include <QFile>
#include <memory>

namespace codewin {

// Fresh data folder (no System.db, no settings file) and module state for the next test.
inline void reset()
{
    fixture::remove_db();
    QFile::remove(datafile(QStringLiteral("Kelvoconfig.ini")));
    reset_module_state();
}

// The window, made now (its constructor loads the catalogue tables) and known as mod::window.
inline std::unique_ptr<MainWin> make()
{
    auto w = std::make_unique<MainWin>();
    mod::window = w.get();
    return w;
}

using tablecells::column0;
using tablecells::items_in;
using tablecells::row_of;

} // namespace codewin
