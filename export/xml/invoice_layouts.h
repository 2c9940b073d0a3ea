#pragma once
// The two layouts of the invoice import file: the electronic layout (edition "DZ") and the
// paper layout (edition "ZZ"). Each builds the element tree of one invoice from its rows, the
// texts of the main window's fields and the time stamp of the build; nothing is checked here.

#include "core/brannic_export.h"
#include "export/xml/invoice_rows.h"
#include "export/xml/xml_tree.h"

#include <QDateTime>
#include <QString>

namespace xml {

enum class Layout { Paper, Electronic };

// The layout of an edition: "DZ" electronic, anything else paper.
BRANNIC_EXPORT Layout layout_of(const QString &typeFapiao);

// The texts an invoice file takes from the main window, as the fields hold them (untrimmed),
// and the code-table version.
struct InvoiceFields
{
    QString gmf_name, gmf_suihao, gmf_dizi, gmf_zhanghao; // buyer
    QString xsf_name, xsf_suihao, xsf_dizi, xsf_zhanghao; // seller (electronic layout only)
    QString kpr, skr, fhr;                                // issuer (electronic only), payee, reviewer
    QString beizu;                                        // remark, lines joined by line feeds
    QString bbh;                                          // code-table version
};

// The local time as "%y%m%d%H%M%S": twelve digits.
BRANNIC_EXPORT QString time_stamp(const QDateTime &when);

// The electronic layout: business / REQUEST_COMMON_FPKJ / the header COMMON_FPKJ_FPT (21
// elements, FPQQLSH = time stamp + invoice number) and COMMON_FPKJ_XMXXS (class
// "COMMON_FPKJ_XMXX", size = row count) with one COMMON_FPKJ_XMXX of 15 elements per row.
// Numbers are written in their shortest exact form (3.0, 8.8, 0.3).
BRANNIC_EXPORT XmlElement build_electronic_invoice(int number, const Invoice &inv, const InvoiceFields &fields,
                                                   const QDateTime &stamp);

// The paper layout: Kp / Version 2.0, Fpxx / Zsl 1, Fpsj / Fp with ten header elements (Djh =
// time stamp + invoice number) and Spxx with one Sph of 15 elements per row (Xh from 1).
BRANNIC_EXPORT XmlElement build_paper_invoice(int number, const Invoice &inv, const InvoiceFields &fields,
                                              const QDateTime &stamp);

// The document of the given layout.
BRANNIC_EXPORT XmlElement build_invoice(Layout layout, int number, const Invoice &inv, const InvoiceFields &fields,
                                        const QDateTime &stamp);

} // namespace xml
