/*
 * Installs test runners into the message-box, file-dialog and open-path seams for as long as each
 * scripted object lives, records every request they get, and answers it from a queue or a set
 * outcome. Each destructor installs an empty runner again, and the runners capture this, so an
 * object must outlive every call that can reach its runner.
 */
#include "support/scripted.h"

#include <QAbstractButton>
#include <QPushButton>

ScriptedBoxes::ScriptedBoxes()
{
    // Everything the box shows is copied before a button is picked, so a test can still check a
    // box whose scripted button it lacks.
    set_box_runner([this](QMessageBox &box) -> QAbstractButton * {
        AskedBox a;
        a.when = std::chrono::steady_clock::now();
        a.title = box.windowTitle();
        a.text = box.text();
        a.styleSheet = box.styleSheet();
        for (QAbstractButton *b : box.buttons()) {
            a.buttons << b->text();
            a.roles << box.buttonRole(b);
        }
        if (box.defaultButton())
            a.defaultButton = box.defaultButton()->text();
        if (box.escapeButton())
            a.escapeButton = box.escapeButton()->text();
        a.icon = box.icon();
        a.pixmapSize = box.iconPixmap().size();
        a.pixmap = box.iconPixmap().toImage();
        a.flags = box.windowFlags();
        a.parent = box.parentWidget();
        a.textFormat = box.textFormat();
        m_asked << a;

        QAbstractButton *pick = nullptr;
        // A queued answer is used up even when no button has its text. The box then falls back as
        // an unscripted one does: default, escape, first button, or nullptr when it has none.
        if (!m_answers.isEmpty()) {
            const QString want = m_answers.dequeue();
            for (QAbstractButton *b : box.buttons())
                if (b->text() == want)
                    pick = b;
            if (!pick)
                qWarning("ScriptedBoxes: no button '%s' in box '%s'", qPrintable(want), qPrintable(a.text));
        }
        if (!pick)
            pick = box.defaultButton();
        if (!pick)
            pick = box.escapeButton();
        if (!pick && !box.buttons().isEmpty())
            pick = box.buttons().first();
        return pick;
    });
}

ScriptedBoxes::~ScriptedBoxes()
{
    set_box_runner({});
}

QString ScriptedBoxes::texts() const
{
    QStringList out;
    for (const AskedBox &a : m_asked)
        out << a.text;
    return out.join(QStringLiteral(" | "));
}

ScriptedDialogs::ScriptedDialogs()
{
    seams::set_file_dialog_runner([this](const seams::FileDialogRequest &req) {
        m_asked << req;
        return m_answers.isEmpty() ? QString() : m_answers.dequeue();
    });
}

ScriptedDialogs::~ScriptedDialogs()
{
    seams::set_file_dialog_runner({});
}

ScriptedOpener::ScriptedOpener(Answer answer)
    : m_answer(answer)
{
    seams::set_open_path_runner([this](const QString &path, const seams::OpenOutcome &done) {
        m_asked << path;
        // The callback is kept uncalled; fail_held() later reports false to it.
        if (m_answer == Answer::FailsLater)
            m_held.push_back(done);
        else
            done(m_answer == Answer::Opens);
    });
}

ScriptedOpener::~ScriptedOpener()
{
    seams::set_open_path_runner({});
}

void ScriptedOpener::fail_held()
{
    std::vector<seams::OpenOutcome> held;
    // Swapping first empties m_held before any callback runs, so a callback that is held again
    // goes into the new list, not the one being walked.
    held.swap(m_held);
    for (const seams::OpenOutcome &done : held)
        done(false);
}
