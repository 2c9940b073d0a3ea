#pragma once
// What openpyxl reads back from a saved xlsx (readback.py), as JSON, with the small lookups the
// write tests share.

#include "workbook/fixtures.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <initializer_list>
#include <utility>

inline QJsonObject read_back(const QString &path)
{
    const PyResult r = run_python(QStringLiteral(PROJECT_SOURCE_DIR "/tests/workbook/readback.py"), {path});
    if (!r.ok)
        qWarning("readback failed: %s", qPrintable(r.err));
    return QJsonDocument::fromJson(r.out).object();
}

inline QJsonObject sheet_of(const QJsonObject &book, int index)
{
    return book.value("sheets").toArray().at(index).toObject();
}

inline QJsonObject cell_of(const QJsonObject &sheet, const QString &ref)
{
    return sheet.value("cells").toObject().value(ref).toObject();
}

// Column widths are stored with the cell padding the spreadsheet program adds: width w is kept
// as a little more than w and less than w + 1. Empty when every width is as expected; a width of
// -1 means the column keeps the default width (no width stored, or the default 8.43 stored as
// 9.140625 beside a column format).
inline QString width_faults(const QJsonObject &sheet, std::initializer_list<std::pair<const char *, double>> expected)
{
    QString faults;
    const QJsonObject widths = sheet.value("widths").toObject();
    for (const auto &[col, w] : expected) {
        const double got = widths.value(col).toDouble(-1);
        const bool ok = w < 0 ? !widths.contains(col) || qFuzzyCompare(got, 9.140625) : got >= w && got < w + 1;
        if (!ok)
            faults += QStringLiteral("%1: %2 for %3; ").arg(col).arg(got).arg(w);
    }
    return faults;
}

inline QByteArray file_bytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
