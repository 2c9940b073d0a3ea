#pragma once
// Module state of the worker library: the values that handlers, dialogs, delegates,
// event filters and workers share. Written in the GUI thread only. A value that an object owns
// (the workbook chosen, the totals, a read's inputs) is written here by its owner where the
// design writes it, and read from its owner, never back from here. The reference to the main
// window (mod::window) is declared with the window, the preview of a user-defined workbook
// (mod::str_row) with its types in salelist/zdy_map.h.

#include "core/brannic_export.h"

#include <QMap>
#include <QString>
#include <QStringList>

namespace mod {

BRANNIC_EXPORT extern QStringList bianma_name;   // catalogue names, in table order
BRANNIC_EXPORT extern QStringList bianma_code;   // tax code of the entry at the same position
BRANNIC_EXPORT extern QString opened_file;       // workbook last chosen; a reload uses it again
BRANNIC_EXPORT extern int num_bianma;            // length of the two lookup lists
BRANNIC_EXPORT extern double total_jine;         // list total with tax
BRANNIC_EXPORT extern double total_buhansui;     // list total without tax
BRANNIC_EXPORT extern double total_suie;         // list total of tax
BRANNIC_EXPORT extern QString BBH;               // version of the national code table
BRANNIC_EXPORT extern bool is_refreshtable;      // a reload runs
BRANNIC_EXPORT extern QString myname;            // application title
BRANNIC_EXPORT extern const QString TYPE_FAPIAO; // "ZZ" paper or "DZ" electronic, fixed per build
BRANNIC_EXPORT extern QString file_qindan;       // workbook of the running read
BRANNIC_EXPORT extern QString type_qindan;       // "bz", "zdy", "xs" or "hz"
BRANNIC_EXPORT extern QString mobanfile;         // where the blank template is saved
BRANNIC_EXPORT extern bool isYes_press;          // last answer to a worker: true = skip and go on
BRANNIC_EXPORT extern bool isQuitSave;           // closing: save settings without the "saved" box
BRANNIC_EXPORT extern QString G_sulv;            // tax rate of the loaded list
BRANNIC_EXPORT extern QString is_khxxAdd;        // buyer dialog mode: "add" or "modify"
BRANNIC_EXPORT extern QString is_bmAdd;          // product-code dialog mode: "add" or "modify"
BRANNIC_EXPORT extern QString mc_modify;         // old name of the entry being modified
BRANNIC_EXPORT extern QMap<QString, int> dict_col; // column map of the user-defined layout

// A reload for the life of the object: is_refreshtable is true from its making to its end, however
// the reload returns. The reload itself is told by its caller, not by the flag.
class BRANNIC_EXPORT RefreshScope
{
public:
    RefreshScope() { is_refreshtable = true; }
    ~RefreshScope() { is_refreshtable = false; }
    RefreshScope(const RefreshScope &) = delete;
    RefreshScope &operator=(const RefreshScope &) = delete;
};

} // namespace mod
