#!/usr/bin/env python3
"""Writes the sample files of the folder 示例 (the open dialog's first folder) into the folder given
as argument (default: 示例 beside this script's folder).

One small sales list per list layout, each with the titles its layout needs, and a 航信 text
export of the two product codes the lists use, whose tax codes are the two national codes that a
fresh data folder holds. Run with /usr/bin/python3 (python3-openpyxl); the files are committed,
so it needs running again only when they are to change.
"""
import datetime
import os
import sys

import openpyxl

here = os.path.dirname(os.path.abspath(__file__))
out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "示例")
os.makedirs(out, exist_ok=True)

# The two national codes of a fresh data folder's ALLBM and the product names the lists use.
LODGING = "3070402000000000000"
CATERING = "3070401000000000000"


def write_xlsx(name, rows, widths=None):
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "清单"
    for row in rows:
        ws.append(row)
    for c, width in enumerate(widths or [], start=1):
        ws.column_dimensions[openpyxl.utils.get_column_letter(c)].width = width
    # A fixed time stamp, so that the files do not change from one run to the next.
    stamp = datetime.datetime(2024, 1, 1)
    wb.properties.created = stamp
    wb.properties.modified = stamp
    wb.save(os.path.join(out, name))


# 标准模板 (standard template): title row 1 as the program's own template writes it.
write_xlsx("标准模板清单.xlsx", [
    ["货物或劳务名称", "规格型号", "单位", "数量", "单价"],
    ["住宿服务", "标准间", "间", 2, 280],
    ["住宿服务", "大床房", "间", 1, 320],
    ["餐饮服务", "自助午餐", "份", 12, 45.5],
], [18, 12, 8, 8, 10])

# 管家婆销售单 (sales list): 行号 in column A marks the title row; 商品全名, 单位, 数量 and 单价
# are needed, 规格 is optional (without it the specification comes from the full name).
write_xlsx("管家婆销售单.xlsx", [
    ["行号", "商品全名", "规格", "单位", "数量", "单价", "金额"],
    [1, "住宿服务", "标准间", "间", 2, 280, 560],
    [2, "住宿服务", "大床房", "间", 1, 320, 320],
    [3, "餐饮服务", "自助午餐", "份", 12, 45.5, 546],
], [6, 18, 10, 6, 6, 8, 10])

# 管家婆汇总表 (summary list): a caption above the title row; 基本单位 and 销售数量 in place of
# 单位 and 数量.
write_xlsx("管家婆汇总表.xlsx", [
    ["商品销售汇总表"],
    ["行号", "商品全名", "规格", "基本单位", "销售数量", "单价", "销售金额"],
    [1, "住宿服务", "标准间", "间", 30, 260, 7800],
    [2, "餐饮服务", "自助午餐", "份", 120, 45.5, 5460],
], [6, 18, 10, 8, 8, 8, 10])

# 自定义 (user-defined): any titles; the column-mapping dialog finds the title row (a title with
# 数量 and one with 单位 in the same row) and proposes a title for each field.
write_xlsx("自定义清单.xlsx", [
    ["某酒店销售明细"],
    ["日期", "客户名称", "商品名称", "规格型号", "单位", "数量", "含税单价", "金额"],
    ["2024-01-05", "甲公司", "住宿服务", "标准间", "间", 2, 280, 560],
    ["2024-01-05", "甲公司", "餐饮服务", "自助午餐", "份", 12, 45.5, 546],
    ["2024-01-06", "乙公司", "住宿服务", "大床房", "间", 1, 320, 320],
], [12, 10, 18, 10, 6, 6, 10, 10])

# 航信 text export of the two product codes (GBK, fields joined by ~~): 1 name, 2 acronym, 4 tax
# rate, 5 specification, 6 unit, 7 price, 11 tax code, 13 short name.
def hx_line(name, acronym, unit, code):
    fields = [""] * 16
    fields[0] = "1"
    fields[1] = name
    fields[2] = acronym
    fields[4] = "0.06"
    fields[6] = unit
    fields[11] = code
    fields[13] = name
    fields[15] = "0"
    return "~~".join(fields)


with open(os.path.join(out, "航信商品编码.txt"), "wb") as f:
    lines = [hx_line("住宿服务", "ZSFW", "间", LODGING), hx_line("餐饮服务", "CYFW", "份", CATERING)]
    f.write(("\r\n".join(lines) + "\r\n").encode("gbk"))
