"""Writes a sales list (the accounting program's layout) that reaches far down the sheet:

    make_tall_list.py OUT.xlsx LAST EMPTY...

Row 1 holds the titles, row 2 one item, and every row from 3 to LAST a note in column H, except
the rows named EMPTY. openpyxl writes the workbook with the note in H3; the note's row is then
repeated in the sheet part, since openpyxl takes minutes for half a million rows.
Run with /usr/bin/python3 (python3-openpyxl).
"""
import os
import re
import sys
import zipfile

import openpyxl

out, last = sys.argv[1], int(sys.argv[2])
empty = {int(r) for r in sys.argv[3:]}

wb = openpyxl.Workbook()
ws = wb.active
ws.title = "清单"
for c, value in enumerate(["行号", "商品全名", "规格", "单位", "数量", "单价", "金额"], start=1):
    ws.cell(row=1, column=c, value=value)
for c, value in enumerate([1, "水泥", None, "袋", 1, 20], start=1):
    if value is not None:
        ws.cell(row=2, column=c, value=value)
ws.cell(row=3, column=8, value=7)
wb.save(out + ".tmp")

with zipfile.ZipFile(out + ".tmp") as src, zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as dst:
    for item in src.infolist():
        data = src.read(item.filename)
        if item.filename == "xl/worksheets/sheet1.xml":
            note = re.search(rb'<row r="3"[^>]*>.*?</row>', data).group(0)
            rows = b"".join(note.replace(b'"3"', b'"%d"' % r).replace(b'"H3"', b'"H%d"' % r)
                            for r in range(3, last + 1) if r not in empty)
            data = data.replace(note, rows)
        dst.writestr(item, data)
os.remove(out + ".tmp")
