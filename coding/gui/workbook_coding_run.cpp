/*
 * Applies a planned workbook coding to the list table and the workbook. It checks the chosen path,
 * then plans the coding of worksheet 导出数据 against a copy of the catalogue. It writes the planned
 * rows into the table under the host's progress frame, then appends the missing title cells to the
 * workbook file. A missing title or a failed plan stops the run before the table or the file
 * changes.
 */
#include "coding/gui/workbook_coding_run.h"

#include "coding/workbook_coding.h"
#include "core/errors.h"
#include "core/gui/msgbox.h"
#include "core/gui/worker_host.h"
#include "platform/workbook/xlsx_patch.h"
#include "salelist/gui/list_table.h"
#include "salelist/pricing.h"

#include <QFileInfo>
#include <QProgressBar>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QTableWidget>

namespace {

const QString TITLE = QStringLiteral("Lumo发票");

// Puts a new item with the given text and alignment into the cell; the table takes ownership of
// it.
void put(QTableWidget *table, int row, int col, const QString &text, Qt::Alignment align)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(int(align));
    table->setItem(row, col, item);
}

} // namespace

void xinghaotable(QWidget *parent, QindanTable &list, WorkerHost &host, const QString &openedFile)
{
    const QString path = openedFile;
    if (path.trimmed().isEmpty()) {
        show_plain_box(QMessageBox::Critical, QStringLiteral("文件不存在"), QStringLiteral("还没选择清单文件！请选择清单文件。"));
        return;
    }
    if (!QFileInfo(path).isFile()) {
        show_plain_box(QMessageBox::Critical, QStringLiteral("文件不存在"), QStringLiteral("所选择的清单文件不存在！请重新选择。"));
        return;
    }
    guarded(parent, [&] {
        try {
            // This refusal is caught here so it gets its own box under TITLE; other AppErrors
            // reach the error box of guarded.
            wb::check_savable_in_place(path);
        } catch (const AppError &e) {
            show_plain_box(QMessageBox::Critical, TITLE, e.message());
            return;
        }
        const std::unique_ptr<wb::Workbook> book = wb::open_workbook(path);
        const int sheetIndex = book->worksheet_index(coding::LIST_SHEET);
        const coding::WorkbookCoding plan = coding::plan_workbook_coding(book->worksheets(coding::LIST_SHEET),
                                                                        catalogue_copy());
        // The workbook is closed once the plan is made, before the same file is written in place
        // below.
        book->close();
        if (!plan.missingTitle.isEmpty()) {
            show_plain_box(QMessageBox::Critical, TITLE,
                           QStringLiteral("所选择的清单文件中没找到[%1]，请确认文件是否正确！").arg(plan.missingTitle));
            return;
        }

        QTableWidget *table = list.table();
        {
            host.bar()->setMinimum(2);
            host.bar()->setMaximum(plan.nrows + 1);
            host.show_frame();
            // Ends the progress frame however the block is left, a throw included.
            const auto hide = qScopeGuard([&host] { host.end_progress(); });
            table->setRowCount(plan.nrows - 1);
            const QSignalBlocker block(table);
            const Qt::Alignment centre = Qt::AlignHCenter | Qt::AlignVCenter;
            const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
            for (int r = 0; r < int(plan.rows.size()); ++r) {
                // The value is the sheet row of plan.rows[r], since data rows start at sheet row
                // 2.
                host.set_value(r + 2);
                const coding::CodedRow &row = plan.rows[size_t(r)];
                // A row without a cut or without a match leaves those cells as the table already
                // holds them; only the cells of the five read texts are always written.
                if (row.spec)
                    put(table, r, salelist::C_GGXH, *row.spec, centre);
                if (row.matched) {
                    put(table, r, salelist::C_MC, row.name, centre);
                    put(table, r, salelist::C_SE, row.acronym, left); // the acronym stands in the last column
                    put(table, r, salelist::C_BM, row.code, centre);
                }
                put(table, r, salelist::C_SPQM, row.allname, left);
                put(table, r, salelist::C_DW, row.danwei, centre);
                put(table, r, salelist::C_SL, row.shuliang, centre);
                put(table, r, salelist::C_HSDJ, row.danjia, centre);
                put(table, r, salelist::C_BHSDJ, row.jine, centre);
            }
        }
        // Runs only after every row is in the table; plan.titles is empty when the sheet already
        // had all four titles.
        wb::save_texts_in_place(path, sheetIndex, plan.titles);
        show_plain_box(QMessageBox::Information, TITLE, QStringLiteral("数据整理完成！"));
    });
}
