// The main window and the settings file: the load in the constructor, saveset, and closing.
#include "mainwindow/mainwin.h"

#include "core/errors.h"
#include "core/msgbox.h"
#include "core/paths.h"
#include "core/state.h"
#include "mainwindow/settings.h"
#include "salelist/table_look.h"

#include <QCloseEvent>
#include <QSettings>

void MainWin::settings_load()
{
    const settings::SetupValues v = settings::load_setup();
    txt_input_xml->setText(v.xlmdir);
    fpxe = v.fpxe;
    txt_suilv->setText(v.defaultslv);
    lbl_suilv->setText(settings::suilv_percent(v.defaultslv));
    mod::BBH = v.bbh;
    const QList<QRadioButton *> layouts{radio_excel_bz, radio_excel_zdy, radio_excel_xs, radio_excel_hz};
    layouts.at(v.type_qindan.toInt() - 1)->setChecked(true);
    if (v.type_djlx == QLatin1String("1"))
        radio_djlx_hs->setChecked(true);
    else if (v.type_djlx == QLatin1String("2"))
        radio_djlx_bhs->setChecked(true);
    chkBox_same->setChecked(v.ishebin);
    cmd_spbm_add->setText(QStringLiteral("复制新增"));
    txt_bianmabb->setText(mod::BBH);
    txt_xsf_suihao->setText(v.xsf_nsrsbh);
    txt_xsf_name->setText(v.xsf_mc);
    txt_xsf_dizi->setText(v.xsf_dzdh);
    txt_xsf_zhanghao->setText(v.xsf_yhzh);
    txt_kpr->setText(v.kpr);
    txt_fhr->setText(v.fhr);
    txt_skr->setText(v.skr);
}

void MainWin::save_setup_keys()
{
    auto ini = open_config_ini();
    auto put = [&](const char *key, const QVariant &value) {
        ini->setValue(QStringLiteral("/SETUP/") + QLatin1String(key), value);
    };
    QString layout;
    const QList<QRadioButton *> layouts{radio_excel_bz, radio_excel_zdy, radio_excel_xs, radio_excel_hz};
    for (int i = 0; i < layouts.size() && layout.isEmpty(); ++i)
        if (layouts.at(i)->isChecked())
            layout = QString::number(i + 1);
    QString djlx;
    if (radio_djlx_hs->isChecked())
        djlx = QStringLiteral("1");
    else if (radio_djlx_bhs->isChecked())
        djlx = QStringLiteral("2");

    put("XLMDIR", txt_input_xml->text());
    put("FPXE", cmb_xiane->currentIndex());
    put("defaultslv", txt_suilv->text());
    put("BMB_BBH", txt_bianmabb->text());
    put("TYPE_QINDAN", layout);
    put("TYPE_DJLX", djlx);
    put("ISHEBIN", chkBox_same->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    put("XSF_NSRSBH", txt_xsf_suihao->text());
    put("XSF_MC", txt_xsf_name->text());
    put("XSF_DZDH", txt_xsf_dizi->text());
    put("XSF_YHZH", txt_xsf_zhanghao->text());
    put("KPR", txt_kpr->text());
    put("FHR", txt_fhr->text());
    put("SKR", txt_skr->text());
    settings::sync_or_throw(*ini);
}

void MainWin::saveset()
{
    try {
        save_setup_keys();
    } catch (const AppError &e) {
        show_error_box(this, e.message());
        return;
    } catch (const std::exception &e) {
        show_error_box(this, QString::fromUtf8(e.what()));
        return;
    }
    if (!mod::isQuitSave)
        show_msgbox(this, QStringLiteral("<p>保存完毕！ </p>"), pic::information, 150, {QStringLiteral("确定")});
}

void MainWin::closeEvent(QCloseEvent *event)
{
    // A worker must not outlive the window: ask it to stop (中止) and wait for it.
    m_closing = true;
    stop_workers();

    QString failure;
    try {
        auto ini = open_config_ini();
        ini->setValue(QStringLiteral("/TABLESIZE/TABLEQD"), tablelook::width_string(table_qindan));
        ini->setValue(QStringLiteral("/TABLESIZE/TABLEBM"), tablelook::width_string(table_bianma));
        ini->setValue(QStringLiteral("/TABLESIZE/TABLEKH"), tablelook::width_string(table_khxx));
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
        } catch (const AppError &) {
        }
        show_error_box(this, failure);
    }
    event->accept();
}
