// The opener of files and folders: xdg-open, watched without blocking, or a test's runner.
#include "platform/gui/desktop.h"

#include "core/gui/msgbox.h"

#include <QCoreApplication>
#include <QPointer>
#include <QProcess>
#include <QWidget>

namespace seams {
namespace {

OpenPathRunner &runner()
{
    static OpenPathRunner r;
    return r;
}

// Runs xdg-open on the path and tells its outcome when it has ended. The process belongs to
// the application, not to a window: a window that closes meanwhile leaves it running. On some
// desktops xdg-open only ends when the program it started ends; it has no input and its output
// goes nowhere, so it cannot block on either.
void run_xdg_open(const QString &path, const OpenOutcome &done)
{
    auto *process = new QProcess(QCoreApplication::instance());
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    // One outcome per request: a process that cannot start reports no finish.
    auto told = std::make_shared<bool>(false);
    auto tell = [process, done, told](bool opened) {
        if (*told)
            return;
        *told = true;
        process->deleteLater();
        done(opened);
    };
    QObject::connect(process, &QProcess::errorOccurred, process, [tell](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            tell(false);
    });
    QObject::connect(process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), process,
                     [tell](int code, QProcess::ExitStatus status) {
                         tell(status == QProcess::NormalExit && code == 0);
                     });
    process->start(QStringLiteral("xdg-open"), {path});
}

} // namespace

void set_open_path_runner(OpenPathRunner r)
{
    runner() = std::move(r);
}

void open_with_program(const QString &absolutePath, QObject *context, const std::function<void()> &failed)
{
    const QPointer<QObject> alive(context);
    const OpenOutcome done = [alive, failed](bool opened) {
        if (!opened && alive)
            failed();
    };
    if (runner())
        runner()(absolutePath, done);
    else
        run_xdg_open(absolutePath, done);
}

void open_or_tell(QWidget *parent, const QString &absolutePath, const QString &failureText, const QString &picture,
                  int width)
{
    open_with_program(absolutePath, parent,
                      [parent, failureText, picture, width] { notice(parent, failureText, picture, width); });
}

} // namespace seams
