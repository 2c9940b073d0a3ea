// The main window on a screen smaller than its form. While the screen can hold what the form's
// layouts need at least, the elastic parts (the tables, the gaps of the button rows, the tool
// row's spacer) give up what the screen lacks and every control keeps its size; below that the
// form, shrunk as far as it goes, lies in a scroll area that the window gets only then, so every
// control can still be reached.
#include "mainwindow/gui/mainwin.h"

#include <QScrollArea>
#include <QStyle>

#include <algorithm>

namespace {
// Room that the window manager's title bar and borders take around the window.
constexpr int FRAME_WIDTH = 16;
constexpr int FRAME_HEIGHT = 40;

bool holds(const QSize &room, const QSize &size)
{
    return size.width() <= room.width() && size.height() <= room.height();
}
} // namespace

void MainWin::fit_to_screen(const QRect &available)
{
    const QSize room = (available.size() - QSize(FRAME_WIDTH, FRAME_HEIGHT)).expandedTo(QSize(1, 1));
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
