"""Writes the workbook of the xlsx floor benchmark with xlsxwriter, as a spreadsheet program
writes it: texts in the shared strings, numbers in the cells. A sales list of the given number
of rows and eight columns.
Usage: xlsxwriter_write.py OUT.xlsx ROWS"""
import sys

import xlsxwriter

out, rows = sys.argv[1], int(sys.argv[2])
units = ["个", "米", "千克", "箱", "套"]
book = xlsxwriter.Workbook(out)
sheet = book.add_worksheet("清单")
for c, title in enumerate(["商品全名", "货物或劳务名称", "规格型号", "单位", "数量", "单价", "金额", "税收分类编码"]):
    sheet.write_string(0, c, title)
for i in range(rows):
    r = i + 1
    price = (i % 10000) / 100.0 + 0.5
    sheet.write_string(r, 0, "DN%d不锈钢管材%d" % (i % 97, i))
    sheet.write_string(r, 1, "钢管")
    sheet.write_string(r, 2, "%dx%d" % (i % 50, i % 7))
    sheet.write_string(r, 3, units[i % len(units)])
    sheet.write_number(r, 4, i % 1000 + 1)
    sheet.write_number(r, 5, price)
    sheet.write_number(r, 6, (i % 1000 + 1) * price)
    sheet.write_string(r, 7, "10701010100000000%02d" % (i % 100))
book.close()
