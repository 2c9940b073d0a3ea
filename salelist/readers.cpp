#include "salelist/readers.h"

#include "core/errors.h"
#include "platform/workbook/new_workbook.h"
#include "platform/workbook/workbook.h"
#include "salelist/lookup.h"
#include "salelist/rows.h"

#include <algorithm>
#include <future>
#include <memory>

namespace salelist {

namespace {

// The refusal of a list whose rows `first` to `last` are more than a read takes. Where fewer of
// them hold anything, empty rows stretch the list down to some stray value: the message names
// the cell of that last value, so that the user can find what to remove.
AppError too_long(const wb::Worksheet &sht, int first, int last)
{
    const int filled = sht.value_rows(first, last);
    if (filled > MAX_LIST_ROWS)
        return AppError(QStringLiteral("清单有 %1 行数据，超过了一次最多读入的 %2 行。请把清单分成几个文件，分别读入。")
                            .arg(filled)
                            .arg(MAX_LIST_ROWS));
    const QString cell = wb::column_letters(sht.last_value_column(last)) + QString::number(last);
    return AppError(QStringLiteral("清单只有 %1 行有内容，但最后一个有内容的单元格在 %2（第 %3 行），使清单跨越 %4 行，"
                                   "超过了一次最多读入的 %5 行。请删除该单元格或其上方的空行后再读入。")
                        .arg(filled)
                        .arg(cell)
                        .arg(last)
                        .arg(last - first + 1)
                        .arg(MAX_LIST_ROWS));
}

} // namespace

Reader::Reader(QObject *parent, bool hebin, const CatalogueCopy &catalogue, const ReadJob &job)
    : ReaderWorker(parent)
    , m_hebin(hebin)
    , m_catalogue(catalogue)
    , m_job(job)
    , m_layout(job.layout)
{
}

bool Reader::ask(MsgCode code, MsgKind kind, const QString &detail)
{
    send(code, kind, detail);
    return waitAtGate();
}

void Reader::run()
{
    try {
        read();
    } catch (const std::exception &e) {
        ask(MsgCode::cuo_qindanfile, MsgKind::C1, error_text(e));
    }
}

void Reader::read()
{
    // The catalogue's index owes nothing to the workbook: it is built while the workbook is
    // read (every way out of here waits for it).
    std::future<std::unique_ptr<CodeIndex>> index =
        std::async(std::launch::async, [this] { return std::make_unique<CodeIndex>(m_catalogue); });
    // The workbook is closed and the instance quit at every end: by the destructor of the
    // instance when the read stops early.
    wb::Application xlApp;
    wb::Workbook &xlBook = xlApp.open(m_job.file);
    const wb::Worksheet &sht = xlBook.worksheets(1);
    const wb::UsedRange info = sht.used_range();
    // The rows below the last one that holds a value are no rows of the list, however far the
    // used range reaches (a cell that carries only a style counts in it).
    const int nrows = std::min(info.last_row(), sht.last_value_row());
    const int ncols = info.last_column();

    int row_title = 0;
    if (m_layout == Layout::zdy) {
        if (!m_job.columns.contains(TITLE_ROW_KEY))
            throw AppError(QStringLiteral("没有字段对应设置。"));
        row_title = m_job.columns.value(TITLE_ROW_KEY);
    } else {
        row_title = find_title_row(sht, m_layout);
    }
    if (row_title <= 0) {
        ask(MsgCode::row_title, MsgKind::C1, QStringLiteral("2"));
        return;
    }

    const ColumnSet columns =
        m_layout == Layout::zdy ? columns_from_map(m_job.columns) : find_columns(sht, m_layout, row_title, ncols);
    if (const auto missing = first_missing(columns, m_layout)) {
        ask(missing->code, MsgKind::C1, missing->detail);
        return;
    }

    if (nrows - row_title > MAX_LIST_ROWS)
        throw too_long(sht, row_title + 1, nrows);

    const std::unique_ptr<CodeIndex> codesBuilt = index.get();
    const CodeIndex &codes = *codesBuilt;
    emit pbar_maxvalue(nrows);
    const int first = row_title + 1;
    SheetRows read = read_sheet_rows(sht, m_layout, columns, codes, m_job.rate, first, nrows,
                                     [this] { return isInterruptionRequested(); });
    // The rows are gone through in sheet order: progress, the questions and a failure come as
    // they would if each row were read just then.
    ItemRows &record_hebin = read.rows;
    RowPositions kept;
    kept.reserve(record_hebin.size());
    for (int m = first; m <= nrows; ++m) {
        if (isInterruptionRequested())
            return; // the window closes: nothing is handed over
        if (reports_progress(m, first, nrows))
            emit valueChange(m);
        if (m == read.failedAt)
            std::rethrow_exception(read.failure);
        const SheetRows::Verdict verdict = read.verdicts[size_t(m - first)];
        if (verdict.kind == RowOutcome::Row) {
            kept.push_back(m - first);
        } else if (verdict.kind == RowOutcome::Ask) {
            if (!ask(verdict.question, MsgKind::C2, QString::number(m)))
                return; // 中止: the rows read so far are dropped
        }
    }
    if (m_hebin)
        merge_equal_items(record_hebin, kept, m_layout);

    // The rows go out first: the window can show them while the workbook is let go.
    emit update_date(to_list_rows(record_hebin, kept, m_job.rate));
    xlBook.close();
    xlApp.quit();
}

namespace {
// Thread reads the two exports; any other layout finds no column.
Layout export_layout(Layout l)
{
    return l == Layout::xs || l == Layout::hz ? l : Layout::Unknown;
}

ReadJob with_layout(ReadJob job, Layout layout)
{
    job.layout = layout;
    return job;
}
} // namespace

Thread::Thread(QObject *parent, bool hebin, const CatalogueCopy &catalogue, const ReadJob &job)
    : Reader(parent, hebin, catalogue, with_layout(job, export_layout(job.layout)))
{
}

Thread_bz::Thread_bz(QObject *parent, bool hebin, const CatalogueCopy &catalogue, const ReadJob &job)
    : Reader(parent, hebin, catalogue, with_layout(job, Layout::bz))
{
}

Thread_zdy::Thread_zdy(QObject *parent, bool hebin, const CatalogueCopy &catalogue, const ReadJob &job)
    : Reader(parent, hebin, catalogue, with_layout(job, Layout::zdy))
{
}

} // namespace salelist
