"""Writes the workbook of the xls reading benchmark with xlwt: a sales list of the given number of
rows and eight columns (texts, whole and decimal numbers, a date column).
Usage: xlwt_write.py OUT.xls ROWS"""
import datetime
import sys

import xlwt

out, rows = sys.argv[1], int(sys.argv[2])
units = ["个", "米", "千克", "箱", "套"]
book = xlwt.Workbook(encoding="utf-8")
sheet = book.add_sheet("清单")
date = xlwt.easyxf(num_format_str="yyyy-mm-dd")
for c, title in enumerate(["商品全名", "货物或劳务名称", "规格型号", "单位", "数量", "单价", "金额", "日期"]):
    sheet.write(0, c, title)
day = datetime.date(2024, 3, 5)
for i in range(rows):
    r = i + 1
    sheet.write(r, 0, "DN%d不锈钢管材%d" % (i % 97, i))
    sheet.write(r, 1, "钢管")
    sheet.write(r, 2, "%dx%d" % (i % 50, i % 7))
    sheet.write(r, 3, units[i % len(units)])
    sheet.write(r, 4, i % 1000 + 1)
    sheet.write(r, 5, (i % 10000) / 100.0 + 0.5)
    sheet.write(r, 6, (i % 1000 + 1) * ((i % 10000) / 100.0 + 0.5))
    sheet.write(r, 7, day, date)
book.save(out)
