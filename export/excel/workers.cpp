// The runs of the template writer and the list-export writer.
#include "export/excel/workers.h"

#include "core/errors.h"
#include "export/excel/save_paths.h"

#include <exception>

namespace {

// Runs a workbook job; a failure becomes the worker's save_excel_failed notice.
template <class Job>
void reporting_failure(Worker &worker, Job job)
{
    // Only std::exception and its subclasses are caught. The job's completion flag stays false, so
    // the caller emits nothing further after a failure.
    try {
        job();
    } catch (const std::exception &e) {
        worker.send(MsgCode::save_excel_failed, MsgKind::C3, error_text(e));
    }
}

} // namespace

downLoadExcel::downLoadExcel(const QString &path, QObject *parent)
    : Worker(parent)
    , m_path(path)
{
}

void downLoadExcel::run()
{
    emit valueChange(15);
    bool saved = false;
    reporting_failure(*this, [&] {
        wb::NewWorkbook book;
        excel::build_template(book, [this](int value) { emit valueChange(value); });
        // The stop is asked only once, after the whole build. saved turns true only after save_as
        // returns, so a throw or a stop skips saved(path) and the 100.
        if (stopRequested())
            return;
        book.save_as(m_path);
        saved = true;
    });
    if (!saved)
        return;
    emit this->saved(m_path);
    emit valueChange(100);
}

out_excel_Thread::out_excel_Thread(excel::ExportCopy copy, QObject *parent)
    : Worker(parent)
    , m_copy(std::move(copy))
{
}

void out_excel_Thread::run()
{
    // The refusal comes before the folder is remembered, so a refused export leaves LASTSAVEDIR
    // unchanged.
    if (const std::optional<QString> refusal = excel::replace_refusal(m_copy.file_name)) {
        send(MsgCode::save_excel_err1, MsgKind::C3, *refusal);
        return;
    }
    // Its false result is not acted on: a settings failure is only logged.
    excel::remember_save_folder(m_copy.file_name);

    bool done = false;
    reporting_failure(*this, [&] {
        wb::NewWorkbook book;
        const excel::ExportProgress progress{[this](int n) { emit pbar_maxvalue(n); },
                                             [this](int m) { emit valueChange(m); },
                                             [this] { return stopRequested(); }};
        // stopRequested is asked again after a complete build, so a stop after the last row still
        // skips the save.
        if (!excel::build_export(book, m_copy, progress) || stopRequested())
            return;
        book.save_as(m_copy.file_name);
        book.close();
        done = true;
    });
    if (done)
        send(MsgCode::out_excel_complete, MsgKind::C3);
}
