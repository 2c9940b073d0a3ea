"""Prints, as JSON, what openpyxl reads from the xlsx given as argument: which sheet is active,
for every sheet its name, and for every cell record its value, type, font colour, fill,
alignment, borders and number format, the custom column widths and row heights. Run with
/usr/bin/python3."""
import json
import sys

import openpyxl


def rgb(color):
    if color is None or color.type != "rgb" or color.rgb in (None, "00000000"):
        return None
    return color.rgb[-6:]


book = openpyxl.load_workbook(sys.argv[1])
out = {"sheets": [], "active": book.active.title if book.active is not None else None}
for ws in book.worksheets:
    cells = {}
    for row in ws.iter_rows():
        for c in row:
            if c.value is None and not c.has_style:
                continue
            b = c.border
            sides = "".join(k for k, s in (("L", b.left), ("R", b.right), ("T", b.top), ("B", b.bottom))
                            if s is not None and s.style is not None)
            cells[c.coordinate] = {
                "value": c.value if not hasattr(c.value, "isoformat") else c.value.isoformat(),
                "type": c.data_type,
                "font": rgb(c.font.color) if c.font is not None else None,
                "fill": rgb(c.fill.fgColor) if c.fill is not None and c.fill.fill_type == "solid" else None,
                "align": c.alignment.horizontal,
                "borders": sides,
                "format": c.number_format,
            }
    widths = {}
    for key, dim in ws.column_dimensions.items():
        if dim.customWidth:
            for col in range(dim.min, dim.max + 1):
                widths[openpyxl.utils.get_column_letter(col)] = dim.width
    heights = {str(k): d.height for k, d in ws.row_dimensions.items() if d.height is not None}
    out["sheets"].append({"name": ws.title, "cells": cells, "widths": widths, "heights": heights,
                          "max_row": ws.max_row, "max_column": ws.max_column})
json.dump(out, sys.stdout, ensure_ascii=False)
