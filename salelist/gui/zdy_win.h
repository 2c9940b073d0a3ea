#pragma once
// The column-mapping dialog of the user-defined layout: the user picks which of the workbook's
// first five rows holds the titles, and which title holds each of six fields. OK makes the
// column map (column_map(), also written to mod::dict_col) and saves the titles; Cancel, Esc and
// the close button leave the map cancelled ("titleRow" 0) and write nothing.

#include "core/brannic_export.h"
#include "salelist/zdy_map.h"
#include "ui_zdy.h"

#include <QDialog>
#include <QMap>
#include <QPointer>
#include <QStringList>

#include <functional>

class QComboBox;

class BRANNIC_EXPORT zdyWin : public QDialog, public Ui_FrmZdy
{
    Q_OBJECT
public:
    // Builds the dialog from the preview of sheet rows 1 to 5 and the titles saved in the
    // settings file; the map is cancelled ("titleRow" 0, written to mod::dict_col too) until OK.
    // Throws AppError when no preview row qualifies as title row (a text with 数量 and a text
    // with 单位).
    explicit zdyWin(const QList<PreviewRow> &preview);

    // The column map OK made: field label → 1-based column (0 unmapped), "titleRow" → 1-based
    // title row; "titleRow" 0 while the dialog has not ended with OK.
    QMap<QString, int> column_map() const { return m_map; }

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
    QList<PreviewRow> m_preview;
    QMap<QString, int> m_map;

    QComboBox *new_combo();
    void set_title_item(int row, const QString &text);
};

// Runs the dialog modally (exec by default); tests install a runner that answers it.
using ZdyRunner = std::function<void(zdyWin &dialog)>;
BRANNIC_EXPORT void set_zdy_runner(ZdyRunner runner);
BRANNIC_EXPORT void run_zdy(zdyWin &dialog);
