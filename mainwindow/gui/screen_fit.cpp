// The main window on a screen too small for its form: the form stays as it is, inside a
// scroll area that the window gets only then, so every control can still be reached.
#include "mainwindow/gui/mainwin.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>

#include <algorithm>

namespace {
// Room that the window manager's title bar and borders take around the window.
constexpr int FRAME_WIDTH = 16;
constexpr int FRAME_HEIGHT = 40;
} // namespace

void MainWin::fit_to_screen(const QRect &available)
{
    const QSize room = (available.size() - QSize(FRAME_WIDTH, FRAME_HEIGHT)).expandedTo(QSize(1, 1));
    if (!m_formScroll) {
        if (m_formSize.width() <= room.width() && m_formSize.height() <= room.height())
            return;
        // The form keeps the size it has in the whole window; the scroll area shows what fits.
        QWidget *form = takeCentralWidget();
        const int barHeight = statusBar() ? statusBar()->sizeHint().height() : 0;
        form->setMinimumSize(m_formSize.width(), m_formSize.height() - barHeight);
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
    const QSize wanted = m_formSize + QSize(m_formSize.height() > room.height() ? bar : 0,
                                            m_formSize.width() > room.width() ? bar : 0);
    setMinimumSize(std::min(MIN_SMALL_WIDTH, room.width()), std::min(MIN_SMALL_HEIGHT, room.height()));
    resize(wanted.boundedTo(room));
}
