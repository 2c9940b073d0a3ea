// The main window's handlers of the workbook export and the template. Each asks for the file
// name in the GUI thread, takes what its worker writes, and starts the worker
// (export/excel/workers.h) under the window's worker protocol.
#include "mainwindow/gui/mainwin.h"

#include "core/clock.h"
#include "core/errors.h"
#include "core/gui/msgbox.h"
#include "core/helpers.h"
#include "core/messages.h"
#include "core/settings.h"
#include "core/stale_temp.h"
#include "core/state.h"
#include "export/excel/savepaths.h"
#include "export/excel/workers.h"
#include "platform/gui/desktop.h"
#include "platform/gui/dialogs.h"
#include "salelist/gui/listtable.h"

#include <QDir>
#include <QFileInfo>

#include <exception>

namespace {

const QString XLSX_FILTER = QStringLiteral("Excel Files(*.xlsx)");

// The texts of every row of the list table, 12 columns each; a cell without an item gives the
// empty text.
QVector<QStringList> table_texts(const QTableWidget *table)
{
    QVector<QStringList> rows;
    rows.reserve(table->rowCount());
    for (int r = 0; r < table->rowCount(); ++r) {
        QStringList texts;
        texts.reserve(salelist::COLUMNS);
        for (int c = 0; c < salelist::COLUMNS; ++c) {
            const QTableWidgetItem *item = table->item(r, c);
            texts << (item ? item->text() : QString());
        }
        rows << texts;
    }
    return rows;
}

// Makes a writer with `make`, shows the progress frame and starts the writer under the window's
// protocol. Returns the text of the failure, or an empty text; when the writer did not start
// the progress frame is hidden again.
template <class Make>
QString launch_writer(MainWin &w, Make make)
{
    QString failure;
    bool started = false;
    try {
        Worker *worker = make();
        w.show_pbar_frame();
        started = w.start_worker(worker);
        if (started && !worker->isRunning() && !worker->isFinished())
            failure = QStringLiteral("无法启动后台线程");
    } catch (const AppError &e) {
        failure = e.message();
    } catch (const std::exception &e) {
        failure = QString::fromLocal8Bit(e.what());
    }
    if (!started || !failure.isEmpty()) {
        w.pBar->hide();
        w.frm_pbar->hide();
    }
    return failure;
}

// The file a chosen name is saved as (excel::with_xlsx_extension). The dialog asked before
// replacing the file of the name it returned; when the extension is added, a file that stands
// at the longer name is replaced only if the user says so here. Empty when the user declines.
QString save_target(MainWin &w, const QString &chosen)
{
    const QString target = excel::with_xlsx_extension(chosen);
    if (target == chosen || !QFileInfo::exists(target))
        return target;
    const QString question = QStringLiteral("<p>%1 已存在。</p><p>要替换它吗？</p>")
                                 .arg(html(QDir::toNativeSeparators(target)));
    const int clicked = show_msgbox(&w, question, pic::question, 350,
                                    {QStringLiteral("替换"), QStringLiteral("取消")}, 1);
    return clicked == 0 ? target : QString();
}

} // namespace

void MainWin::downLoadMoBan()
{
    if (!may_start_worker())
        return;
    const QString start = settings::last_save_dir_start(cwd);
    const QString answer = seams::getSaveFileName(this, QStringLiteral("保存Excel清单模板文件"),
                                                  excel::template_proposal(start), XLSX_FILTER);
    if (answer.trimmed().isEmpty())
        return;
    const QString chosen = save_target(*this, answer);
    if (chosen.isEmpty())
        return;
    // The file that stands there is replaced only once the new template has been saved; one
    // that cannot be replaced is refused now.
    if (excel::replace_refusal(chosen)) {
        show_msgbox(this, message_text(MsgCode::save_excel_err1, QString()), pic::information, 300,
                    {QStringLiteral("确定")});
        return;
    }
    excel::remember_save_folder(chosen);
    staletemp::clean_export_folder(QFileInfo(chosen).absolutePath());
    mod::mobanfile = chosen;
    tabWidget->setCurrentIndex(0);
    pBar->setMinimum(1);
    pBar->setMaximum(100);
    pBar->setValue(1);

    const QString failure = launch_writer(*this, [&] {
        auto *worker = new downLoadExcel(chosen, this);
        connect(worker, &downLoadExcel::saved, this, [this](const QString &path) {
            if (m_closing)
                return;
            const QString absolute = QFileInfo(path).absoluteFilePath();
            if (!seams::open_with_program(absolute))
                show_msgbox(this,
                            QStringLiteral("<p>模板已保存到：</p><p>%1</p><p>但无法用关联的程序打开它。</p>")
                                .arg(html(QDir::toNativeSeparators(absolute))),
                            pic::information, 350, {QStringLiteral("确定")});
        }, Qt::QueuedConnection);
        return worker;
    });
    if (!failure.isEmpty())
        show_error_box(this, QStringLiteral("导出模板时出错！") + failure);
}

void MainWin::table_toexcel()
{
    if (!may_start_worker())
        return;
    const QString start = settings::last_save_dir_start(cwd);
    const QString answer = seams::getSaveFileName(this, QStringLiteral("保存Excel文件"),
                                                  excel::export_proposal(start, Clock::now()), XLSX_FILTER);
    if (answer.trimmed().isEmpty())
        return;
    const QString chosen = save_target(*this, answer);
    if (chosen.isEmpty())
        return;
    staletemp::clean_export_folder(QFileInfo(chosen).absolutePath());
    // The rows the table shows, with the layout they were filled in.
    excel::ExportCopy copy{chosen, table_texts(table_qindan), m_qindan->layout()};
    pBar->setMinimum(1);
    pBar->setMaximum(table_qindan->rowCount() + 1);
    pBar->setValue(1);

    const QString failure =
        launch_writer(*this, [&] { return new out_excel_Thread(std::move(copy), this); });
    if (!failure.isEmpty())
        show_msgbox(this, QStringLiteral("<p>导出清单时线程出错！ </p><p>%1</p>").arg(html(failure)), pic::critical,
                    150, {QStringLiteral("确定")});
}
