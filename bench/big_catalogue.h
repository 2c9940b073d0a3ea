#pragma once
// A product-code catalogue of any size in the benchmark's System.db, shared by the benchmarks
// that start the main window on a large catalogue.

#include "catalogue/codes/database_setup.h"
#include "catalogue/codes/spxx_store.h"
#include "core/system_db.h"

namespace bigcatalogue {

// The name of entry i: "商品名称<i>号".
inline QString name(int i)
{
    return QStringLiteral("商品名称%1号").arg(i);
}

// Creates the tables System.db lacks and adds `codes` entries named name(0) .. name(codes - 1),
// in one transaction.
inline void make(int codes)
{
    ensure_database();
    auto db = open_system_db();
    db->begin();
    for (int i = 0; i < codes; ++i) {
        spxx::Entry e;
        e.MC = name(i);
        e.SL = QStringLiteral("0.13");
        e.GGXH = QStringLiteral("规格%1").arg(i % 97);
        e.JLDW = QStringLiteral("个");
        e.DJ = QString::number(1 + i % 500);
        e.SSFLBM = QStringLiteral("10701010100000%1").arg(i % 100000, 5, 10, QLatin1Char('0'));
        e.BMJC = QStringLiteral("简称");
        e.JM = QStringLiteral("SPMC");
        e.LSLBS = QStringLiteral("0");
        spxx::insert(*db, e);
    }
    db->commit();
}

} // namespace bigcatalogue
