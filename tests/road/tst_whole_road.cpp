// The whole road under load, through the real main window: a generated list of 100,000 rows is
// opened and read (equal items merged), coded with 赋码 after half of the catalogue was added
// since start-up, priced again at another tax rate and exported. Every stage is checked against
// what the generated list holds, and the written invoices, read back independently, hold every
// table row exactly once (or cut into parts whose quantities add up) and the list's totals.
// The stages run in order on one road; each test function is one stage.

#include "road/whole_road.h"
#include "xml/invoice_readback.h"

#include "salelist/pricing.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <map>

using readback::cents;

namespace {

constexpr int ROWS = 100000;

// One pass over the list table: its sums, and the first row that breaks a rule every priced
// row keeps.
struct TableSummary
{
    int rows = 0;
    qint64 units = 0;
    qint64 withTax = 0, withoutTax = 0, tax = 0; // cents
    int coded = 0;
    QString fault; // empty when every row keeps the rules
};

QString cell(const QTableWidget *t, int r, int c)
{
    const QTableWidgetItem *item = t->item(r, c);
    return item ? item->text() : QStringLiteral("<no item>");
}

// The rules: a whole quantity; amount with tax = quantity x price with tax (whole cents) exactly;
// amount without tax + tax = amount with tax; the amount without tax within a cent of the amount
// with tax / (1 + rate); the rate as given; a specification and a unit; a code that is empty
// or the catalogue's code of the item name.
TableSummary summarise(const QTableWidget *t, const QString &rate, const QHash<QString, QString> &codeOf)
{
    TableSummary s;
    s.rows = t->rowCount();
    const double r = rate.toDouble();
    for (int row = 0; row < s.rows && s.fault.isEmpty(); ++row) {
        auto fail = [&](const QString &what) {
            QStringList cells;
            for (int c = 0; c < salelist::COLUMNS; ++c)
                cells << cell(t, row, c);
            s.fault = QStringLiteral("row %1: %2 [%3]").arg(row + 1).arg(what, cells.join(QLatin1Char('|')));
        };
        const qint64 quantity = cents(cell(t, row, salelist::C_SL));
        const qint64 hsje = cents(cell(t, row, salelist::C_HSJE));
        const qint64 bhsje = cents(cell(t, row, salelist::C_BHSJE));
        const qint64 se = cents(cell(t, row, salelist::C_SE));
        const QString name = cell(t, row, salelist::C_MC);
        const QString code = cell(t, row, salelist::C_BM);
        if (quantity <= 0 || quantity % 100 != 0)
            fail(QStringLiteral("quantity"));
        else if (hsje != quantity / 100 * cents(cell(t, row, salelist::C_HSDJ)))
            fail(QStringLiteral("amount with tax"));
        else if (bhsje + se != hsje)
            fail(QStringLiteral("amount without tax + tax"));
        else if (std::abs(bhsje - hsje / (1 + r)) > 1.0001)
            fail(QStringLiteral("amount without tax at rate ") + rate);
        else if (cell(t, row, salelist::C_SUILV) != rate)
            fail(QStringLiteral("rate"));
        else if (cell(t, row, salelist::C_GGXH).isEmpty() || cell(t, row, salelist::C_DW).isEmpty())
            fail(QStringLiteral("specification or unit"));
        else if (!code.isEmpty() && code != codeOf.value(name))
            fail(QStringLiteral("code"));
        s.units += quantity / 100;
        s.withTax += hsje;
        s.withoutTax += bhsje;
        s.tax += se;
        s.coded += code.isEmpty() ? 0 : 1;
    }
    return s;
}

// The total fields as "with tax|without tax|tax" in cents, and the table's sums the same way.
QString total_fields(const MainWin &w)
{
    return QStringLiteral("%1|%2|%3")
        .arg(cents(w.txt_jine_hs->text()))
        .arg(cents(w.txt_jine_bhs->text()))
        .arg(cents(w.txt_suie->text()));
}

QString sums_of(const TableSummary &s)
{
    return QStringLiteral("%1|%2|%3").arg(s.withTax).arg(s.withoutTax).arg(s.tax);
}

} // namespace

class TstWholeRoad : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void openAndRead();
    void codeWithCatalogueAddedSinceStartUp();
    void repriceAtAnotherRate();
    void exportAddsUpToTheList();
    void cleanupTestCase();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<road::WholeRoad> m_road;
    TableSummary m_priced; // the table after the re-pricing
};

void TstWholeRoad::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_road = std::make_unique<road::WholeRoad>(m_dir.path(), ROWS);
    const QString error = m_road->generate();
    QVERIFY2(error.isEmpty(), qPrintable(error));
    m_road->make_window();
}

void TstWholeRoad::openAndRead()
{
    const road::ListFacts &facts = m_road->facts();
    QVERIFY(m_road->open_list(120000));
    QVERIFY2(m_road->boxes().count() == 0, qPrintable(m_road->boxes().texts()));
    const MainWin &w = m_road->window();

    // Equal items merged into one row each; nothing lost or counted twice.
    const TableSummary s = summarise(w.table_qindan, QStringLiteral("0.13"), facts.codeOf);
    QVERIFY2(s.fault.isEmpty(), qPrintable(s.fault));
    QVERIFY2(facts.items < facts.lines, "the list has nothing to merge");
    QCOMPARE(s.rows, facts.items);
    QCOMPARE(s.units, facts.units);
    QCOMPARE(s.withTax, facts.withTaxCents);
    QCOMPARE(total_fields(w), sums_of(s));
    // The reader coded the items of the catalogue it started with, and only those.
    QCOMPARE(s.coded, facts.itemsCodedAtStart);
}

void TstWholeRoad::codeWithCatalogueAddedSinceStartUp()
{
    const QString error = m_road->complete_catalogue();
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const int before = m_road->boxes().count();
    const TableSummary read = summarise(m_road->window().table_qindan, QStringLiteral("0.13"), m_road->facts().codeOf);

    m_road->code_list();

    QCOMPARE(m_road->boxes().count(), before + 1);
    QCOMPARE(m_road->boxes().last().text, QStringLiteral("<p>赋码完成！</p>"));
    const TableSummary s = summarise(m_road->window().table_qindan, QStringLiteral("0.13"), m_road->facts().codeOf);
    QVERIFY2(s.fault.isEmpty(), qPrintable(s.fault));
    QCOMPARE(s.coded, s.rows);
    // Coding changes no number.
    QCOMPARE(sums_of(s), sums_of(read));
    QCOMPARE(s.units, read.units);
}

void TstWholeRoad::repriceAtAnotherRate()
{
    const MainWin &w = m_road->window();
    const int before = m_road->boxes().count();
    const TableSummary at13 = summarise(w.table_qindan, QStringLiteral("0.13"), m_road->facts().codeOf);

    m_road->reprice(QStringLiteral("0.09"));

    QVERIFY2(m_road->boxes().count() == before, qPrintable(m_road->boxes().texts()));
    m_priced = summarise(w.table_qindan, QStringLiteral("0.09"), m_road->facts().codeOf);
    QVERIFY2(m_priced.fault.isEmpty(), qPrintable(m_priced.fault));
    QCOMPARE(m_priced.rows, at13.rows);
    QCOMPARE(m_priced.coded, m_priced.rows);
    QCOMPARE(m_priced.units, at13.units);
    QCOMPARE(m_priced.withTax, at13.withTax);
    QVERIFY(m_priced.tax < at13.tax);
    QCOMPARE(total_fields(w), sums_of(m_priced));
}

void TstWholeRoad::exportAddsUpToTheList()
{
    const MainWin &w = m_road->window();
    const QTableWidget *t = w.table_qindan;
    QCOMPARE(m_priced.rows, m_road->facts().items);
    const int before = m_road->boxes().count();

    m_road->export_list();

    const QList<AskedBox> &asked = m_road->boxes().asked();
    QVERIFY2(asked.size() == before + 2, qPrintable(m_road->boxes().texts().right(3000)));
    const QRegularExpression count(QStringLiteral("将分成 (\\d+) 张发票开具"));
    const int invoices = count.match(asked.at(before).text).captured(1).toInt();
    QVERIFY2(invoices > 1000, qPrintable(asked.at(before).text.left(300)));
    QVERIFY2(asked.at(before + 1).buttons.contains(QStringLiteral("打开文件夹")), qPrintable(asked.at(before + 1).text));

    // Every invoice number from 1 to the count, once.
    const QDir out(m_road->out_dir());
    const QRegularExpression fileName(QStringLiteral("^某某科技\\d{12}-(\\d+)\\.xml$"));
    std::map<int, QString> files;
    for (const QString &name : out.entryList(QDir::Files | QDir::Hidden)) {
        const QRegularExpressionMatch m = fileName.match(name);
        QVERIFY2(m.hasMatch(), qPrintable(name));
        files[m.captured(1).toInt()] = out.filePath(name);
    }
    QCOMPARE(int(files.size()), invoices);
    QCOMPARE(files.begin()->first, 1);
    QCOMPARE(files.rbegin()->first, invoices);
    QStringList paths;
    for (const auto &f : files)
        paths << f.second;
    const QString lint = readback::xmllint_check(paths);
    QVERIFY2(lint.isEmpty(), qPrintable(lint));

    // The table rows in table order: each one whole in one invoice, or cut into consecutive
    // parts whose quantities add up to its own. Amounts with tax add up exactly. A row that
    // lies whole in an invoice carries the table's amounts, except the first row of the last
    // invoice, which is worked out again; a row worked out again stays within a cent per part.
    int row = 0, parts = 0;
    double placed = 0;
    qint64 partWithTax = 0, partWithout = 0;
    bool reworked = false;
    qint64 units = 0, withTax = 0, withoutTax = 0, tax = 0;
    int reworkedRows = 0, reworkedParts = 0;
    for (const auto &f : files) {
        const readback::Invoice inv = readback::read_invoice(f.second);
        QVERIFY2(inv.error.isEmpty(), qPrintable(inv.error));
        QVERIFY2(!inv.lines.isEmpty(), qPrintable(f.second));
        qint64 invoiceWithout = 0, invoiceTax = 0;
        for (int k = 0; k < inv.lines.size(); ++k) {
            const readback::Line &line = inv.lines.at(k);
            QVERIFY2(row < t->rowCount(), qPrintable(f.second));
            const QString where = QStringLiteral("%1, line %2, table row %3").arg(f.second).arg(k + 1).arg(row + 1);
            const QStringList expected{cell(t, row, salelist::C_MC), cell(t, row, salelist::C_BM),
                                       cell(t, row, salelist::C_GGXH), cell(t, row, salelist::C_DW),
                                       cell(t, row, salelist::C_SUILV)};
            QVERIFY2((QStringList{line.name, line.code, line.spec, line.unit, line.rate}) == expected,
                     qPrintable(where + ": " + line.name + "|" + line.code + "|" + line.spec + "|" + line.unit
                                + "|" + line.rate + " against " + expected.join(QLatin1Char('|'))));
            const double quantity = num::read_number(line.quantity).value_or(-1);
            QVERIFY2(quantity > 0, qPrintable(where + ": quantity " + line.quantity));
            placed += quantity;
            ++parts;
            partWithTax += line.amountCents + line.taxCents;
            partWithout += line.amountCents;
            reworked = reworked || (k == 0 && f.first == invoices);
            units += qRound64(quantity);
            invoiceWithout += line.amountCents;
            invoiceTax += line.taxCents;

            const double rowQuantity = num::read_number(cell(t, row, salelist::C_SL)).value_or(-1);
            QVERIFY2(placed <= rowQuantity, qPrintable(where + ": more units than the row has"));
            if (placed < rowQuantity)
                continue;
            const qint64 rowWithout = cents(cell(t, row, salelist::C_BHSJE));
            QVERIFY2(partWithTax == cents(cell(t, row, salelist::C_HSJE)),
                     qPrintable(where + QStringLiteral(": amount with tax %1").arg(partWithTax)));
            if (parts == 1 && !reworked)
                QVERIFY2(partWithout == rowWithout && line.taxCents == cents(cell(t, row, salelist::C_SE)),
                         qPrintable(where + ": amounts changed on a whole row"));
            else
                QVERIFY2(std::abs(partWithout - rowWithout) <= parts,
                         qPrintable(where + QStringLiteral(": %1 parts, %2 against %3")
                                               .arg(parts).arg(partWithout).arg(rowWithout)));
            if (parts > 1 || reworked) {
                ++reworkedRows;
                reworkedParts += parts;
            }
            ++row;
            parts = 0;
            placed = 0;
            partWithTax = partWithout = 0;
            reworked = false;
        }
        const qint64 invoiceWithTax = invoiceWithout + invoiceTax;
        QVERIFY2(invoiceWithTax <= 99900, qPrintable(f.second + QStringLiteral(": %1").arg(invoiceWithTax)));
        if (readback::electronic())
            QCOMPARE(QStringLiteral("%1|%2|%3").arg(inv.withTaxCents).arg(inv.withoutTaxCents).arg(inv.taxCents),
                     QStringLiteral("%1|%2|%3").arg(invoiceWithTax).arg(invoiceWithout).arg(invoiceTax));
        withTax += invoiceWithTax;
        withoutTax += invoiceWithout;
        tax += invoiceTax;
    }
    QCOMPARE(row, t->rowCount());
    QCOMPARE(placed, 0.0);
    QCOMPARE(units, m_road->facts().units);
    QCOMPARE(withTax, m_road->facts().withTaxCents);
    QCOMPARE(withTax, cents(w.txt_jine_hs->text()));
    // Without tax and tax differ from the list's totals only by the rows worked out again,
    // at most a cent per part.
    QVERIFY2(std::abs(withoutTax - cents(w.txt_jine_bhs->text())) <= reworkedParts,
             qPrintable(QStringLiteral("%1 against %2").arg(withoutTax).arg(w.txt_jine_bhs->text())));
    QCOMPARE(withoutTax - cents(w.txt_jine_bhs->text()), cents(w.txt_suie->text()) - tax);
    qInfo("%d rows, %d invoices, %d rows worked out again; they move %lld cents from the tax to the amounts "
          "without tax",
          row, invoices, reworkedRows, static_cast<long long>(withoutTax - cents(w.txt_jine_bhs->text())));
}

void TstWholeRoad::cleanupTestCase()
{
    m_road.reset();
}

QTEST_MAIN(TstWholeRoad)
#include "tst_whole_road.moc"
