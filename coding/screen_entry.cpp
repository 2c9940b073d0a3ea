/*
 * Reads the entry list and types it into another program's window. read_entry_list maps the five
 * titles to columns and turns every later row into an EntryRow. type_entry_rows drives a Typist,
 * which clicks a picture to fix the target window and refuses any key once the focus leaves that
 * window. A ClipboardKeeper holds the clipboard's text for the whole run.
 */
#include "coding/screen_entry.h"

#include "coding/cell_texts.h"
#include "core/errors.h"
#include "core/paths.h"

#include <QDir>

namespace coding {

namespace {

// Seconds waited before the first click, the time the user is told to bring the target window up.
constexpr double START_PAUSE = 3.0;
constexpr double SHORT_PAUSE = 0.1;
constexpr double TRAVEL = 0.1;

// Gives the clipboard back its text however the typing ends.
class ClipboardKeeper
{
public:
    explicit ClipboardKeeper(screen::Desktop &desktop) : m_desktop(desktop), m_saved(desktop.clipboard_text()) {}
    // The destructor catches std::exception because it runs while an AppError from the typing
    // unwinds, and a second exception at that point would end the program.
    ~ClipboardKeeper()
    {
        try {
            m_desktop.set_clipboard_text(m_saved);
        } catch (const std::exception &e) {
            qWarning("clipboard not restored: %s", e.what());
        }
    }
    ClipboardKeeper(const ClipboardKeeper &) = delete;
    ClipboardKeeper &operator=(const ClipboardKeeper &) = delete;

private:
    screen::Desktop &m_desktop;
    std::optional<QString> m_saved;
};

// The keys of one run, each sent only while the window that was clicked has the focus.
class Typist
{
public:
    explicit Typist(screen::Desktop &desktop) : m_desktop(desktop) {}

    // Records the window under the picture and the sheet row before clicking, so later keys are
    // checked against that window and an error names that row.
    void click_picture(const QString &picture, int sheetRow)
    {
        const std::optional<screen::Point> at = m_desktop.locate_center(picture);
        if (!at)
            throw AppError(QStringLiteral("屏幕上没有找到图片 %1，录入在工作表第 %2 行停止（之前的行已录入）。")
                               .arg(QDir::toNativeSeparators(picture))
                               .arg(sheetRow));
        m_target = m_desktop.window_at(*at);
        m_row = sheetRow;
        m_desktop.click(*at, TRAVEL);
    }
    void paste(const QString &value)
    {
        // The clipboard is filled before the check; only the Ctrl+V keystroke is guarded.
        m_desktop.set_clipboard_text(value);
        check_focus();
        m_desktop.hotkey({QStringLiteral("ctrl"), QStringLiteral("v")});
    }
    void press(const char *key)
    {
        check_focus();
        m_desktop.press(QString::fromLatin1(key));
    }
    void move_by(int dx, int dy) { m_desktop.move_by(dx, dy); }
    void pause(double seconds) { m_desktop.pause(seconds); }

private:
    void check_focus()
    {
        // A target of 0 means no click has happened yet, so a key sent before the first
        // click_picture throws too.
        if (m_target == 0 || m_desktop.focused_window() != m_target)
            throw AppError(QStringLiteral("输入焦点已离开要录入的窗口，为免把内容输入到其他窗口，"
                                          "录入在工作表第 %1 行停止（之前的行已录入）。")
                               .arg(m_row));
    }

    screen::Desktop &m_desktop;
    screen::WindowId m_target = 0;
    int m_row = 0;
};

} // namespace

EntryList read_entry_list(const wb::Worksheet &sheet)
{
    EntryList out;
    const wb::UsedRange used = sheet.used_range();
    const QString titles[] = {QStringLiteral("名称"), QStringLiteral("规格"), QStringLiteral("单位"),
                              QStringLiteral("数量"), QStringLiteral("单价")};
    int col[5] = {0, 0, 0, 0, 0};
    for (int c = 1; c <= used.last_column(); ++c) {
        const QString text = sheet.cell_text(1, c);
        for (int t = 0; t < 5; ++t)
            if (text == titles[t])
                col[t] = c;
    }
    for (int t = 0; t < 5; ++t)
        if (col[t] == 0)
            out.missingTitles << titles[t];
    if (!out.missingTitles.isEmpty())
        return out;
    for (int r = 2; r <= used.last_row(); ++r) {
        // Every row is read, empty ones too, so entry row k is sheet row k + 2, as type_entry_rows
        // assumes.
        auto value = [&](int t) { return plain_cell_text(sheet.cells(r, col[t])); };
        out.rows.push_back({value(0), value(1), value(2), value(3), value(4)});
    }
    return out;
}

EntryPictures entry_pictures()
{
    const QDir folder(QDir(get_datapath()).filePath(QStringLiteral("pic")));
    return {folder.filePath(QStringLiteral("bianma.png")), folder.filePath(QStringLiteral("newline.png"))};
}

void type_entry_rows(screen::Desktop &desktop, const std::vector<EntryRow> &rows, const EntryPictures &pictures)
{
    // The keeper is declared before the Typist, so it is destroyed last and restores the clipboard
    // on every exit, a throw included.
    ClipboardKeeper keeper(desktop);
    Typist t(desktop);
    // Both sequences enter the name, confirm it with Enter and go on to the specification.
    auto name_then_spec = [&t](const EntryRow &row) {
        t.paste(row.name);
        t.pause(SHORT_PAUSE);
        t.press("enter");
        t.press("tab");
        t.pause(SHORT_PAUSE);
        t.paste(row.guige);
    };
    t.pause(START_PAUSE);
    for (size_t k = 0; k < rows.size(); ++k) {
        const EntryRow &row = rows[k];
        const int sheetRow = int(k) + 2;
        // The first row differs from later ones: it pauses before the unit rather than before the
        // quantity and the price, and ends without a Tab. Later rows end with a Tab and start with
        // the pointer moved 50 px below the clicked picture.
        if (k == 0) {
            t.click_picture(pictures.first, sheetRow);
            t.pause(SHORT_PAUSE);
            name_then_spec(row);
            t.pause(SHORT_PAUSE);
            t.press("tab");
            t.paste(row.danwei);
            t.press("tab");
            t.paste(row.num);
            t.press("tab");
            t.paste(row.danjia);
        } else {
            t.click_picture(pictures.next, sheetRow);
            t.move_by(0, 50);
            t.pause(SHORT_PAUSE);
            name_then_spec(row);
            t.press("tab");
            t.paste(row.danwei);
            t.pause(SHORT_PAUSE);
            t.press("tab");
            t.paste(row.num);
            t.pause(SHORT_PAUSE);
            t.press("tab");
            t.paste(row.danjia);
            t.press("tab");
        }
    }
}

} // namespace coding
