#include "platform/gui/dialogs.h"

#include <QFileDialog>

namespace seams {
namespace {

FileDialogRunner &runner()
{
    static FileDialogRunner r;
    return r;
}

QString run(const FileDialogRequest &req)
{
    if (runner())
        return runner()(req);
    switch (req.kind) {
    case FileDialogKind::Open:
        return QFileDialog::getOpenFileName(req.parent, req.caption, req.dir, req.filter);
    case FileDialogKind::Save:
        return QFileDialog::getSaveFileName(req.parent, req.caption, req.dir, req.filter);
    case FileDialogKind::Folder:
        return QFileDialog::getExistingDirectory(req.parent, req.caption, req.dir);
    }
    return {};
}

} // namespace

void set_file_dialog_runner(FileDialogRunner r)
{
    runner() = std::move(r);
}

QString getOpenFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
{
    return run({FileDialogKind::Open, parent, caption, dir, filter});
}

QString getSaveFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
{
    return run({FileDialogKind::Save, parent, caption, dir, filter});
}

QString getExistingDirectory(QWidget *parent, const QString &caption, const QString &dir)
{
    return run({FileDialogKind::Folder, parent, caption, dir, QString()});
}

} // namespace seams
