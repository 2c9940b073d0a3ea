#pragma once
// Shared pieces of the invoice-export tests: list-table rows as cell texts, plans as short
// texts, and the golden fixture (three rows that make three invoices, the second of which
// begins and ends with a cut row) with its fields and time stamp.

#include "export/xml/invoice_files.h"
#include "export/xml/invoice_layouts.h"
#include "export/xml/invoice_plan.h"
#include "export/xml/invoice_rows.h"

#include <QDateTime>
#include <QFile>
#include <QStringList>

namespace fx {

// One row of cell texts. Columns 9 to 11 default to numbers the split does not read.
inline salelist::RowCells row(const QString &name, const QString &sl, const QString &hsdj, const QString &hsje,
                             const QString &bhsdj = QStringLiteral("0"), const QString &bhsje = QStringLiteral("0"),
                             const QString &se = QStringLiteral("0"), const QString &rate = QStringLiteral("0.13"))
{
    return {QString(), name, QStringLiteral("1060105010000000000"), QStringLiteral("A4"), QStringLiteral("个"), sl,
            hsdj, hsje, rate, bhsdj, bhsje, se};
}

// Rows from "quantity x price = amount" triples: {"6", "100", "600.00"}.
inline xml::TableCells rows(const QList<QStringList> &triples)
{
    xml::TableCells cells;
    for (const QStringList &t : triples)
        cells << row(QStringLiteral("品名%1").arg(cells.size() + 1), t.at(0), t.at(1), t.at(2));
    return cells;
}

// "(first,last,units,amount,carried)" per entry, joined by blanks.
inline QString plan_text(const xml::Plan &plan)
{
    QStringList out;
    for (const xml::PlanEntry &e : plan)
        out << QStringLiteral("(%1,%2,%3,%4,%5)")
                   .arg(e.first)
                   .arg(e.last)
                   .arg(e.units)
                   .arg(xml::cents_text(e.amountCents))
                   .arg(e.carried);
    return out.join(QLatin1Char(' '));
}

inline xml::Plan plan_of(const xml::TableCells &cells, int limitIndex = 0)
{
    return xml::split(cells, xml::read_numbers(cells), xml::threshold_cents(limitIndex));
}

// The golden list: 4 x 113, 60 x 10 and 9 x 113 under the 1000 limit give the plan
// (0,1,54) (1,2,8) (2,2,-1); invoice 2 holds row 1 with 6 units and row 2 with 8.
inline xml::TableCells golden_cells()
{
    return {
        {QString(), QStringLiteral("钢笔"), QStringLiteral("1060105010000000000"), QStringLiteral("A4"),
         QStringLiteral("支"), QStringLiteral("4"), QStringLiteral("113"), QStringLiteral("452.00"),
         QStringLiteral("0.13"), QStringLiteral("100.000000"), QStringLiteral("400.00"), QStringLiteral("52.00")},
        {QString(), QStringLiteral("墨水<蓝>"), QStringLiteral("1060105010000000001"), QStringLiteral("晨光 500ml"),
         QStringLiteral("瓶"), QStringLiteral("60"), QStringLiteral("10"), QStringLiteral("600.00"),
         QStringLiteral("0.13"), QStringLiteral("8.849558"), QStringLiteral("530.97"), QStringLiteral("69.03")},
        {QString(), QStringLiteral("文件夹&标签"), QStringLiteral("1060105010000000002"), QStringLiteral("A4 \"加厚\""),
         QStringLiteral("个"), QStringLiteral("9"), QStringLiteral("113"), QStringLiteral("1017.00"),
         QStringLiteral("0.13"), QStringLiteral("100.000000"), QStringLiteral("900.00"), QStringLiteral("117.00")},
    };
}

inline xml::InvoiceFields golden_fields()
{
    xml::InvoiceFields f;
    f.gmf_name = QStringLiteral("某某&<科技>\"公司\" 'X'");
    f.gmf_suihao = QStringLiteral("91310000123456789X");
    f.gmf_dizi = QStringLiteral("上海市 021-12345678");
    f.gmf_zhanghao = QStringLiteral("工商银行 6222000011112222");
    f.xsf_name = QStringLiteral("销售方公司");
    f.xsf_suihao = QStringLiteral("91110000000000000A");
    f.xsf_dizi = QStringLiteral("北京市 010-1234");
    f.xsf_zhanghao = QString();
    f.kpr = QStringLiteral("张三");
    f.skr = QStringLiteral("李四");
    f.fhr = QStringLiteral("王五");
    f.beizu = QStringLiteral("第一行\n第二行");
    f.bbh = QStringLiteral("39.0");
    return f;
}

inline QDateTime golden_stamp()
{
    return QDateTime(QDate(2021, 12, 25), QTime(15, 30, 45));
}

inline QByteArray golden_bytes(xml::Layout layout)
{
    QFile f(QStringLiteral(TEST_SOURCE_DIR "/golden/")
            + (layout == xml::Layout::Paper ? "paper.xml" : "electronic.xml"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace fx
