"""Writes the workbooks of tst_workbook_patch into the folder given as argument.

rich.xlsx has what an in-place save must leave alone: two worksheets, shared strings, styles,
a merged range, column widths, a formula, a comment (with its drawing parts), a defined name;
rich_zip64_<form>.xlsx is the same archive in zip64 forms.
shape_<name>.xlsx have hand-written worksheet XML in the shapes a worksheet part can take.
Run with /usr/bin/python3.
"""
import os
import sys
import zipfile

import openpyxl
from openpyxl.comments import Comment
from openpyxl.styles import Font, PatternFill

import zip64_forms

out = sys.argv[1]
os.makedirs(out, exist_ok=True)

wb = openpyxl.Workbook()
info = wb.active
info.title = "说明"
info["A1"] = "说明"
info["B2"] = "=1+2"
info["A3"] = "注释"
info["A3"].comment = Comment("备注文字", "作者")
sheet = wb.create_sheet("导出数据")
rows = [["商品全名", "单位", "数量", "单价", "金额"],
        ["M6x20螺丝", "个", 10, 0.5, 5],
        ["不锈钢M6螺丝", "个", 3, 1.25, 3.75],
        ["说明", None, None, None, None]]
for r in rows:
    sheet.append(r)
sheet["B2"].fill = PatternFill("solid", fgColor="FFFF00")
sheet["B2"].font = Font(bold=True, color="FF0000")
sheet["D3"].number_format = "0.00"
sheet.merge_cells("A4:C4")
sheet.column_dimensions["A"].width = 30
wb.create_named_range("单价区", sheet, "$D$2:$D$3")
wb.save(os.path.join(out, "rich.xlsx"))

# rich.xlsx in zip64 forms (zip64_forms.py; python's own force_zip64 form), and with a damaged
# zip64 field.
for form in ("all", "offset_local64", "descriptor64", "descriptor_bare"):
    zip64_forms.write_named(os.path.join(out, "rich.xlsx"), form, os.path.join(out, "rich_zip64_%s.xlsx" % form))
zip64_forms.write_named(os.path.join(out, "rich.xlsx"), "short_extra", os.path.join(out, "rich_zip64_damaged.xlsx"))
with zipfile.ZipFile(os.path.join(out, "rich.xlsx")) as zin, \
        zipfile.ZipFile(os.path.join(out, "rich_zip64_python.xlsx"), "w", zipfile.ZIP_DEFLATED) as zout:
    for item in zin.infolist():
        data = zin.read(item.filename)  # before the writer takes the entry's description as its own
        with zout.open(item, "w", force_zip64=True) as f:
            f.write(data)

# rich.xlsx with an extra field on docProps/app.xml that does not parse as blocks: a block
# whose length reads as -4 as a signed number, and one longer than the field.
for form, extra in (("negative", b"\x55\x54\xfc\xff"), ("long", b"\x55\x54\xc8\x00" + b"\x00" * 4)):
    with zipfile.ZipFile(os.path.join(out, "rich.xlsx")) as zin, \
            zipfile.ZipFile(os.path.join(out, "rich_extra_%s.xlsx" % form), "w", zipfile.ZIP_DEFLATED) as zout:
        for item in zin.infolist():
            data = zin.read(item.filename)
            if item.filename == "docProps/app.xml":
                item.extra = extra
            zout.writestr(item, data)

# rich.xlsx with docProps/app.xml compressed by bzip2, which the zip writer cannot take.
with zipfile.ZipFile(os.path.join(out, "rich.xlsx")) as zin, \
        zipfile.ZipFile(os.path.join(out, "rich_bzip2.xlsx"), "w", zipfile.ZIP_DEFLATED) as zout:
    for item in zin.infolist():
        zout.writestr(item.filename, zin.read(item.filename),
                      zipfile.ZIP_BZIP2 if item.filename == "docProps/app.xml" else zipfile.ZIP_DEFLATED)

NS = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"'
SHAPES = {
    "empty_sheetdata": f'<worksheet {NS}><dimension ref="A1"/><sheetData/></worksheet>',
    "self_closing_row": f'<worksheet {NS}><sheetData><row r="1" spans="1:1"/>'
                        f'<row r="2"><c r="A2" t="inlineStr"><is><t>b</t></is></c></row></sheetData></worksheet>',
    "without_r": f'<worksheet {NS}><sheetData><row><c t="inlineStr"><is><t>a</t></is></c>'
                 f'<c t="inlineStr"><is><t>b</t></is></c></row><row><c><v>1</v></c></row></sheetData></worksheet>',
    "prefixed": '<x:worksheet xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
                '<x:dimension ref="A1:B1"/><x:sheetData><x:row r="1" spans="1:2">'
                '<x:c r="A1" t="inlineStr"><x:is><x:t>a</x:t></x:is></x:c><x:c r="B1"><x:v>2</x:v></x:c>'
                '</x:row></x:sheetData></x:worksheet>',
    "gaps": f'<worksheet {NS}><dimension ref="A1:C3"/><sheetData><row r="1" spans="1:3">'
            f'<c r="A1" t="inlineStr"><is><t>a</t></is></c><c r="C1" s="0"><v>3</v></c></row>'
            f'<row r="3"><c r="A3"><v>9</v></c></row></sheetData></worksheet>',
    "formula": f'<worksheet {NS}><sheetData><row r="1"><c r="A1"><f>1+1</f><v>2</v></c></row></sheetData></worksheet>',
}
for name, xml in SHAPES.items():
    base = openpyxl.Workbook()
    base.active.title = "导出数据"
    tmp = os.path.join(out, "base.xlsx")
    base.save(tmp)
    with zipfile.ZipFile(tmp) as zin, zipfile.ZipFile(os.path.join(out, f"shape_{name}.xlsx"), "w",
                                                      zipfile.ZIP_DEFLATED) as zout:
        for item in zin.infolist():
            data = xml.encode() if item.filename == "xl/worksheets/sheet1.xml" else zin.read(item.filename)
            zout.writestr(item, data)
    os.remove(tmp)

import xlwt  # noqa: E402

book = xlwt.Workbook()
book.add_sheet("导出数据").write(0, 0, "商品全名")
book.save(os.path.join(out, "list.xls"))
