// The main window's slots of the sales-list tab: each hands its work to the tab
// (salelist/gui/list_tab.h).
#include "mainwindow/gui/mainwin.h"

#include "salelist/gui/list_tab.h"
#include "salelist/gui/list_table.h"

// Each slot forwards to the ListTab or QindanTable made in the constructor; initable also stores
// the corner label the tab returns in lab, which a later tableSetUp of either catalogue tab
// overwrites.
void MainWin::initable() { lab = m_list->initable(); }
void MainWin::refresh_suilv() { m_list->refresh_suilv(); }
void MainWin::refreshTableValue() { m_list->refreshTableValue(); }
void MainWin::table_qindan_modify(int row, int column) { m_list->table_qindan_modify(row, column); }
void MainWin::generateMenu(const QPoint &pos) { m_list->generateMenu(pos); }
void MainWin::fill_qindantable(const ListRows &list_qindan) { m_list->deliver_read(nullptr, list_qindan); }
void MainWin::qindan_del_row() { m_list->qindan_del_row(); }
// Goes straight to the table rather than through the tab.
void MainWin::install_qindan_delegate(bool taxIncluded) { m_qindan->install_delegate(taxIncluded); }
salelist::Mode MainWin::price_mode() const { return m_list->price_mode(); }
void MainWin::open_qindan() { m_list->open_qindan(false); }
void MainWin::refreshtable() { m_list->refreshtable(); }
