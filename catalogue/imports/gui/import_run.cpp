// One run of a catalogue import (see import_run.h).
#include "catalogue/imports/gui/import_run.h"

#include "core/errors.h"
#include "core/gui/msgbox.h"
#include "core/gui/slices.h"
#include "core/helpers.h"
#include "platform/gui/dialogs.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QProgressDialog>

namespace imports {

namespace {

// The progress of the writing, over the window and modal to it: the user cannot change the data
// while the transaction is open, and the window repaints at each step. It has no cancel button
// and ignores Escape and the close button, since the import is committed or rolled back whole.
class WriteProgress : public QProgressDialog
{
public:
    WriteProgress(QWidget *window, qint64 records)
        : QProgressDialog(QStringLiteral("正在导入，请稍候……"), QString(), 0, STEPS, window), m_records(records)
    {
        setWindowTitle(QStringLiteral("提示"));
        setWindowModality(Qt::WindowModal);
        setMinimumDuration(500);
        setAutoClose(false);
        setAutoReset(false);
        setValue(0);
    }

    // `done` of the records written; the bar moves in thousandths, each move letting the window
    // repaint once the dialog shows. Before it shows, the window gets its turn between slices of
    // the writing, the user's input held back.
    void told(qint64 done)
    {
        const int step = m_records > 0 ? int(qMin<qint64>(STEPS, done * STEPS / m_records)) : STEPS;
        if (step != value())
            setValue(step);
        m_slicer.breathe();
    }

protected:
    void closeEvent(QCloseEvent *event) override { event->ignore(); }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() != Qt::Key_Escape)
            QProgressDialog::keyPressEvent(event);
    }

private:
    static constexpr int STEPS = 1000;
    const qint64 m_records;
    slices::Slicer m_slicer;
};

} // namespace

bool run(QWidget *window, const QString &startDir, const Texts &texts, const Reader &read,
         const std::function<void()> &refresh)
{
    const QString path = seams::getOpenFileName(window, texts.caption, startDir, texts.filter);
    if (path.trimmed().isEmpty())
        return false;
    if (!QFileInfo(path).isFile()) {
        show_file_missing_box(QStringLiteral("所选择的编码文件不存在！请重新选择。"));
        return false;
    }

    std::optional<imports::Target> target;
    try {
        // The file is read aside (the readers touch no widget), so a large export does not hold
        // the window.
        target = slices::aside(std::function<std::optional<imports::Target>()>([&] { return read(path); }));
    } catch (const std::exception &e) {
        notice(window, QStringLiteral("<p>无法读取选择的文件！</p><p>%1</p>").arg(html(error_text(e))), pic::warning,
               300);
        return false;
    }
    if (!target) {
        notice(window, texts.noData, texts.noDataPicture, 300);
        return false;
    }

    bool committed = false;
    try {
        // Made once the question is answered, gone before any box that follows.
        std::optional<WriteProgress> progress;
        committed = imports::write_records(
            *target,
            [&] {
                const int answer = show_msgbox(
                    window, texts.question, pic::information, 400,
                    {QStringLiteral("清空"), QStringLiteral("直接增加"), QStringLiteral("取消")}, 2);
                return answer == 0 ? imports::Choice::Clear
                                   : answer == 1 ? imports::Choice::Append : imports::Choice::Cancel;
            },
            [&](qint64 done) {
                if (!progress)
                    progress.emplace(window, target->records);
                progress->told(done);
            });
    } catch (const std::exception &e) {
        notice(window, texts.errorHead + html(error_text(e)) + QStringLiteral("</p>"), texts.errorPicture, 250);
        return false;
    }
    if (!committed)
        return false;
    notice(window, texts.done, pic::information, 150);
    refresh();
    return true;
}

} // namespace imports
