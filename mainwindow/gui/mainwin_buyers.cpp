// The main window's handlers of the buyer tab and the two buyer imports, each forwarded to the
// tab's own class (catalogue/buyers/gui/buyers_tab.h).
#include "mainwindow/gui/mainwin.h"

#include "catalogue/buyers/gui/buyers_tab.h"
#include "catalogue/buyers/gui/khxx_win.h"
#include "mainwindow/gui/catalogue_imports.h"

void MainWin::initable_khxx() { m_buyers->initable_khxx(); }
void MainWin::cha_khxx() { m_buyers->cha_khxx(); }
void MainWin::select_khxx() { m_buyers->select_khxx(); }
void MainWin::khxx_add() { m_buyers->khxx_add(); }
void MainWin::khxx_refresh() { m_buyers->khxx_refresh(); }
void MainWin::khxx_del() { m_buyers->khxx_del(); }
void MainWin::khxx_modofy() { m_buyers->khxx_modofy(); }
khxxWin *MainWin::khxx() const { return m_buyers->khxx; }

void inputkhxx(MainWin *window) { window->buyers_tab()->import_bw_xml(); }
void inputkhxx_Hx(MainWin *window) { window->buyers_tab()->import_hx_text(); }
