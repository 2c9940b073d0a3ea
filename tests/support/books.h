#pragma once
// Small workbooks for tests, written by openpyxl (.xlsx) or xlwt (.xls) through
// tests/support/write_book.py; workbook/readback.h reads them back through openpyxl.

#include "workbook/fixtures.h"
#include "workbook/readback.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// One worksheet: its name and its rows, each a QJsonArray of texts, numbers and QJsonValue()
// for an empty cell.
struct BookSheet
{
    QString name;
    QJsonArray rows;
};

// Writes the workbook; false (with the reason logged) when python failed.
inline bool write_book(const QString &path, const QList<BookSheet> &sheets)
{
    QJsonArray all;
    for (const BookSheet &s : sheets)
        all.append(QJsonObject{{"name", s.name}, {"rows", s.rows}});
    const QString spec = QString::fromUtf8(QJsonDocument(QJsonObject{{"sheets", all}}).toJson(QJsonDocument::Compact));
    const PyResult r = run_python(QStringLiteral(PROJECT_SOURCE_DIR "/tests/support/write_book.py"), {path, spec});
    if (!r.ok)
        qWarning("write_book failed: %s", qPrintable(r.err));
    return r.ok;
}
