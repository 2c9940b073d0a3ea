#pragma once
// Written invoice files read back without the code that wrote them: xmllint checks and sums the
// files, and a QXmlStreamReader over the text decoded from GBK gives every line of an invoice.
// Both layouts are understood; the edition of this build decides which one the files have.

#include "core/numbers.h"
#include "core/state.h"

#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTextCodec>
#include <QVector>
#include <QXmlStreamReader>

#include <cmath>

namespace readback {

inline bool electronic()
{
    return mod::TYPE_FAPIAO == QLatin1String("DZ");
}

// The cents of a decimal text ("53.1" gives 5310); a text that is no number gives a value far
// below any amount.
inline qint64 cents(const QString &text)
{
    return qRound64(num::read_number(text).value_or(-1e9) * 100);
}

// "amount without tax|tax|quantity" of one file, summed by xmllint; empty when xmllint fails.
inline QStringList sums(const QString &file)
{
    const QString xpath = electronic() ? QStringLiteral("concat(sum(//XMJE),'|',sum(//SE),'|',sum(//XMSL))")
                                       : QStringLiteral("concat(sum(//Je),'|',sum(//Se),'|',sum(//Sl))");
    QProcess p;
    p.start(QStringLiteral("xmllint"), {QStringLiteral("--xpath"), xpath, file});
    if (!p.waitForFinished(20000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed().split(QLatin1Char('|'));
}

// Empty when xmllint finds every file well-formed; else what it said. The files go to xmllint
// in batches, so thousands of files cost a few runs.
inline QString xmllint_check(const QStringList &files)
{
    constexpr int BATCH = 500;
    for (int i = 0; i < files.size(); i += BATCH) {
        QProcess p;
        p.start(QStringLiteral("xmllint"), QStringList{QStringLiteral("--noout")} + files.mid(i, BATCH));
        if (!p.waitForFinished(120000))
            return QStringLiteral("xmllint did not finish");
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            return QString::fromLocal8Bit(p.readAllStandardError()).left(2000);
    }
    return QString();
}

// One line of an invoice as its file states it.
struct Line
{
    QString name, code, spec, unit, rate;
    QString quantity; // as written ("6.0")
    qint64 amountCents = 0; // amount without tax
    qint64 taxCents = 0;
};

struct Invoice
{
    QVector<Line> lines;
    // The header totals of the electronic layout (with tax, without tax, tax); -1 in the paper
    // layout, which has none.
    qint64 withTaxCents = -1, withoutTaxCents = -1, taxCents = -1;
    QString error; // empty when the file was read whole
};

// Reads one invoice file: GBK text (a byte sequence that is no GBK is an error), then the lines
// of the layout in file order.
inline Invoice read_invoice(const QString &path)
{
    Invoice inv;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        inv.error = path + QStringLiteral(": cannot open");
        return inv;
    }
    QTextCodec::ConverterState state;
    const QString text = QTextCodec::codecForName("GBK")->toUnicode(f.readAll().constData(), int(f.size()), &state);
    if (state.invalidChars > 0) {
        inv.error = path + QStringLiteral(": bytes that are no GBK");
        return inv;
    }
    const bool dz = electronic();
    const QString lineTag = dz ? QStringLiteral("COMMON_FPKJ_XMXX") : QStringLiteral("Sph");
    QXmlStreamReader xml(text);
    bool inLine = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == lineTag) {
            inLine = false;
            continue;
        }
        if (!xml.isStartElement())
            continue;
        const QString tag = xml.name().toString();
        if (tag == lineTag) {
            inv.lines.append(Line());
            inLine = true;
            continue;
        }
        if (!inLine) {
            if (dz && (tag == QLatin1String("JSHJ") || tag == QLatin1String("HJJE") || tag == QLatin1String("HJSE"))) {
                const qint64 v = cents(xml.readElementText());
                (tag == QLatin1String("JSHJ") ? inv.withTaxCents
                                              : tag == QLatin1String("HJJE") ? inv.withoutTaxCents : inv.taxCents) = v;
            }
            continue;
        }
        Line &l = inv.lines.last();
        const QString value = xml.readElementText();
        if (tag == (dz ? "XMMC" : "Spmc"))
            l.name = value;
        else if (tag == (dz ? "SPBM" : "Spbm"))
            l.code = value;
        else if (tag == (dz ? "GGXH" : "Ggxh"))
            l.spec = value;
        else if (tag == (dz ? "DW" : "Jldw"))
            l.unit = value;
        else if (tag == (dz ? "XMSL" : "Sl"))
            l.quantity = value;
        else if (tag == (dz ? "XMJE" : "Je"))
            l.amountCents = cents(value);
        else if (tag == (dz ? "SL" : "Slv"))
            l.rate = value;
        else if (tag == (dz ? "SE" : "Se"))
            l.taxCents = cents(value);
    }
    if (xml.hasError())
        inv.error = path + QStringLiteral(": ") + xml.errorString();
    return inv;
}

} // namespace readback
