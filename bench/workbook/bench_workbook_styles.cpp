// Memory of a small workbook whose sheet holds millions of cells that carry only a style: the
// file is generated (about 0.4 MB of zip around 20 million style-only cells), opened, its first
// worksheet and used range read, and the peak resident memory of this process printed.
// Target: under 200 MB for any file under 1 MB.

#include "bench/timing.h"
#include "platform/workbook/workbook.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {


// Python script run with `python3 -c`, so sys.argv[1..3] are the path, rows and columns. It writes
// the smallest package a workbook reader needs (content types, two relationship parts, a workbook
// with one sheet) and streams sheet1.xml row by row, so the script never holds the sheet in
// memory. Row 1 holds one inline string in A1. Rows 2..rows hold `cols` cells of `<c s="1"/>` with
// no r attribute, so each cell's position comes only from its order. force_zip64 lets the stream
// grow without a size given up front.
const char *const MAKER = R"(
import sys, zipfile
rows, cols = int(sys.argv[2]), int(sys.argv[3])
ct = ('<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
      '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
      '<Default Extension="xml" ContentType="application/xml"/>'
      '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
      '<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/></Types>')
rels = ('<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>')
wbk = ('<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
       'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="S" sheetId="1" r:id="rId1"/></sheets></workbook>')
wrels = ('<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
         '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/></Relationships>')
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED, compresslevel=9) as z:
    z.writestr('[Content_Types].xml', ct)
    z.writestr('_rels/.rels', rels)
    z.writestr('xl/workbook.xml', wbk)
    z.writestr('xl/_rels/workbook.xml.rels', wrels)
    with z.open('xl/worksheets/sheet1.xml', 'w', force_zip64=True) as f:
        f.write(b'<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>')
        f.write(b'<row r="1"><c r="A1" t="inlineStr"><is><t>title</t></is></c></row>')
        row = b'<c s="1"/>' * cols
        for r in range(2, rows + 1):
            f.write(b'<row>' + row + b'</row>')
        f.write(b'</sheetData></worksheet>')
)";

} // namespace

// Generates the workbook, then times and measures only the open and the used-range read.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The temporary folder and the generated file are removed when `dir` leaves scope at the end
    // of main.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("styles.xlsx"));
    // 1,000,000 rows of 20 columns: one title row plus 999,999 style-only rows, about 20 million
    // cells and about 211 MB of sheet XML before deflation (211 bytes per row).
    const int rows = 1'000'000, cols = 20;
    // execute returns the child's exit code, or a negative value when python3 cannot be started or
    // crashes; any non-zero result counts as a failure.
    if (QProcess::execute(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(MAKER), path,
                                                      QString::number(rows), QString::number(cols)})
        != 0) {
        std::printf("style-only cells: cannot generate the workbook (python3)\n");
        return 1;
    }
    // Read after generation, which ran in a child process, so this is the baseline of this process
    // alone; a peak never drops, so the later reading includes it.
    const double before = peak_mib();
    QElapsedTimer t;
    t.start();
    auto book = wb::open_workbook(path);
    const wb::UsedRange used = book->worksheets(1).used_range();
    // Stops before printing so the time covers only open_workbook and used_range.
    const qint64 ms = t.elapsed();
    // File size in KB: bytes divided by 1024.0.
    std::printf("style-only cells: %.0f KB file, %d x %d used range, opened in %lld ms, peak memory %.0f MB "
                "(%.0f MB before opening; target under 200 MB)\n",
                QFileInfo(path).size() / 1024.0, used.rows_count(), used.columns_count(), ms, peak_mib(), before);
    return 0;
}
