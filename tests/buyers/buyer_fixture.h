#pragma once
// Fixture databases for the buyer tests: KHXX in the test's System.db, written with plain SQL
// (the helpers of the product-code fixture), so the code under test reads rows it did not
// write itself.

#include "../codes/fixture.h"

namespace fixture {

inline QVariantList create_khxx()
{
    return {QStringLiteral("CREATE TABLE KHXX (BM TEXT, MC TEXT, JM TEXT, SH TEXT, DZDH TEXT, YHZH TEXT, YX TEXT, "
                           "BZ TEXT)")};
}

// An insert of one KHXX row from its name; the other columns carry the tag, so a test can
// tell rows of one name apart.
inline QVariantList khxx_row(const QString &mc, const QString &tag = QString())
{
    return {QStringLiteral("INSERT INTO KHXX VALUES (?,?,?,?,?,?,?,?)"), QStringLiteral("bm") + tag, mc,
            QStringLiteral("jm") + tag, QStringLiteral("0091") + tag, QStringLiteral("地址") + tag,
            QStringLiteral("银行") + tag, QStringLiteral("mail") + tag, QStringLiteral("备注") + tag};
}

// KHXX with the given names, in this order, each tagged with its position.
inline QList<QVariantList> buyers(const QStringList &names)
{
    QList<QVariantList> sql{create_khxx()};
    for (int i = 0; i < names.size(); ++i)
        sql << khxx_row(names.at(i), QString::number(i));
    return sql;
}

// Every KHXX row, all eight columns in table order, NULL shown as "<null>".
inline QList<QStringList> khxx_rows()
{
    return rows(QStringLiteral("SELECT ifnull(BM,'<null>'), ifnull(MC,'<null>'), ifnull(JM,'<null>'), "
                               "ifnull(SH,'<null>'), ifnull(DZDH,'<null>'), ifnull(YHZH,'<null>'), "
                               "ifnull(YX,'<null>'), ifnull(BZ,'<null>') FROM KHXX"));
}

} // namespace fixture
