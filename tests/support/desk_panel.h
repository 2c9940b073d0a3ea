#pragma once
// A desktop as users have it, on the X display of a test: a window manager (openbox) and a panel
// along one side of the screen. The panel is a dock window that reserves its width along its
// side (the struts a panel or task bar sets), so that the window manager leaves it out of the
// screen's free area (_NET_WORKAREA), which Qt reports as the screen's available geometry.

#include <QProcess>
#include <QRect>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class DeskPanel
{
public:
    enum Side { Left, Right, Top, Bottom };

    // A panel `width` pixels wide along `side` of the display's screen; shown at once. Throws
    // std::runtime_error when the display cannot be opened.
    DeskPanel(Side side, int width);
    ~DeskPanel();
    DeskPanel(const DeskPanel &) = delete;
    DeskPanel &operator=(const DeskPanel &) = delete;

    // Where the panel lies, and the free area it leaves on the screen.
    QRect rect() const { return m_rect; }
    QRect free_area() const { return m_free; }
    // Waits until the window manager has left the panel out of the free area; false, with the
    // reason in `why`, when it has not within a few seconds.
    bool wait_for_free_area(QString *why) const;

    // "bottom 40" and the like: the side and the width; false when the text is no such pair.
    static bool parse(const QString &text, Side &side, int &width);

private:
    struct Display;
    std::unique_ptr<Display> m_display;
    QRect m_rect;
    QRect m_free;
};

// The window manager, started on the display of the test; it ends with the object. Needs no
// application object.
class WindowManager
{
public:
    // False, with the reason in `why`, when the window manager cannot be found or does not
    // take the display within a few seconds. With titleFont (points) its title bars take the
    // height of a font of that size, else its theme's own.
    bool start(QString *why, int titleFont = 0);
    ~WindowManager();

private:
    QTemporaryDir m_config;
    QProcess m_process;
};
