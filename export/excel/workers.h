#pragma once
// The two workbook writers. Each runs in a thread of its own, owns a copy of what it writes
// (the target path, and for the export the texts of the list table), never touches a widget
// and reports through the worker signals, which the main window receives queued.

#include "core/brannic_export.h"
#include "core/worker.h"
#include "export/excel/sheets.h"

#include <QString>

// Writes the blank standard list template to the path it was given. Progress through
// valueChange: 15 when it starts, 30, 50 and 75 while it builds the sheet, 100 after the save.
// A failed save leaves what stood at the path as it was and sends save_excel_failed (C3) with
// the reason. After a successful save it emits saved(path), so that the GUI thread can open
// the template for the user. A stop request before the save ends it without saving.
class BRANNIC_EXPORT downLoadExcel : public Worker
{
    Q_OBJECT
public:
    downLoadExcel(const QString &path, QObject *parent);
    QString path() const { return m_path; }

signals:
    void saved(const QString &path);

protected:
    void run() override;

private:
    const QString m_path;
};

// Exports the copy of the list table it was given. In order: when the file at the chosen name
// cannot be replaced it sends save_excel_err1 (C3) and ends with nothing written and the
// settings unchanged; otherwise it remembers the chosen folder (LASTSAVEDIR), builds the sheet
// with pbar_maxvalue(n) and valueChange(m), valueChange(m + 1) around row m, saves, and ends
// with out_excel_complete (C3). A failed build or save leaves what stood at the path as it was
// and sends save_excel_failed (C3) with the reason. A stop request ends it at the next row, or
// before the save, with nothing written and no message.
class BRANNIC_EXPORT out_excel_Thread : public Worker
{
    Q_OBJECT
public:
    out_excel_Thread(excel::ExportCopy copy, QObject *parent);
    const excel::ExportCopy &copy() const { return m_copy; }

protected:
    void run() override;

private:
    const excel::ExportCopy m_copy;
};
