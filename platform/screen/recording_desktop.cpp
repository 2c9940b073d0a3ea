/*
 * Implements the recording desktop. Every Desktop call except window_at and clipboard_text goes
 * through record(), which first runs the test's beforeEach hook with the current line count and
 * then appends the line. locate_center answers from the shown map by file name, and click hands
 * the focus to clickedWindow. factory() wraps this object in Borrowed forwarders, so desktops that
 * code under test makes and drops still write into this one log.
 */
#include "platform/screen/recording_desktop.h"

#include <QFileInfo>

namespace screen {

namespace {

QString seconds_text(double s)
{
    // Up to six significant digits: 0.25 gives "0.25" and 1.0 gives "1".
    return QString::number(s, 'g', 6);
}

// Holds a reference, not ownership, so it must not outlive the RecordingDesktop it forwards to.
class Borrowed : public Desktop
{
public:
    explicit Borrowed(Desktop &to) : m_to(to) {}
    std::optional<Point> locate_center(const QString &picture) override { return m_to.locate_center(picture); }
    void click(Point at, double travelSeconds) override { m_to.click(at, travelSeconds); }
    void move_by(int dx, int dy) override { m_to.move_by(dx, dy); }
    void press(const QString &key) override { m_to.press(key); }
    void hotkey(const QStringList &keys) override { m_to.hotkey(keys); }
    std::optional<QString> clipboard_text() override { return m_to.clipboard_text(); }
    void set_clipboard_text(const std::optional<QString> &text) override { m_to.set_clipboard_text(text); }
    WindowId window_at(Point at) override { return m_to.window_at(at); }
    WindowId focused_window() override { return m_to.focused_window(); }
    void pause(double seconds) override { m_to.pause(seconds); }

private:
    Desktop &m_to;
};

} // namespace

DesktopFactory RecordingDesktop::factory()
{
    // Captures this, so the factory is only usable while this desktop lives.
    return [this] { return std::make_unique<Borrowed>(*this); };
}

void RecordingDesktop::record(const QString &line)
{
    // The hook runs before the line is added, so it sees the index the new line will get; the
    // first call sees 0.
    if (beforeEach)
        beforeEach(*this, log.size());
    log << line;
}

std::optional<Point> RecordingDesktop::locate_center(const QString &picture)
{
    // Only the file name is logged and looked up, so "/tmp/a/ok.png" matches the key "ok.png".
    const QString name = QFileInfo(picture).fileName();
    // Recording comes before the lookup, so a hook can take a picture away at this very locate.
    record(QStringLiteral("locate ") + name);
    const auto found = shown.constFind(name);
    return found == shown.constEnd() ? std::nullopt : std::optional<Point>(*found);
}

void RecordingDesktop::click(Point at, double travelSeconds)
{
    record(QStringLiteral("click %1,%2 %3").arg(at.x).arg(at.y).arg(seconds_text(travelSeconds)));
    // Set after recording, so a hook at this step still sees the focus from before the click.
    focus = clickedWindow;
}

void RecordingDesktop::move_by(int dx, int dy)
{
    record(QStringLiteral("move %1,%2").arg(dx).arg(dy));
}

void RecordingDesktop::press(const QString &key)
{
    record(QStringLiteral("press ") + key);
}

void RecordingDesktop::hotkey(const QStringList &keys)
{
    record(QStringLiteral("hotkey ") + keys.join(QLatin1Char('+')));
}

std::optional<QString> RecordingDesktop::clipboard_text()
{
    return clipboard;
}

void RecordingDesktop::set_clipboard_text(const std::optional<QString> &text)
{
    record(text ? QStringLiteral("clipboard ") + *text : QStringLiteral("clipboard-clear"));
    clipboard = text;
}

WindowId RecordingDesktop::window_at(Point)
{
    return clickedWindow;
}

WindowId RecordingDesktop::focused_window()
{
    record(QStringLiteral("focus?"));
    // Read after the hook, so a hook can move the focus at exactly this query.
    return focus;
}

void RecordingDesktop::pause(double seconds)
{
    record(QStringLiteral("pause ") + seconds_text(seconds));
}

QStringList RecordingDesktop::actions() const
{
    QStringList out;
    for (const QString &line : log)
        if (line != QLatin1String("focus?"))
            out << line;
    return out;
}

} // namespace screen
