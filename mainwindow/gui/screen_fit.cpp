// The main window on its screen. While the screen can hold what the form's layouts need at
// least, the elastic parts (the tables, the gaps of the button rows, the tool row's spacer) give
// up what the screen lacks and every control keeps its size; below that the form, shrunk as far
// as it goes, lies in a scroll area that the window gets only then, so every control can still
// be reached. The window opens centred, its frame inside what panels and task bars leave free.
#include "mainwindow/gui/mainwin.h"

#include "mainwindow/shell.h"

#include <QGuiApplication>
#include <QMoveEvent>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>

#include <algorithm>

namespace {
bool holds(const QSize &room, const QSize &size)
{
    return size.width() <= room.width() && size.height() <= room.height();
}
} // namespace

void MainWin::fit_to_screen(const QRect &available, const QSize &frame)
{
    const QSize room = (available.size() - frame).expandedTo(QSize(1, 1));
    if (!m_formScroll) {
        if (holds(room, m_formSize))
            return;
        // What the layouts need at least, with the style sheets and the status bar in place.
        ensurePolished();
        const QSize least = minimumSizeHint();
        if (holds(room, least)) {
            setMinimumSize(least);
            resize(m_formSize.boundedTo(room));
            return;
        }
        // The scroll area shows what fits; the form in it shrinks as far as its layouts allow,
        // so that only what the screen cannot hold at all is scrolled.
        m_formLeast = least;
        QWidget *form = takeCentralWidget();
        m_formScroll = new QScrollArea(this);
        m_formScroll->setObjectName(QStringLiteral("scroll_central"));
        m_formScroll->setFrameShape(QFrame::NoFrame);
        m_formScroll->setWidgetResizable(true);
        m_formScroll->setWidget(form);
        setCentralWidget(m_formScroll);
    }
    // As large as the form with its scroll bars needs, as far as the screen allows; maximising
    // then fills the screen.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const QSize wanted = m_formSize + QSize(m_formLeast.height() > room.height() ? bar : 0,
                                            m_formLeast.width() > room.width() ? bar : 0);
    setMinimumSize(std::min(MIN_SMALL_WIDTH, room.width()), std::min(MIN_SMALL_HEIGHT, room.height()));
    resize(wanted.boundedTo(room));
}

void MainWin::center()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // Before the window is shown it has no frame yet: the allowance stands in for it.
    const QSize frame = frameGeometry().size() - geometry().size();
    move(center_position(screen->geometry().size(), screen->availableGeometry(), geometry().size(),
                         frame.isNull() ? FRAME_ALLOWANCE : frame));
}

void MainWin::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    // The window manager frames the window once it is shown, which moves it. Where that frame
    // is larger than the allowance and reaches past the free area, the window is fitted and
    // placed again with the frame it has; otherwise it stays as it opened.
    if (!m_framePending || !isVisible())
        return;
    const QSize frame = frameGeometry().size() - geometry().size();
    if (frame.isNull())
        return;
    m_framePending = false;
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen || screen->availableGeometry().contains(frameGeometry()))
        return;
    fit_to_screen(screen->availableGeometry(), frame);
    center();
}
