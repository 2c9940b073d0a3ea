#pragma once
// Scripted answers for the seams: message boxes and file dialogs are answered from a queue
// and every box asked is recorded, so tests never block on a modal dialog; opening a path with
// its program is recorded and answered by script, so tests never start another program.

#include "core/gui/msgbox.h"
#include "platform/gui/desktop.h"
#include "platform/gui/dialogs.h"

#include <QImage>
#include <QMetaType>
#include <QMessageBox>
#include <QQueue>
#include <QStringList>
#include <Qt>

#include <chrono>
#include <vector>

struct AskedBox
{
    QString title;
    QString text;
    QString styleSheet;
    QStringList buttons;                  // texts in order
    QList<QMessageBox::ButtonRole> roles; // role of each button
    QString defaultButton;                // text, empty when none
    QString escapeButton;                 // text, empty when none
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QSize pixmapSize;                     // of the icon pixmap
    QImage pixmap;                        // the icon pixmap itself
    Qt::WindowFlags flags;
    QWidget *parent = nullptr;
    Qt::TextFormat textFormat = Qt::AutoText;
    std::chrono::steady_clock::time_point when; // when the box was asked
};

// While alive, answers every box by clicking the button whose text is next in the queue;
// with an empty queue it clicks the default button, else the escape button, else the first.
class ScriptedBoxes
{
public:
    ScriptedBoxes();
    ~ScriptedBoxes();
    void answer(const QString &buttonText) { m_answers.enqueue(buttonText); }
    const QList<AskedBox> &asked() const { return m_asked; }
    AskedBox last() const { return m_asked.isEmpty() ? AskedBox() : m_asked.last(); }
    int count() const { return m_asked.size(); }
    void clear() { m_asked.clear(); }
    // Texts of all boxes asked, joined, for failure messages.
    QString texts() const;

private:
    QQueue<QString> m_answers;
    QList<AskedBox> m_asked;
};

// While alive, answers file and folder dialogs from a queue (an empty text = cancel).
class ScriptedDialogs
{
public:
    ScriptedDialogs();
    ~ScriptedDialogs();
    void answer(const QString &path) { m_answers.enqueue(path); }
    const QList<seams::FileDialogRequest> &asked() const { return m_asked; }

private:
    QQueue<QString> m_answers;
    QList<seams::FileDialogRequest> m_asked;
};

// While alive, takes every request to open a path with its program: records the path and
// answers as set, at once or, for FailsLater, only when fail_held() is called (as a desktop
// whose opener exits with an error some time after it was started).
class ScriptedOpener
{
public:
    enum class Answer { Opens, Fails, FailsLater };
    explicit ScriptedOpener(Answer answer = Answer::Opens);
    ~ScriptedOpener();
    void set_answer(Answer answer) { m_answer = answer; }
    // Every path asked for, in order.
    const QStringList &asked() const { return m_asked; }
    void clear() { m_asked.clear(); }
    // Tells every request held so far that it failed.
    void fail_held();
    int held() const { return int(m_held.size()); }

private:
    Answer m_answer;
    QStringList m_asked;
    std::vector<seams::OpenOutcome> m_held;
};

Q_DECLARE_METATYPE(ScriptedOpener::Answer)
