// The first catalogue entry named like a trimmed text: the index, its code, and the single
// look-up without an index, which must all give the same answer.
#include "catalogue/codes/name_index.h"

#include <QtTest>

class TstNameIndex : public QObject
{
    Q_OBJECT
private slots:
    void find_data();
    void find();
};

void TstNameIndex::find_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("expected");
    QTest::newRow("first of two equal names") << 6 << "钢笔" << 1;
    QTest::newRow("item trimmed, ideographic blank too") << 6 << "　钢笔 \t" << 1;
    QTest::newRow("catalogue name with blanks never matches a trimmed item") << 6 << "铅笔" << -1;
    QTest::newRow("case counts") << 6 << "pen" << -1;
    QTest::newRow("Pen") << 6 << "Pen" << 4;
    QTest::newRow("not there") << 6 << "橡皮" << -1;
    QTest::newRow("empty item finds an empty name") << 6 << "  " << 5;
    QTest::newRow("entries past the count are not there") << 4 << "Pen" << -1;
}

void TstNameIndex::find()
{
    QFETCH(int, count);
    QFETCH(QString, item);
    QFETCH(int, expected);
    const CatalogueCopy c{{" 铅笔", "钢笔", "钢笔", "铅笔 ", "Pen", ""}, {"a", "b", "c", "d", "e", "f"}, count};
    const codes::NameIndex index(c);
    QCOMPARE(index.find(item), expected);
    QCOMPARE(index.code_for(item), expected < 0 ? QString() : c.codes.at(expected));
    QCOMPARE(codes::NameIndex::find_once(c, item), expected);
}

QTEST_APPLESS_MAIN(TstNameIndex)
#include "tst_name_index.moc"
