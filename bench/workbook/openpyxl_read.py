"""Reference for the workbook reading benchmark: openpyxl's read-only iteration over every cell
of the first worksheet. Prints the seconds it took and the number of cells seen."""
import sys
import time

import openpyxl

start = time.perf_counter()
book = openpyxl.load_workbook(sys.argv[1], read_only=True)
sheet = book.worksheets[0]
cells = 0
for row in sheet.iter_rows(values_only=True):
    for value in row:
        cells += 1
book.close()
print("%.6f %d" % (time.perf_counter() - start, cells))
