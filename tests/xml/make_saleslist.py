"""Writes a sales list in the standard template (货物或劳务名称, 规格型号, 单位, 数量, 金额, 单价)
into the file given as argument, for the end-to-end export test.

Run with /usr/bin/python3 (python3-openpyxl). 60 rows of 8 items; every unit price with tax is a
multiple of 1.13, so at the rate 0.13 every price without tax is a whole number and a cut row's
amounts come out exact: the invoice files must add up to the list's totals to the cent.
"""
import sys

import openpyxl

ITEMS = ["钢笔", "墨水", "笔记本", "文件夹", "订书机", "胶水", "剪刀", "尺子"]

wb = openpyxl.Workbook()
ws = wb.active
ws.title = "清单"
ws.append(["货物或劳务名称", "规格型号", "单位", "数量", "金额", "单价"])
for i in range(60):
    quantity = 1 + (i * 7) % 23
    price = round(1.13 * (5 + (i * 11) % 97), 2)
    spec = "型号%d" % (i % 9) if i % 5 else "A&B <%d>" % i
    ws.append([ITEMS[i % len(ITEMS)], spec, "个", quantity, round(quantity * price, 2), price])
wb.save(sys.argv[1])
