// The workbook export and the template: the GUI-thread part of each, up to the worker's start.
#include "export/excel/gui/excel_runs.h"

#include "core/clock.h"
#include "core/gui/msgbox.h"
#include "core/gui/worker_host.h"
#include "core/helpers.h"
#include "core/messages.h"
#include "core/settings.h"
#include "core/state.h"
#include "export/excel/save_paths.h"
#include "export/excel/workers.h"
#include "export/xml/gui/output_folder.h"
#include "platform/gui/desktop.h"
#include "platform/gui/dialogs.h"
#include "salelist/pricing.h"

#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QPointer>
#include <QProgressBar>
#include <QTabWidget>
#include <QTableWidget>

#include <exception>

namespace excel {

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

// Makes a writer with `make`, shows the progress frame and starts the writer under the host.
// Returns the text of the failure, or an empty text; when the writer did not start the
// progress frame is hidden again.
template <class Make>
QString launch_writer(WorkerHost &host, Make make)
{
    QString failure;
    bool started = false;
    guarded(
        [&] {
            Worker *worker = make();
            host.show_frame();
            started = host.start(worker);
            if (started && !worker->isRunning() && !worker->isFinished())
                failure = QStringLiteral("无法启动后台线程");
        },
        [&failure](const QString &text) { failure = text; });
    if (!started || !failure.isEmpty())
        host.hide_frame();
    return failure;
}

// The file a chosen name is saved as (with_xlsx_extension). The dialog asked before replacing
// the file of the name it returned; when the extension is added, a file that stands at the
// longer name is replaced only if the user says so here. Empty when the user declines.
QString save_target(QWidget *window, const QString &chosen)
{
    const QString target = with_xlsx_extension(chosen);
    if (target == chosen || !QFileInfo::exists(target))
        return target;
    const QString question = QStringLiteral("<p>%1 已存在。</p><p>要替换它吗？</p>")
                                 .arg(html(QDir::toNativeSeparators(target)));
    const int clicked = show_msgbox(window, question, pic::question, 350,
                                    {QStringLiteral("替换"), QStringLiteral("取消")}, 1);
    return clicked == 0 ? target : QString();
}

// Sets the bar for a writer: from 1 to `maximum`, at 1.
void reset_bar(WorkerHost &host, int maximum)
{
    host.set_maximum(maximum);
    host.set_value(1);
}

} // namespace

void save_template(QWidget *window, WorkerHost &host, QTabWidget *tabs, const QString &startDir)
{
    if (!host.may_start_worker())
        return;
    const QString start = settings::last_save_dir_start(startDir);
    const QString answer = seams::getSaveFileName(window, QStringLiteral("保存Excel清单模板文件"),
                                                  template_proposal(start), XLSX_FILTER);
    if (answer.trimmed().isEmpty())
        return;
    const QString chosen = save_target(window, answer);
    if (chosen.isEmpty())
        return;
    // The file that stands there is replaced only once the new template has been saved; one
    // that cannot be replaced is refused now.
    if (replace_refusal(chosen)) {
        notice(window, message_text(MsgCode::save_excel_err1, QString()), pic::information, 300);
        return;
    }
    remember_save_folder(chosen);
    xml::prepare_output_folder(window, QFileInfo(chosen).absolutePath());
    mod::mobanfile = chosen;
    tabs->setCurrentIndex(0);
    reset_bar(host, 100);

    const QString failure = launch_writer(host, [&] {
        auto *worker = new downLoadExcel(chosen, window);
        QPointer<WorkerHost> owner = &host;
        QObject::connect(worker, &downLoadExcel::saved, window, [window, owner](const QString &path) {
            if (!owner || owner->closing())
                return;
            const QString absolute = QFileInfo(path).absoluteFilePath();
            seams::open_or_tell(window, absolute,
                                QStringLiteral("<p>模板已保存到：</p><p>%1</p><p>但无法用关联的程序打开它。</p>")
                                    .arg(html(QDir::toNativeSeparators(absolute))),
                                pic::information, 350);
        }, Qt::QueuedConnection);
        return worker;
    });
    if (!failure.isEmpty())
        show_error_box(window, QStringLiteral("导出模板时出错！") + failure);
}

void export_list(QWidget *window, WorkerHost &host, const QTableWidget *table, salelist::Layout layout,
                 const QString &startDir)
{
    if (!host.may_start_worker())
        return;
    const QString start = settings::last_save_dir_start(startDir);
    const QString answer = seams::getSaveFileName(window, QStringLiteral("保存Excel文件"),
                                                  export_proposal(start, Clock::now()), XLSX_FILTER);
    if (answer.trimmed().isEmpty())
        return;
    const QString chosen = save_target(window, answer);
    if (chosen.isEmpty())
        return;
    xml::prepare_output_folder(window, QFileInfo(chosen).absolutePath());
    // The rows the table shows, with the layout they were filled in.
    ExportCopy copy{chosen, table_texts(table), layout};
    reset_bar(host, table->rowCount() + 1);

    const QString failure = launch_writer(host, [&] { return new out_excel_Thread(std::move(copy), window); });
    if (!failure.isEmpty())
        notice(window, QStringLiteral("<p>导出清单时线程出错！ </p><p>%1</p>").arg(html(failure)), pic::critical, 150);
}

} // namespace excel
