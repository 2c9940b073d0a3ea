// The main window's handlers of the invoice XML export: the output-folder button, and the
// export itself (writexml, export/xml/gui/writexml.h) on what the form holds.
#include "mainwindow/gui/mainwin.h"

#include "core/state.h"
#include "export/xml/gui/writexml.h"
#include "mainwindow/gui/settings_form.h"
#include "platform/gui/dialogs.h"

// Lets the user pick the XML output folder, starting from cwd; the choice lands in txt_input_xml,
// which output_xml then sends as form.folder.
void MainWin::open_xml()
{
    const QString dir = seams::getExistingDirectory(this, QStringLiteral("选取文件夹"), cwd);
    // A cancelled dialog returns an empty string, so the field keeps the folder it had.
    if (dir.isEmpty())
        return;
    txt_input_xml->setText(dir);
}

// Copies the buyer, seller, signer and note fields as they now stand into one XmlExportForm and
// hands it, with the worker host and m_list, to writexml.
void MainWin::output_xml()
{
    XmlExportForm form;
    form.table = table_qindan;
    form.totalWithTax = txt_jine_hs->text();
    xml::InvoiceFields &f = form.fields;
    f.gmf_name = txt_gmf_name->text();
    f.gmf_suihao = txt_gmf_suihao->text();
    f.gmf_dizi = txt_gmf_dizi->text();
    f.gmf_zhanghao = txt_gmf_zhanghao->text();
    f.xsf_name = txt_xsf_name->text();
    f.xsf_suihao = txt_xsf_suihao->text();
    f.xsf_dizi = txt_xsf_dizi->text();
    f.xsf_zhanghao = txt_xsf_zhanghao->text();
    f.kpr = txt_kpr->text();
    f.skr = txt_skr->text();
    f.fhr = txt_fhr->text();
    f.beizu = txt_beizu->toPlainText();
    // The version comes from the loaded settings, not from a field on this tab.
    f.bbh = m_settings->bbh;
    form.folder = txt_input_xml->text();
    form.limitIndex = cmb_xiane->currentIndex();
    form.rate = txt_suilv->text();
    form.merge = chkBox_same->isChecked();
    writexml(this, form, *m_workers, *m_list);
}
