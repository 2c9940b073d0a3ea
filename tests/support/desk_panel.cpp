/*
 * Puts a dock window on the test's X display that reserves a strip along one side of the screen,
 * and starts openbox so that a window manager turns that reservation into the root window's
 * _NET_WORKAREA. The constructor works out the panel's rectangle and the free area the screen
 * should be left with, then maps the window with its strut properties. wait_for_free_area polls
 * the work area until it equals that free area. WindowManager::start launches openbox and waits
 * until it announces itself on the root window.
 */
#include "support/desk_panel.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

#include <stdexcept>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

// Owns the panel's Xlib connection and window; the window is destroyed while the connection is
// still open, and the connection is closed after it.
struct DeskPanel::Display
{
    ::Display *x = nullptr;
    Window window = 0;
    ~Display()
    {
        if (!x)
            return;
        if (window)
            XDestroyWindow(x, window);
        XCloseDisplay(x);
    }
};

namespace {

// Up to `count` values of a property of the root window; fewer (none) where it has fewer (none).
std::vector<long> root_property(::Display *x, const char *name, Atom type, long count)
{
    // Values are copied only from a successful read of 32-bit data, which Xlib hands back as an
    // array of long; a missing property or one of another type gives an empty vector.
    Atom got = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char *data = nullptr;
    std::vector<long> values;
    if (XGetWindowProperty(x, DefaultRootWindow(x), XInternAtom(x, name, False), 0, count, False, type, &got, &format,
                           &items, &after, &data) == Success && data && format == 32) {
        const long *first = reinterpret_cast<const long *>(data);
        values.assign(first, first + items);
    }
    if (data)
        XFree(data);
    return values;
}

// Whether a window manager that follows the desktop conventions runs on the display.
bool window_manager_present(::Display *x)
{
    // A conforming window manager puts one window id in this root property, so exactly one value
    // means one is running.
    return root_property(x, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, 1).size() == 1;
}

void set_cardinals(::Display *x, Window window, const char *name, const long *values, int count)
{
    XChangeProperty(x, window, XInternAtom(x, name, False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(values), count);
}

} // namespace

DeskPanel::DeskPanel(Side side, int width) : m_display(std::make_unique<Display>())
{
    m_display->x = XOpenDisplay(nullptr);
    if (!m_display->x)
        throw std::runtime_error("cannot open the display");
    ::Display *x = m_display->x;
    // Bottom, 40 wide, on a 1024x768 screen: the panel is 0,728 1024x40, the free area is 0,0
    // 1024x728, and struts[3] is 40, with the strip running from x 0 to x 1023.
    const int w = DisplayWidth(x, DefaultScreen(x)), h = DisplayHeight(x, DefaultScreen(x));
    const QSize screen(w, h);
    // The struts: left, right, top, bottom, then the start and end of each along its side.
    long struts[12] = {};
    m_free = QRect(QPoint(0, 0), screen);
    switch (side) {
    case Left:
        m_rect = QRect(0, 0, width, h);
        m_free.setLeft(width);
        struts[0] = width, struts[4] = 0, struts[5] = h - 1;
        break;
    case Right:
        m_rect = QRect(w - width, 0, width, h);
        // The right and bottom edges of a QRect are inclusive, so the free area ends one pixel
        // before the panel.
        m_free.setRight(w - width - 1);
        struts[1] = width, struts[6] = 0, struts[7] = h - 1;
        break;
    case Top:
        m_rect = QRect(0, 0, w, width);
        m_free.setTop(width);
        struts[2] = width, struts[8] = 0, struts[9] = w - 1;
        break;
    case Bottom:
        m_rect = QRect(0, h - width, w, width);
        m_free.setBottom(h - width - 1);
        struts[3] = width, struts[10] = 0, struts[11] = w - 1;
        break;
    }

    m_display->window = XCreateSimpleWindow(x, DefaultRootWindow(x), m_rect.x(), m_rect.y(), unsigned(m_rect.width()),
                                            unsigned(m_rect.height()), 0, 0, 0x30343c);
    const Window window = m_display->window;
    const Atom dock = XInternAtom(x, "_NET_WM_WINDOW_TYPE_DOCK", False);
    XChangeProperty(x, window, XInternAtom(x, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(&dock), 1);
    // The partial struts and the older four-value _NET_WM_STRUT carry the same widths, so a window
    // manager that reads either one reserves the strip.
    set_cardinals(x, window, "_NET_WM_STRUT_PARTIAL", struts, 12);
    set_cardinals(x, window, "_NET_WM_STRUT", struts, 4);
    // Placed where it asks to be, as panels are.
    XSizeHints hints{};
    // Equal minimum and maximum sizes keep the window manager from resizing the panel.
    hints.flags = USPosition | PPosition | PMinSize | PMaxSize;
    hints.x = m_rect.x(), hints.y = m_rect.y();
    hints.min_width = hints.max_width = m_rect.width();
    hints.min_height = hints.max_height = m_rect.height();
    XSetWMNormalHints(x, window, &hints);
    XStoreName(x, window, "panel");
    XMapWindow(x, window);
    // Flushes the requests, so the panel is mapped by the time the constructor returns.
    XSync(x, False);
}

DeskPanel::~DeskPanel() = default;

bool DeskPanel::wait_for_free_area(QString *why) const
{
    ::Display *x = m_display->x;
    // Polls every 20 ms for up to 10 seconds; `seen` keeps the last complete reading for the
    // failure message.
    QDeadlineTimer deadline(10'000);
    QRect seen;
    for (int tries = 1;; ++tries) {
        const std::vector<long> area = root_property(x, "_NET_WORKAREA", XA_CARDINAL, 4);
        // Only the first four values, the first desktop's area, are read; a shorter reply keeps
        // the previous reading.
        if (area.size() == 4)
            seen = QRect(int(area[0]), int(area[1]), int(area[2]), int(area[3]));
        if (seen == m_free)
            return true;
        if (deadline.hasExpired())
            break;
        // A window manager that has just started may not have taken over the mapping of
        // windows when the panel was mapped: mapped again, it is the window manager's.
        if (tries % 25 == 0) {
            // With 20 ms sleeps, this remap comes about every half second.
            XUnmapWindow(x, m_display->window);
            XMapWindow(x, m_display->window);
            XSync(x, False);
        }
        QThread::msleep(20);
    }
    *why = QStringLiteral("the free area stayed %1,%2 %3x%4").arg(seen.x()).arg(seen.y()).arg(seen.width()).arg(seen.height());
    return false;
}

bool DeskPanel::parse(const QString &text, Side &side, int &width)
{
    // Empty parts are skipped, so repeated spaces are allowed; the index of a side in `sides` is
    // its enum value.
    const QStringList parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QStringList sides{QStringLiteral("left"), QStringLiteral("right"), QStringLiteral("top"),
                            QStringLiteral("bottom")};
    bool ok = false;
    if (parts.size() != 2 || !sides.contains(parts[0]))
        return false;
    // Width, and then side, are set before the check, so they can change even when the text is
    // refused, as with "left 0".
    width = parts[1].toInt(&ok);
    side = Side(sides.indexOf(parts[0]));
    return ok && width > 0;
}

bool WindowManager::start(QString *why, int titleFont)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (program.isEmpty()) {
        *why = QStringLiteral("openbox is not installed");
        return false;
    }
    QStringList args{QStringLiteral("--sm-disable")};
    // The settings go into the object's temporary folder; rc is closed at the end of this block,
    // so the file is complete before openbox starts.
    if (titleFont > 0) {
        QFile rc(m_config.filePath(QStringLiteral("rc.xml")));
        if (!rc.open(QIODevice::WriteOnly)) {
            *why = QStringLiteral("cannot write the window manager's settings: ") + rc.errorString();
            return false;
        }
        rc.write(QStringLiteral("<?xml version=\"1.0\"?>\n<openbox_config xmlns=\"http://openbox.org/3.4/rc\"><theme>"
                                "<font place=\"ActiveWindow\"><size>%1</size></font>"
                                "<font place=\"InactiveWindow\"><size>%1</size></font>"
                                "</theme></openbox_config>\n")
                     .arg(titleFont)
                     .toUtf8());
        args << QStringLiteral("--config-file") << rc.fileName();
    }
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(program, args);
    if (!m_process.waitForStarted()) {
        *why = QStringLiteral("openbox did not start: ") + m_process.errorString();
        return false;
    }
    ::Display *x = XOpenDisplay(nullptr);
    if (!x) {
        *why = QStringLiteral("cannot open the display");
        return false;
    }
    QDeadlineTimer deadline(10'000);
    bool present = false;
    while (!(present = window_manager_present(x)) && !deadline.hasExpired())
        QThread::msleep(20);
    XCloseDisplay(x);
    if (!present)
        *why = QStringLiteral("openbox did not take the display");
    return present;
}

WindowManager::~WindowManager()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // Asks openbox to end, kills it after 5 seconds, then waits so that the process is reaped
    // either way.
    m_process.terminate();
    if (!m_process.waitForFinished(5000))
        m_process.kill();
    m_process.waitForFinished();
}
