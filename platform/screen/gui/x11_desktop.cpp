#include "platform/screen/gui/x11_desktop.h"

#include "core/errors.h"

#include <QClipboard>
#include <QDir>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <vector>

// Xlib defines macros (None, Bool, Status, KeyPress, ...) that clash with Qt: it comes last.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace screen {

namespace {

// Time given to the desktop after each action of ours, so that the window that gets a key or
// a paste has handled it (and asked us for the clipboard) before the next action comes.
constexpr int SETTLE_MS = 50;

AppError cannot_run(const QString &why)
{
    return AppError(QStringLiteral("当前桌面%1，无法自动录入：录入需要X11桌面（不支持Wayland会话和没有图形界面的环境）。").arg(why));
}

// Runs the event loop for the given time: our clipboard answers other programs meanwhile.
void run_events(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(std::max(0, ms), &loop, &QEventLoop::quit);
    loop.exec();
}

KeySym keysym_of(const QString &key)
{
    const QString k = key.toLower();
    if (k == QLatin1String("enter") || k == QLatin1String("return"))
        return XK_Return;
    if (k == QLatin1String("tab"))
        return XK_Tab;
    if (k == QLatin1String("ctrl"))
        return XK_Control_L;
    if (k == QLatin1String("shift"))
        return XK_Shift_L;
    if (k == QLatin1String("alt"))
        return XK_Alt_L;
    return XStringToKeysym(key.toLatin1().constData());
}

// The screen as 0xffRRGGBB pixels.
struct Capture
{
    int width = 0;
    int height = 0;
    std::vector<quint32> pixels;
};

int mask_shift(unsigned long mask)
{
    int s = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++s;
    }
    return s;
}

// Where the needle's opaque pixels equal the capture's, top to bottom, left to right.
std::optional<Point> find_picture(const Capture &screen, const QImage &needle)
{
    const int w = needle.width();
    const int h = needle.height();
    if (w == 0 || h == 0 || w > screen.width || h > screen.height)
        return std::nullopt;
    std::vector<quint32> rgb(size_t(w) * size_t(h));
    std::vector<bool> opaque(rgb.size());
    int anchor = -1;
    for (int y = 0; y < h; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(needle.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const size_t i = size_t(y) * size_t(w) + size_t(x);
            rgb[i] = line[x] & 0x00FFFFFFu;
            opaque[i] = qAlpha(line[x]) != 0;
            if (opaque[i] && anchor < 0)
                anchor = int(i);
        }
    }
    if (anchor < 0)
        return std::nullopt;  // a picture with nothing to see is shown nowhere
    const int ax = anchor % w;
    const int ay = anchor / w;
    for (int y = 0; y + h <= screen.height; ++y) {
        for (int x = 0; x + w <= screen.width; ++x) {
            const quint32 *origin = screen.pixels.data() + size_t(y) * size_t(screen.width) + size_t(x);
            if ((origin[size_t(ay) * size_t(screen.width) + size_t(ax)] & 0x00FFFFFFu) != rgb[size_t(anchor)])
                continue;
            bool same = true;
            for (int ny = 0; ny < h && same; ++ny) {
                const quint32 *row = origin + size_t(ny) * size_t(screen.width);
                for (int nx = 0; nx < w; ++nx) {
                    const size_t i = size_t(ny) * size_t(w) + size_t(nx);
                    if (opaque[i] && (row[nx] & 0x00FFFFFFu) != rgb[i]) {
                        same = false;
                        break;
                    }
                }
            }
            if (same)
                return Point{x + w / 2, y + h / 2};
        }
    }
    return std::nullopt;
}

class X11Desktop : public Desktop
{
public:
    X11Desktop()
    {
        if (qEnvironmentVariable("XDG_SESSION_TYPE").compare(QLatin1String("wayland"), Qt::CaseInsensitive) == 0
            || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
            throw cannot_run(QStringLiteral("是Wayland会话"));
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            throw cannot_run(QStringLiteral("不是X11桌面（%1）").arg(QGuiApplication::platformName()));
        m_display = XOpenDisplay(nullptr);
        if (!m_display)
            throw cannot_run(QStringLiteral("无法连接到X11显示"));
        int event = 0, error = 0, major = 0, minor = 0;
        if (!XTestQueryExtension(m_display, &event, &error, &major, &minor)) {
            XCloseDisplay(m_display);
            m_display = nullptr;
            throw cannot_run(QStringLiteral("没有XTest扩展"));
        }
        m_root = DefaultRootWindow(m_display);
    }

    ~X11Desktop() override
    {
        if (m_display)
            XCloseDisplay(m_display);
    }

    std::optional<Point> locate_center(const QString &picture) override
    {
        QImage needle(picture);
        if (needle.isNull())
            throw AppError(QStringLiteral("图片文件无法读取：%1").arg(QDir::toNativeSeparators(picture)));
        needle = needle.convertToFormat(QImage::Format_ARGB32);
        return find_picture(capture(), needle);
    }

    void click(Point at, double travelSeconds) override
    {
        const Point from = pointer();
        const int steps = std::max(1, int(std::lround(travelSeconds * 100)));
        const int stepMs = int(std::lround(travelSeconds * 1000 / steps));
        for (int i = 1; i <= steps; ++i) {
            XTestFakeMotionEvent(m_display, -1, from.x + (at.x - from.x) * i / steps, from.y + (at.y - from.y) * i / steps,
                                 CurrentTime);
            XFlush(m_display);
            if (i < steps)
                QThread::msleep(unsigned(stepMs));
        }
        XTestFakeButtonEvent(m_display, 1, True, CurrentTime);
        XTestFakeButtonEvent(m_display, 1, False, CurrentTime);
        settle();
    }

    void move_by(int dx, int dy) override
    {
        const Point p = pointer();
        XTestFakeMotionEvent(m_display, -1, p.x + dx, p.y + dy, CurrentTime);
        settle();
    }

    void press(const QString &key) override { hotkey({key}); }

    void hotkey(const QStringList &keys) override
    {
        std::vector<KeyCode> codes;
        for (const QString &key : keys) {
            const KeySym sym = keysym_of(key);
            const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(m_display, sym);
            if (code == 0)
                throw AppError(QStringLiteral("键盘上没有按键“%1”").arg(key));
            codes.push_back(code);
        }
        for (KeyCode code : codes)
            XTestFakeKeyEvent(m_display, code, True, CurrentTime);
        for (auto it = codes.rbegin(); it != codes.rend(); ++it)
            XTestFakeKeyEvent(m_display, *it, False, CurrentTime);
        settle();
    }

    std::optional<QString> clipboard_text() override
    {
        const QMimeData *data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
        if (!data || !data->hasText())
            return std::nullopt;
        return data->text();
    }

    void set_clipboard_text(const std::optional<QString> &text) override
    {
        if (text)
            QGuiApplication::clipboard()->setText(*text, QClipboard::Clipboard);
        else
            QGuiApplication::clipboard()->clear(QClipboard::Clipboard);
        run_events(0);  // hands our ownership of the clipboard to the X server before a key asks for it
    }

    WindowId window_at(Point at) override
    {
        int x = 0, y = 0;
        Window child = 0;
        if (!XTranslateCoordinates(m_display, m_root, m_root, at.x, at.y, &x, &y, &child))
            return 0;
        return WindowId(child);
    }

    WindowId focused_window() override
    {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(m_display, &focus, &revert);
        if (focus == PointerRoot)
            return window_at(pointer());
        if (focus == 0 || focus == m_root)
            return 0;
        return WindowId(top_level(focus));
    }

    void pause(double seconds) override { run_events(int(std::lround(seconds * 1000))); }

private:
    void settle()
    {
        XSync(m_display, False);
        run_events(SETTLE_MS);
    }

    Point pointer()
    {
        Window rootReturn = 0, child = 0;
        int rx = 0, ry = 0, wx = 0, wy = 0;
        unsigned int mask = 0;
        XQueryPointer(m_display, m_root, &rootReturn, &child, &rx, &ry, &wx, &wy, &mask);
        return Point{rx, ry};
    }

    // The child of the root window that holds `w` (the window manager's frame, if it has one).
    Window top_level(Window w)
    {
        for (int depth = 0; depth < 64; ++depth) {
            Window rootReturn = 0, parent = 0;
            Window *children = nullptr;
            unsigned int count = 0;
            if (!XQueryTree(m_display, w, &rootReturn, &parent, &children, &count))
                return 0;
            if (children)
                XFree(children);
            if (parent == rootReturn || parent == 0)
                return w;
            w = parent;
        }
        return 0;
    }

    Capture capture()
    {
        XWindowAttributes attrs;
        if (!XGetWindowAttributes(m_display, m_root, &attrs))
            throw AppError(QStringLiteral("无法读取屏幕内容"));
        XImage *image = XGetImage(m_display, m_root, 0, 0, unsigned(attrs.width), unsigned(attrs.height), AllPlanes, ZPixmap);
        if (!image)
            throw AppError(QStringLiteral("无法读取屏幕内容"));
        Capture c;
        c.width = image->width;
        c.height = image->height;
        c.pixels.resize(size_t(c.width) * size_t(c.height));
        const unsigned long rm = image->red_mask, gm = image->green_mask, bm = image->blue_mask;
        const int rs = mask_shift(rm), gs = mask_shift(gm), bs = mask_shift(bm);
        const bool plain32 = image->bits_per_pixel == 32 && rm == 0xFF0000 && gm == 0xFF00 && bm == 0xFF
                             && image->byte_order == LSBFirst;
        auto scale = [](unsigned long v, unsigned long maskShifted) -> quint32 {
            return maskShifted == 0xFF ? quint32(v) : quint32(v * 255 / std::max<unsigned long>(1, maskShifted));
        };
        for (int y = 0; y < c.height; ++y) {
            quint32 *out = c.pixels.data() + size_t(y) * size_t(c.width);
            if (plain32) {
                const auto *in = reinterpret_cast<const quint32 *>(image->data + size_t(y) * size_t(image->bytes_per_line));
                for (int x = 0; x < c.width; ++x)
                    out[x] = in[x] | 0xFF000000u;
                continue;
            }
            for (int x = 0; x < c.width; ++x) {
                const unsigned long p = XGetPixel(image, x, y);
                out[x] = 0xFF000000u | scale((p & rm) >> rs, rm >> rs) << 16 | scale((p & gm) >> gs, gm >> gs) << 8
                         | scale((p & bm) >> bs, bm >> bs);
            }
        }
        XDestroyImage(image);
        return c;
    }

    Display *m_display = nullptr;
    Window m_root = 0;
};

} // namespace

std::unique_ptr<Desktop> open_desktop()
{
    if (desktop_factory())
        return desktop_factory()();
    return std::make_unique<X11Desktop>();
}

} // namespace screen
