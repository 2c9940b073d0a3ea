#include "platform/screen/recording_desktop.h"

#include <QFileInfo>

namespace screen {

namespace {
QString seconds_text(double s)
{
    return QString::number(s, 'g', 6);
}
} // namespace

void RecordingDesktop::record(const QString &line)
{
    if (beforeEach)
        beforeEach(*this, log.size());
    log << line;
}

std::optional<Point> RecordingDesktop::locate_center(const QString &picture)
{
    const QString name = QFileInfo(picture).fileName();
    record(QStringLiteral("locate ") + name);
    const auto found = shown.constFind(name);
    return found == shown.constEnd() ? std::nullopt : std::optional<Point>(*found);
}

void RecordingDesktop::click(Point at, double travelSeconds)
{
    record(QStringLiteral("click %1,%2 %3").arg(at.x).arg(at.y).arg(seconds_text(travelSeconds)));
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
