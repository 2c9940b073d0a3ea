"""Writes a workbook described in JSON, for tests that need a small workbook of their own.

    write_book.py OUT.xlsx|OUT.xls '{"sheets": [{"name": "导出数据", "rows": [["商品全名", "单位"], ["螺丝", 5]]}]}'

Every row is a list of cell values: a string, a number, or null for an empty cell. openpyxl
writes .xlsx, xlwt writes .xls. Run with /usr/bin/python3.
"""
import json
import sys

out = sys.argv[1]
spec = json.loads(sys.argv[2])

if out.endswith(".xls"):
    import xlwt

    book = xlwt.Workbook()
    for sheet in spec["sheets"]:
        ws = book.add_sheet(sheet["name"])
        for r, row in enumerate(sheet["rows"]):
            for c, value in enumerate(row):
                if value is not None:
                    ws.write(r, c, value)
    book.save(out)
else:
    import openpyxl

    book = openpyxl.Workbook()
    book.remove(book.active)
    for sheet in spec["sheets"]:
        ws = book.create_sheet(sheet["name"])
        for r, row in enumerate(sheet["rows"], start=1):
            for c, value in enumerate(row, start=1):
                if value is not None:
                    ws.cell(row=r, column=c, value=value)
    book.save(out)
