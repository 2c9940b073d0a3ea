#pragma once
// Large generated sales lists for the load test and the benchmarks: a catalogue of distinct
// item names with their tax codes, and sales-list workbooks of any number of rows written with
// the workbook layer's own writer (openpyxl needs minutes for 100,000 rows; this takes about a
// second).

#include "platform/workbook/new_workbook.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace biglist {

// `count` distinct names of two or three Chinese characters, always the same ones in the same
// order.
inline QStringList catalogue_names(int count)
{
    const QString pool = QStringLiteral("钢管螺丝钉帽水泥砂石混合料纸箱油漆涂电线缆开关插座灯泡木板玻璃瓷砖胶"
                                        "铝材铜阀门弯头法兰垫片轴承链条皮带滤芯机手套口罩安全");
    const int p = pool.size();
    QStringList names;
    for (int i = 0; names.size() < count; ++i) {
        QString name = QString(pool[i % p]) + pool[(i / p) % p];
        if (i >= p * p)
            name += pool[(i / (p * p)) % p];
        names << name;
    }
    return names;
}

// The 19-digit tax code of catalogue entry i (0 <= i < 10^17).
inline QString catalogue_code(int i)
{
    return QStringLiteral("10%1").arg(i, 17, 10, QLatin1Char('0'));
}

// One data row of a generated list.
struct Line
{
    QString name;    // xs: 商品全名; bz: 货物或劳务名称
    QString spec;    // 规格 / 规格型号; empty: the cell is left out
    QString unit;    // 单位
    double quantity; // 数量
    double price;    // 单价
};

// The layouts a list can be generated in: the accounting program's sales list (行号 商品全名 规格
// 单位 数量 单价 金额) and the standard template (货物或劳务名称 规格型号 单位 数量 金额 单价).
enum class Layout { xs, bz };

// Writes the title row of the layout and one row per line (金额 = quantity x price) to the first
// sheet 清单 of a new workbook at `path`. Throws AppError when the workbook cannot be saved.
inline void write_list(const QString &path, Layout layout, const std::vector<Line> &lines)
{
    wb::NewWorkbook book;
    wb::NewWorksheet &sht = book.add_worksheet(QStringLiteral("清单"));
    const bool xs = layout == Layout::xs;
    const QStringList titles = xs ? QStringList{"行号", "商品全名", "规格", "单位", "数量", "单价", "金额"}
                                  : QStringList{"货物或劳务名称", "规格型号", "单位", "数量", "金额", "单价"};
    for (int c = 0; c < titles.size(); ++c)
        sht.set_text(1, c + 1, titles[c]);
    // Columns of name, spec, unit, quantity, price and amount.
    const int col[6] = {xs ? 2 : 1, xs ? 3 : 2, xs ? 4 : 3, xs ? 5 : 4, xs ? 6 : 6, xs ? 7 : 5};
    int r = 1;
    for (const Line &line : lines) {
        ++r;
        if (xs)
            sht.set_number(r, 1, double(r - 1));
        sht.set_text(r, col[0], line.name);
        if (!line.spec.isEmpty())
            sht.set_text(r, col[1], line.spec);
        sht.set_text(r, col[2], line.unit);
        sht.set_number(r, col[3], line.quantity);
        sht.set_number(r, col[4], line.price);
        sht.set_number(r, col[5], line.quantity * line.price);
    }
    book.save_as(path);
}

} // namespace biglist
