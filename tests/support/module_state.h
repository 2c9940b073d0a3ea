#pragma once
// The module state back to its values at load, for a test's init: the catalogue lookup lists
// empty, every dialog mode, key and flag cleared, no workbook chosen, no read's inputs. The
// application title and the edition stay; the reference to the main window is the window
// fixture's.

#include "catalogue/codes/lookup_lists.h"
#include "core/state.h"
#include "salelist/zdy_map.h"

inline void reset_module_state()
{
    publish_catalogue({}, {});
    mod::opened_file.clear();
    mod::total_jine = mod::total_buhansui = mod::total_suie = 0;
    mod::BBH.clear();
    mod::is_refreshtable = false;
    mod::file_qindan.clear();
    mod::type_qindan.clear();
    mod::mobanfile.clear();
    mod::isYes_press = false;
    mod::isQuitSave = false;
    mod::G_sulv.clear();
    mod::is_khxxAdd.clear();
    mod::is_bmAdd.clear();
    mod::mc_modify.clear();
    mod::str_row.clear();
    mod::dict_col.clear();
}
