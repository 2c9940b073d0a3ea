// The main window and the settings file: the settings the window shows (settings_form.h), and
// closing, which writes the column widths and the settings without asking.
#include "mainwindow/gui/mainwin.h"

#include "core/gui/msgbox.h"
#include "core/gui/table_look.h"
#include "core/gui/worker_host.h"
#include "core/settings.h"
#include "core/state.h"
#include "mainwindow/gui/settings_form.h"

#include <QCloseEvent>
#include <QSettings>

using settings::Key;

void MainWin::saveset() { m_settings->saveset(); }
QString MainWin::fpxe() const { return m_settings->fpxe; }

void MainWin::closeEvent(QCloseEvent *event)
{
    // A worker must not outlive the window: ask it to stop (中止) and wait for it.
    m_workers->set_closing();
    stop_workers();

    QString failure;
    const auto keep = [&failure](const QString &text) { failure = text; };
    guarded(
        [this] {
            auto ini = settings::open_for_writing();
            settings::write(*ini, Key::TABLEQD, tablelook::width_string(table_qindan));
            settings::write(*ini, Key::TABLEBM, tablelook::width_string(table_bianma));
            settings::write(*ini, Key::TABLEKH, tablelook::width_string(table_khxx));
            settings::sync_or_throw(*ini);
        },
        keep);
    mod::isQuitSave = true;
    // saveset itself would show the same failure a second time; one box says it all.
    if (failure.isEmpty()) {
        m_settings->saveset(SettingsForm::Confirm::Quiet);
    } else {
        guarded([this] { m_settings->save_setup_keys(); },
                [](const QString &text) { qWarning("settings not saved on closing: %s", qUtf8Printable(text)); });
        show_error_box(this, failure);
    }
    event->accept();
}
