// The main window and the settings file: the load in the constructor, saveset, and closing.
// One table ties every SETUP key to the widget that shows it; the load reads the keys through
// it and saveset writes them through it, in the order of settings::setup_keys().
#include "mainwindow/gui/mainwin.h"

#include "core/errors.h"
#include "core/gui/msgbox.h"
#include "core/gui/worker_host.h"
#include "core/paths.h"
#include "core/settings.h"
#include "core/state.h"
#include "core/taxrate.h"
#include "salelist/gui/table_look.h"

#include <QCloseEvent>
#include <QSettings>

#include <functional>

namespace {

using settings::Key;

// How one SETUP key meets the window: what saveset writes, and what the load does with the
// text that the key's read rule gives.
struct SetupField
{
    std::function<QVariant(const MainWin &)> save;
    std::function<void(MainWin &, const QString &)> load;
};

SetupField text_field(QLineEdit *Ui_MainWindow::*field)
{
    return {[field](const MainWin &w) { return QVariant((w.*field)->text()); },
            [field](MainWin &w, const QString &text) { (w.*field)->setText(text); }};
}

QList<QRadioButton *> layout_buttons(const MainWin &w)
{
    return {w.radio_excel_bz, w.radio_excel_zdy, w.radio_excel_xs, w.radio_excel_hz};
}

const SetupField &field(Key key)
{
    static const QHash<int, SetupField> fields{
        {int(Key::XLMDIR), text_field(&Ui_MainWindow::txt_input_xml)},
        {int(Key::FPXE),
         {[](const MainWin &w) { return QVariant(w.cmb_xiane->currentIndex()); },
          [](MainWin &w, const QString &index) { w.fpxe = index; }}},
        {int(Key::defaultslv),
         {[](const MainWin &w) { return QVariant(w.txt_suilv->text()); },
          [](MainWin &w, const QString &rate) {
              w.txt_suilv->setText(rate);
              w.show_percent(taxrate::percent_text(rate));
          }}},
        {int(Key::BMB_BBH),
         {[](const MainWin &w) { return QVariant(w.txt_bianmabb->text()); },
          [](MainWin &w, const QString &version) {
              mod::BBH = w.bbh = version;
              w.txt_bianmabb->setText(version);
          }}},
        {int(Key::TYPE_QINDAN),
         {[](const MainWin &w) {
              const QList<QRadioButton *> buttons = layout_buttons(w);
              for (int i = 0; i < buttons.size(); ++i)
                  if (buttons.at(i)->isChecked())
                      return QVariant(QString::number(i + 1));
              return QVariant(QString());
          },
          [](MainWin &w, const QString &code) { layout_buttons(w).at(code.toInt() - 1)->setChecked(true); }}},
        {int(Key::TYPE_DJLX),
         {[](const MainWin &w) {
              if (w.radio_djlx_hs->isChecked())
                  return QVariant(QStringLiteral("1"));
              return QVariant(w.radio_djlx_bhs->isChecked() ? QStringLiteral("2") : QString());
          },
          [](MainWin &w, const QString &code) {
              if (code == QLatin1String("1"))
                  w.radio_djlx_hs->setChecked(true);
              else if (code == QLatin1String("2"))
                  w.radio_djlx_bhs->setChecked(true);
          }}},
        {int(Key::ISHEBIN),
         {[](const MainWin &w) { return QVariant(w.chkBox_same->isChecked() ? QStringLiteral("1") : QStringLiteral("0")); },
          [](MainWin &w, const QString &stored) { w.chkBox_same->setChecked(settings::read_ishebin(stored)); }}},
        {int(Key::XSF_NSRSBH), text_field(&Ui_MainWindow::txt_xsf_suihao)},
        {int(Key::XSF_MC), text_field(&Ui_MainWindow::txt_xsf_name)},
        {int(Key::XSF_DZDH), text_field(&Ui_MainWindow::txt_xsf_dizi)},
        {int(Key::XSF_YHZH), text_field(&Ui_MainWindow::txt_xsf_zhanghao)},
        {int(Key::KPR), text_field(&Ui_MainWindow::txt_kpr)},
        {int(Key::FHR), text_field(&Ui_MainWindow::txt_fhr)},
        {int(Key::SKR), text_field(&Ui_MainWindow::txt_skr)},
    };
    return *fields.constFind(int(key));
}

} // namespace

void MainWin::settings_load()
{
    auto ini = open_config_ini();
    for (Key key : settings::setup_keys())
        field(key).load(*this, settings::read(*ini, key));
    cmd_spbm_add->setText(QStringLiteral("复制新增"));
}

void MainWin::save_setup_keys()
{
    auto ini = settings::open_for_writing();
    for (Key key : settings::setup_keys())
        settings::write(*ini, key, field(key).save(*this));
    settings::sync_or_throw(*ini);
}

void MainWin::saveset()
{
    if (!guarded(this, [this] { save_setup_keys(); }))
        return;
    if (!mod::isQuitSave)
        show_msgbox(this, QStringLiteral("<p>保存完毕！ </p>"), pic::information, 150, {QStringLiteral("确定")});
}

void MainWin::closeEvent(QCloseEvent *event)
{
    // A worker must not outlive the window: ask it to stop (中止) and wait for it.
    m_workers->set_closing();
    stop_workers();

    QString failure;
    try {
        auto ini = settings::open_for_writing();
        settings::write(*ini, Key::TABLEQD, tablelook::width_string(table_qindan));
        settings::write(*ini, Key::TABLEBM, tablelook::width_string(table_bianma));
        settings::write(*ini, Key::TABLEKH, tablelook::width_string(table_khxx));
        settings::sync_or_throw(*ini);
    } catch (const AppError &e) {
        failure = e.message();
    }
    mod::isQuitSave = true;
    // saveset itself would show the same failure a second time; one box says it all.
    if (failure.isEmpty()) {
        saveset();
    } else {
        try {
            save_setup_keys();
        } catch (const AppError &e) {
            qWarning("settings not saved on closing: %s", e.what());
        }
        show_error_box(this, failure);
    }
    event->accept();
}
