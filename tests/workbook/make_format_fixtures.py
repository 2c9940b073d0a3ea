"""Writes workbooks whose number formats are defined by the workbook itself under ids that are
built-in date formats elsewhere (as Gnumeric numbers its own xls formats from 50 upward), into
the folder given as argument: a sheet of single cells and a standard sales list, each as xlsx
(parts written by hand) and as xls (records put together by make_xls_fixtures.py)."""
import os
import sys
import zipfile
from xml.sax.saxutils import escape

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_xls_fixtures as xls  # noqa: E402

# Formats the workbook defines; 14 and 57 stay undefined, so the built-in table decides them.
FORMATS = [(50, "¥#,##0.00"), (51, '0.000" kg"'), (52, "General"), (53, "yyyy-mm-dd")]
XF_FORMATS = [0, 50, 51, 52, 53, 14, 57]
YUAN, KG, GENERAL, DATE, BUILTIN_DATE, BUILTIN_CJK_DATE = 1, 2, 3, 4, 5, 6

# Rows of (value, cell format index); a text's format is 0.
CELLS = [[(1234.5, YUAN), (2.5, KG), (-3.25, YUAN), (7, GENERAL), (45356.5, DATE), (45356, BUILTIN_DATE),
          (45356, BUILTIN_CJK_DATE)]]
LIST = [[("货物或劳务名称", 0), ("规格型号", 0), ("单位", 0), ("数量", 0), ("单价", 0)],
        [("钢管", 0), ("DN20", 0), ("米", 0), (2.5, KG), (1234.5, YUAN)],
        [("螺丝", 0), ("M6", 0), ("个", 0), (4, GENERAL), (0.5, YUAN)]]


def column(c):
    name = ""
    c += 1
    while c:
        c, r = divmod(c - 1, 26)
        name = chr(65 + r) + name
    return name


def xlsx(path, rows):
    cells = []
    for r, row in enumerate(rows):
        out = []
        for c, (value, style) in enumerate(row):
            ref = f"{column(c)}{r + 1}"
            if isinstance(value, str):
                out.append(f'<c r="{ref}" t="inlineStr"><is><t>{escape(value)}</t></is></c>')
            else:
                out.append(f'<c r="{ref}" s="{style}"><v>{value!r}</v></c>')
        cells.append(f'<row r="{r + 1}">{"".join(out)}</row>')
    main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
    rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
    fmts = "".join(f'<numFmt numFmtId="{i}" formatCode="{escape(code, {chr(34): "&quot;"})}"/>'
                   for i, code in FORMATS)
    xfs = "".join(f'<xf numFmtId="{f}" fontId="0" fillId="0" borderId="0" applyNumberFormat="1"/>'
                  for f in XF_FORMATS)
    parts = {
        "[Content_Types].xml":
            '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
            '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
            '<Default Extension="xml" ContentType="application/xml"/>'
            '<Override PartName="/xl/workbook.xml" ContentType="application/'
            'vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
            '<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/'
            'vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
            '<Override PartName="/xl/styles.xml" ContentType="application/'
            'vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/></Types>',
        "_rels/.rels":
            '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
            f'<Relationship Id="rId1" Type="{rel}/officeDocument" Target="xl/workbook.xml"/></Relationships>',
        "xl/workbook.xml":
            f'<workbook xmlns="{main}" xmlns:r="{rel}"><sheets>'
            '<sheet name="格式" sheetId="1" r:id="rId1"/></sheets></workbook>',
        "xl/_rels/workbook.xml.rels":
            '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
            f'<Relationship Id="rId1" Type="{rel}/worksheet" Target="worksheets/sheet1.xml"/>'
            f'<Relationship Id="rId2" Type="{rel}/styles" Target="styles.xml"/></Relationships>',
        "xl/styles.xml":
            f'<styleSheet xmlns="{main}"><numFmts count="{len(FORMATS)}">{fmts}</numFmts>'
            '<fonts count="1"><font/></fonts><fills count="1"><fill><patternFill patternType="none"/></fill></fills><borders count="1"><border/></borders>'
            f'<cellXfs count="{len(XF_FORMATS)}">{xfs}</cellXfs></styleSheet>',
        "xl/worksheets/sheet1.xml": f'<worksheet xmlns="{main}"><sheetData>{"".join(cells)}</sheetData></worksheet>',
    }
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for name, text in parts.items():
            z.writestr(name, ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n' + text).encode("utf-8"))


def xls_book(path, rows):
    body = []
    for r, row in enumerate(rows):
        for c, (value, style) in enumerate(row):
            if isinstance(value, str):
                body.append(xls.cell(0x0204, r, c, 0, xls.ustr(value)))
            else:
                body.append(xls.number(r, c, float(value), xfi=style))
    with open(path, "wb") as f:
        f.write(xls.compound(xls.workbook([("格式", 0, False, body)], formats=FORMATS, xfs=XF_FORMATS)))


def main(out):
    os.makedirs(out, exist_ok=True)
    for name, rows in (("formats", CELLS), ("price_formats", LIST)):
        xlsx(os.path.join(out, name + ".xlsx"), rows)
        xls_book(os.path.join(out, name + ".xls"), rows)


if __name__ == "__main__":
    main(sys.argv[1])
