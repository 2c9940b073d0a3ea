#pragma once
// A main window for the buyer-tab tests, made after the fixture database is written, with the
// helpers that read the buyer table back.

#include "buyer_fixture.h"
#include "core/paths.h"
#include "core/state.h"
#include "mainwindow/gui/mainwin.h"
#include "support/table_cells.h"
#include "support/module_state.h"

#include <QFile>
#include <QTableWidget>
#include <memory>

namespace buyerwin {

// Fresh data folder and module state for the next test.
inline void reset()
{
    fixture::remove_db();
    QFile::remove(datafile(QStringLiteral("Kelvoconfig.ini")));
    reset_module_state();
}

inline std::unique_ptr<MainWin> make()
{
    auto w = std::make_unique<MainWin>();
    mod::window = w.get();
    return w;
}

using tablecells::column0;
using tablecells::items_in;
using tablecells::row_of;

} // namespace buyerwin
