/*
 * Turns one planned invoice into the element tree of its import file, in one of two layouts;
 * build_invoice picks the builder by the Layout value that layout_of gives for the edition text.
 * Each builder starts a root element and adds nested children with element(), which returns a
 * reference to the new child. It fills them with leaf() texts taken as given from InvoiceFields
 * and from the Invoice rows and totals. Numbers pass through number_text, and in both layouts the
 * serial field is time_stamp followed by the invoice number.
 */
#include "export/xml/invoice_layouts.h"

#include "core/numbers.h"

namespace xml {

namespace {

inline QLatin1String L(const char *s)
{
    return QLatin1String(s);
}

// A number in its shortest exact form; a zero is 0.0 whatever its sign.
QString number_text(double value)
{
    // -0.0 compares equal to 0, so this test catches both signs.
    return num::shortest_text(value == 0 ? 0.0 : value);
}

} // namespace

Layout layout_of(const QString &typeFapiao)
{
    // The comparison is exact and case-sensitive: "dz" or "DZ " with a space yields Paper.
    return typeFapiao == QLatin1String("DZ") ? Layout::Electronic : Layout::Paper;
}

QString time_stamp(const QDateTime &when)
{
    const QDate d = when.date();
    const QTime t = when.time();
    // Each field is zero-padded to two digits and the year is cut to its last two, so 9:05:03 ends
    // the text with 090503.
    return QString::asprintf("%02d%02d%02d%02d%02d%02d", d.year() % 100, d.month(), d.day(), t.hour(), t.minute(),
                             t.second());
}

XmlElement build_electronic_invoice(int number, const Invoice &inv, const InvoiceFields &f, const QDateTime &stamp)
{
    XmlElement business(L("business"));
    business.attribute(L("id"), QStringLiteral("FPKJ"));
    business.attribute(L("comment"), QStringLiteral("发票开具"));
    XmlElement &request = business.element(L("REQUEST_COMMON_FPKJ"));
    request.attribute(L("class"), QStringLiteral("REQUEST_COMMON_FPKJ"));

    // These reserve counts match exactly the children added below (21 header leaves, 15 per row,
    // and so on); keep them in step when elements are added or removed.
    request.children.reserve(2);
    XmlElement &head = request.element(L("COMMON_FPKJ_FPT"));
    head.attribute(L("class"), QStringLiteral("COMMON_FPKJ_FPT"));
    head.children.reserve(21);
    // The number is appended unpadded, so numbers 1 and 12 give serials of 13 and 14 characters;
    // serials built from one stamp differ only by that number.
    head.leaf(L("FPQQLSH"), time_stamp(stamp) + QString::number(number));
    head.leaf(L("KPLX"), QStringLiteral("0"));
    head.leaf(L("BMB_BBH"), f.bbh);
    head.leaf(L("XSF_NSRSBH"), f.xsf_suihao);
    head.leaf(L("XSF_MC"), f.xsf_name);
    head.leaf(L("XSF_DZDH"), f.xsf_dizi);
    head.leaf(L("XSF_YHZH"), f.xsf_zhanghao);
    head.leaf(L("GMF_NSRSBH"), f.gmf_suihao);
    head.leaf(L("GMF_MC"), f.gmf_name);
    head.leaf(L("GMF_DZDH"), f.gmf_dizi);
    head.leaf(L("GMF_YHZH"), f.gmf_zhanghao);
    head.leaf(L("KPR"), f.kpr);
    head.leaf(L("SKR"), f.skr);
    head.leaf(L("FHR"), f.fhr);
    head.leaf(L("YFP_DM"), QString());
    head.leaf(L("YFP_HM"), QString());
    head.leaf(L("HSBZ"), QStringLiteral("0"));
    head.leaf(L("BZ"), f.beizu);
    // invoice_rows has already rounded the totals to cents; number_text then drops trailing zeros,
    // so 8.80 is written 8.8.
    head.leaf(L("JSHJ"), number_text(inv.totalhsje));
    head.leaf(L("HJJE"), number_text(inv.totalbhsje));
    head.leaf(L("HJSE"), number_text(inv.totalse));

    XmlElement &items = request.element(L("COMMON_FPKJ_XMXXS"));
    items.attribute(L("class"), QStringLiteral("COMMON_FPKJ_XMXX"));
    // This equals the count of COMMON_FPKJ_XMXX elements that the loop adds, one per row.
    items.attribute(L("size"), QString::number(inv.rows.size()));
    items.children.reserve(size_t(inv.rows.size()));
    const QString zero = QStringLiteral("0");
    for (const InvoiceRow &r : inv.rows) {
        XmlElement &item = items.element(L("COMMON_FPKJ_XMXX"));
        item.children.reserve(15);
        item.leaf(L("FPHXZ"), zero);
        item.leaf(L("SPBM"), r.bm);
        item.leaf(L("ZXBM"), QString());
        item.leaf(L("YHZCBS"), zero);
        item.leaf(L("LSLBS"), QString());
        item.leaf(L("ZZSTSGL"), QString());
        item.leaf(L("XMMC"), r.mc);
        item.leaf(L("GGXH"), r.ggxh);
        item.leaf(L("DW"), r.dw);
        // For a row cut between invoices, this is its share of the quantity, which can be
        // fractional; its amounts have been worked out again from that share.
        item.leaf(L("XMSL"), number_text(r.sl));
        item.leaf(L("XMDJ"), number_text(r.bhsdj));
        item.leaf(L("XMJE"), number_text(r.bhsje));
        // The tax rate goes in as the cell text, not through number_text.
        item.leaf(L("SL"), r.suilv);
        item.leaf(L("SE"), number_text(r.se));
        item.leaf(L("KCE"), zero);
    }
    return business;
}

XmlElement build_paper_invoice(int number, const Invoice &inv, const InvoiceFields &f, const QDateTime &stamp)
{
    XmlElement kp(L("Kp"));
    kp.children.reserve(2);
    kp.leaf(L("Version"), QStringLiteral("2.0"));
    XmlElement &fpxx = kp.element(L("Fpxx"));
    fpxx.children.reserve(2);
    // Zsl is fixed at 1 because exactly one Fp element is built below.
    fpxx.leaf(L("Zsl"), QStringLiteral("1"));
    XmlElement &fp = fpxx.element(L("Fpsj")).element(L("Fp"));
    fp.children.reserve(11);
    // This is the same serial as FPQQLSH in the electronic layout: the twelve-digit stamp, then
    // the unpadded invoice number.
    fp.leaf(L("Djh"), time_stamp(stamp) + QString::number(number));
    fp.leaf(L("Gfmc"), f.gmf_name);
    fp.leaf(L("Gfsh"), f.gmf_suihao);
    fp.leaf(L("Gfyhzh"), f.gmf_zhanghao);
    fp.leaf(L("Gfdzdh"), f.gmf_dizi);
    fp.leaf(L("BZ"), f.beizu);
    fp.leaf(L("Fhr"), f.fhr);
    fp.leaf(L("Skr"), f.skr);
    fp.leaf(L("Spbmbbh"), f.bbh);
    fp.leaf(L("Hsbz"), QStringLiteral("0"));

    XmlElement &spxx = fp.element(L("Spxx"));
    spxx.children.reserve(size_t(inv.rows.size()));
    const QString zero = QStringLiteral("0");
    int xh = 0;
    for (const InvoiceRow &r : inv.rows) {
        XmlElement &sph = spxx.element(L("Sph"));
        sph.children.reserve(15);
        sph.leaf(L("Xh"), QString::number(++xh));
        sph.leaf(L("Spmc"), r.mc);
        sph.leaf(L("Ggxh"), r.ggxh);
        sph.leaf(L("Jldw"), r.dw);
        sph.leaf(L("Sl"), number_text(r.sl));
        sph.leaf(L("Dj"), number_text(r.bhsdj));
        sph.leaf(L("Je"), number_text(r.bhsje));
        sph.leaf(L("Slv"), r.suilv);
        sph.leaf(L("Se"), number_text(r.se));
        sph.leaf(L("Spbm"), r.bm);
        sph.leaf(L("Qyspbm"), QString());
        sph.leaf(L("Syyhzcbz"), zero);
        sph.leaf(L("Kce"), zero);
        sph.leaf(L("Lslbz"), QString());
        sph.leaf(L("Yhzcsm"), QString());
    }
    return kp;
}

XmlElement build_invoice(Layout layout, int number, const Invoice &inv, const InvoiceFields &fields,
                         const QDateTime &stamp)
{
    return layout == Layout::Electronic ? build_electronic_invoice(number, inv, fields, stamp)
                                        : build_paper_invoice(number, inv, fields, stamp);
}

} // namespace xml
