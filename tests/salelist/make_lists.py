"""Writes the sales-list workbooks of the reader tests into the folder given as argument.

Run with /usr/bin/python3 (python3-openpyxl, python3-xlwt). Each sheet is described once as rows
of cell values (None = no cell) and written by openpyxl as .xlsx and, for the four layouts, by
xlwt as .xls as well, so both kinds must read the same.
"""
import os
import re
import sys
import zipfile

import openpyxl
import xlwt

out = sys.argv[1]
os.makedirs(out, exist_ok=True)


def write_xlsx(name, rows, extra=None):
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "清单"
    for r, row in enumerate(rows, start=1):
        for c, value in enumerate(row, start=1):
            if value is not None:
                ws.cell(row=r, column=c, value=value)
    if extra:
        extra(wb, ws)
    wb.save(os.path.join(out, name + ".xlsx"))


def write_xls(name, rows):
    book = xlwt.Workbook(encoding="utf-8")
    sh = book.add_sheet("清单")
    for r, row in enumerate(rows):
        for c, value in enumerate(row):
            if value is not None:
                sh.write(r, c, value)
    book.save(os.path.join(out, name + ".xls"))


def both(name, rows):
    write_xlsx(name, rows)
    write_xls(name, rows)


# ---- the four layouts
both("bz", [
    ["货物或劳务名称", "规格型号", "单位", "数量", "金额", "单价"],
    [" 钢管 ", "DN20", "米", 3, 37.5, 12.5],
    ["螺丝", None, "个", "4", 2, "0.5"],
    [None, "X", "个", 1, 1, 1],
    ["钢管子", "10kg", "根", 2, 20, "10.0 "],
    ["螺丝", None, "个", 6, 3, "0.5"],
])
both("xs", [
    ["行号", "商品全名", "规格", "单位", "数量", "单价", "金额"],
    [1, "DN20钢管", None, "米", 2, 12.5, 25],
    [2, "M6不锈钢螺丝", None, "个", 10, 0.3, 3],
    [3, "水泥砂石", "50kg", "袋", 5, 20, 100],
    [4, "DN20钢管", "另一规格", "米", 3, 12.5, 37.5],
    [5, "砂石水泥混合料", None, "吨", 1.5, 300, 450],
])
both("hz", [
    ["商品销售汇总表"],
    ["行号", "商品全名", "规格", "基本单位", "销售数量", "单价"],
    [1, "M8螺母", None, "个", 100, 0.2],
    [2, "尺寸：M6 螺丝", None, "个", 50, 0.1],
    [3, "纸A4纸", None, "包", 2, 25],
])
both("zdy", [
    ["某公司销售单"],
    ["客户名称", "商品名称", "货物名称", "计量单位", "销售数量", "含税单价", "规格"],
    ["甲", "DN20钢管", " 钢管 ", "米", 2, 12.5, None],
    ["乙", "DN20钢管", "钢管子", "米", 1, 12.5, "Q235"],
    ["丙", "M6不锈钢螺丝", None, "个", 3, 0.3, None],
    ["丁", None, None, "个", 1, 5, None],
])

# ---- workbooks that stop the read or raise questions (xlsx only)
XS_TITLES = ["行号", "商品全名", "规格", "单位", "数量", "单价"]
write_xlsx("title_in_b1", [["清单", "货物或劳务名称", "单位", "数量", "单价"], ["钢管", "钢管", "米", 1, 1]])
write_xlsx("title_in_a5", [["a"], ["b"], ["c"], ["d"], ["货物或劳务名称", "单位", "数量", "单价"], ["钢管", "米", 1, 1]])
write_xlsx("title_number", [[1, "单位", "数量", "单价"], ["钢管", "米", 1, 1]])
write_xlsx("bz_no_name_no_unit", [["规格型号", "数量", "单价", "单位 "], ["x", 1, 1, "米"]])
write_xlsx("bz_no_unit", [["货物或劳务名称", "数量", "单价", "单位 "], ["钢管", 1, 1, "米"]])
write_xlsx("bz_price_blank_title", [["货物或劳务名称", "单位", "数量", "单价 ", "单价(元)"], ["钢管", "米", 1, 1, 1]])
write_xlsx("hz_no_sales_qty", [["行号", "商品全名", "基本单位", "数量", "单价"], [1, "钢管", "米", 1, 1]])
write_xlsx("xs_no_qty", [["行号", "商品全名", "单位", "单价"], [1, "钢管", "米", 1]])
write_xlsx("no_titles", [["名称", "数量"], ["钢管", 1], [], [], ["单位"]])
write_xlsx("hz_titles", [["行号", "商品全名", "基本单位", "销售数量", "单价"], [1, "钢管", "米", 1, 1]])
write_xlsx("title_only", [XS_TITLES])
write_xlsx("bad_rows", [
    XS_TITLES,
    [1, "DN20钢管", None, "米", 2, 12.5],
    [None, None, None, None, None, None],
    [3, "螺丝", None, "个", "abc", 1],
    [4, "螺丝", None, "个", 1, "3.abc"],
    [5, "钢管", None, "米", "1,234.50", 2],
    [6, None, None, "个", 1, 1],
    [7, "水泥", None, "袋", 1, 20],
])
write_xlsx("edge_rows", [
    XS_TITLES,
    [1, " ", None, None, 0, 5],
    [2, "钢管", None, "米", -2, -1.5],
    [3, "None", None, "个", 1, 1],
    [4, "螺丝", None, "个", "1e+16", 1],
    [5, "螺丝", 100, "个", 1, "1e-05"],
])
write_xlsx("digit_rows", [
    XS_TITLES,
    [1, "钢管", None, "米", "１２", "１２.５"],
    [2, "螺丝", None, "个", "٣", "0.5"],
    [3, "水泥", None, "袋", "²", 20],
])
write_xlsx("two_sheets", [XS_TITLES, [1, "水泥", None, "袋", 1, 20]],
           extra=lambda wb, ws: wb.create_sheet("第二页").cell(row=1, column=1, value="行号"))
write_xlsx("rightmost_unit", [["货物或劳务名称", "单位", "数量", "单价", "单位"], ["钢管", "左", 1, 1, "右"]])

# Used ranges that reach below the last row with a value through a cell with only a style: in
# A9, and in the last cell of the sheet (XFD1048576; in xls the last cell there, IV65536). A note
# in H5 below the list, and far below it in the rows just beyond and just within the longest list
# that is read; a value in the last cell of the sheet.
def styled(cell):
    def extra(wb, ws):
        from openpyxl.styles import PatternFill
        ws[cell].fill = PatternFill("solid", fgColor="FFFF00")
    return extra
write_xlsx("styled_tail", [XS_TITLES, [1, "水泥", None, "袋", 1, 20]], extra=styled("A9"))
write_xlsx("styled_far", [XS_TITLES, [1, "水泥", None, "袋", 1, 20]], extra=styled("XFD1048576"))
book = xlwt.Workbook(encoding="utf-8")
sh = book.add_sheet("清单")
for c, value in enumerate(XS_TITLES):
    sh.write(0, c, value)
for c, value in enumerate([1, "水泥", None, "袋", 1, 20]):
    if value is not None:
        sh.write(1, c, value)
sh.write(65535, 255, None, xlwt.easyxf("pattern: pattern solid;"))
book.save(os.path.join(out, "styled_far.xls"))
write_xlsx("note_below", [XS_TITLES, [1, "水泥", None, "袋", 1, 20], [], [], [None] * 7 + ["备注"]])
for last in (500001, 500002):
    write_xlsx("note_at_%d" % last, [XS_TITLES, [1, "水泥", None, "袋", 1, 20]],
               extra=lambda wb, ws, last=last: ws.cell(row=last, column=8, value="备注"))
# A stray value in the last cell of the sheet, far below the one item.
write_xlsx("stray_far", [XS_TITLES, [1, "水泥", None, "袋", 1, 20]],
           extra=lambda wb, ws: ws.cell(row=1048576, column=16384, value=0))

# Formula cells whose cached value is the empty text (the specification and the tax name of
# row 2); openpyxl writes no cached value, so the sheet part is patched.
def empty_texts(wb, ws):
    ws["C2"] = '=""'
    ws["G2"] = '=""'
write_xlsx("empty_texts", [
    ["行号", "商品全名", "规格", "单位", "数量", "单价", "货物名称"],
    [1, "DN20钢管", None, "米", 2, 12.5, None],
    [2, "DN20钢管", None, "米", 2, 12.5, None],
], extra=empty_texts)
name = os.path.join(out, "empty_texts.xlsx")
with zipfile.ZipFile(name) as z:
    parts = {i.filename: z.read(i.filename) for i in z.infolist()}
sheet = parts["xl/worksheets/sheet1.xml"].decode()
sheet = re.sub(r'<c r="([A-Z]+[0-9]+)"([^>]*)><f>(?:&quot;&quot;|"")</f>(?:<v\s*/>|<v></v>)?</c>',
               r'<c r="\1" t="str"><f>""</f><v></v></c>', sheet)
assert sheet.count('t="str"') == 2, sheet
parts["xl/worksheets/sheet1.xml"] = sheet.encode()
with zipfile.ZipFile(name, "w", zipfile.ZIP_DEFLATED) as z:
    for n, data in parts.items():
        z.writestr(n, data)

with open(os.path.join(out, "corrupt.xlsx"), "wb") as f:
    f.write(b"PK\x03\x04" + os.urandom(3000))
with open(os.path.join(out, "notes.xlsx"), "w") as f:
    f.write("not a workbook\n")
