#pragma once
// The column-mapping dialog of the user-defined layout: the user picks which of the workbook's
// first five rows holds the titles, and which title holds each of six fields. OK makes the
// column map (mod::dict_col) and saves the titles; Cancel, Esc and the close button leave the
// map cancelled ("titleRow" 0) and write nothing.

#include "core/brannic_export.h"
#include "ui_zdy.h"

#include <QDialog>
#include <QPointer>
#include <QStringList>

#include <functional>

class QComboBox;

class BRANNIC_EXPORT zdyWin : public QDialog, public Ui_FrmZdy
{
    Q_OBJECT
public:
    // Builds the dialog from mod::str_row (the preview of sheet rows 1 to 5) and the titles
    // saved in the settings file, and sets "titleRow" of mod::dict_col to 0. Throws AppError
    // when no preview row qualifies as title row (a text with 数量 and a text with 单位).
    zdyWin();

    int titleRow = 0;          // index of the title row in the preview (cmb_bt's index)
    QStringList listBt;        // "" then the titles of the title row
    QPointer<QComboBox> t_comBox; // the in-cell combo box of the current mapping row
    QString tempstr;           // title of the row the combo box was last placed on
    int selectrow = -1;        // mapping row that selectionchange last wrote

    void selectionchange();
    void cmb_bt_change();
    void cellchange(int row, int col, int oldrow, int oldcol);
    void quit();
    void zdyOk();

private:
    QComboBox *new_combo();
    void set_title_item(int row, const QString &text);
};

// Runs the dialog modally (exec by default); tests install a runner that answers it.
using ZdyRunner = std::function<void(zdyWin &dialog)>;
BRANNIC_EXPORT void set_zdy_runner(ZdyRunner runner);
BRANNIC_EXPORT void run_zdy(zdyWin &dialog);
