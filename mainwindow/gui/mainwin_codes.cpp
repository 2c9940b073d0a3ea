// The main window's handlers of the product-code tab, each forwarded to the tab's own class
// (catalogue/codes/gui/codes_tab.h).
#include "mainwindow/gui/mainwin.h"

#include "catalogue/codes/gui/bm_win.h"
#include "catalogue/codes/gui/codes_tab.h"

void MainWin::initable_bianma() { m_codes->initable_bianma(); }
QString MainWin::catalogue_error() const { return m_codes->catalogue_error(); }
void MainWin::load_catalogue_after_show() { m_codes->load_catalogue_after_show(); }
void MainWin::cha_bm() { m_codes->cha_bm(); }
void MainWin::bm_copyadd() { m_codes->bm_copyadd(); }
void MainWin::bm_refresh() { m_codes->bm_refresh(); }
void MainWin::bm_del() { m_codes->bm_del(); }
void MainWin::empty_Bm() { m_codes->empty_Bm(); }
void MainWin::bm_modify() { m_codes->bm_modify(); }
bmWin *MainWin::frmbm() const { return m_codes->frmbm; }
