#pragma once
// Scripted answers for the seams: message boxes and file dialogs are answered from a queue
// and every box asked is recorded, so tests never block on a modal dialog.

#include "core/gui/msgbox.h"
#include "platform/gui/dialogs.h"

#include <QImage>
#include <QMessageBox>
#include <QQueue>
#include <QStringList>
#include <Qt>

#include <chrono>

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
