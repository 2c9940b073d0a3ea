#pragma once
// A desktop that only records: every call becomes one line of text, pictures are "shown"
// where the test puts them, and the focus follows the last click unless the test moves it.
// Pauses take no time.

#include "core/brannic_export.h"
#include "platform/screen/desktop.h"

#include <QMap>
#include <QStringList>
#include <functional>

namespace screen {

class BRANNIC_EXPORT RecordingDesktop : public Desktop
{
public:
    // The lines, in order:
    //   "locate <file name>"  (the file name only, not its folder)
    //   "click <x>,<y> <seconds>"   "move <dx>,<dy>"   "press <key>"   "hotkey <k1>+<k2>"
    //   "clipboard <text>"   "clipboard-clear"   "pause <seconds>"   "focus?"
    // window_at and clipboard_text are not recorded.
    QStringList log;

    // Where a picture (by file name) is shown; a picture not in the map is not shown.
    QMap<QString, Point> shown;
    // The window each click gives the focus to, and the one that has it now.
    WindowId clickedWindow = 42;
    WindowId focus = 0;
    // Called before each recorded line is added, with the number of lines so far; a test can
    // take a picture away or move the focus at a chosen step.
    std::function<void(RecordingDesktop &, int)> beforeEach;

    std::optional<QString> clipboard;

    std::optional<Point> locate_center(const QString &picture) override;
    void click(Point at, double travelSeconds) override;
    void move_by(int dx, int dy) override;
    void press(const QString &key) override;
    void hotkey(const QStringList &keys) override;
    std::optional<QString> clipboard_text() override;
    void set_clipboard_text(const std::optional<QString> &text) override;
    WindowId window_at(Point at) override;
    WindowId focused_window() override;
    void pause(double seconds) override;

    // The log without the "focus?" lines.
    QStringList actions() const;

    // A factory (set_desktop_factory) whose desktops pass every call on to this one, so that a
    // test reads the log of a desktop that the code under test made and dropped.
    DesktopFactory factory();

private:
    void record(const QString &line);
};

} // namespace screen
