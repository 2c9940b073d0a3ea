#!/usr/bin/env python3
"""Writes the seed corpus of every fuzz target: make_corpus.py <corpus folder> <bin folder>.

Seeds are small, valid and nearly valid inputs of each reader, so that the fuzzer starts from
the shapes the reader really meets: workbooks made by openpyxl and xlwt (and the hand-made parts
of the workbook tests), what the xls reading program writes for them, settings values and
number texts."""
import os
import subprocess
import sys

here = os.path.dirname(os.path.abspath(__file__))
out, bindir = sys.argv[1], sys.argv[2]


def folder(name):
    path = os.path.join(out, name)
    os.makedirs(path, exist_ok=True)
    return path


def put(target, name, data):
    with open(os.path.join(folder(target), name), 'wb') as f:
        f.write(data if isinstance(data, bytes) else data.encode('utf-8'))


# Workbooks: the fixtures of the workbook tests, good and bad ones.
books = folder('workbooks')
subprocess.run(['/usr/bin/python3', os.path.join(here, '..', 'tests', 'workbook', 'make_fixtures.py'), books],
               check=True, stdout=subprocess.DEVNULL)
for name in sorted(os.listdir(books)):
    path = os.path.join(books, name)
    with open(path, 'rb') as f:
        data = f.read()
    if len(data) <= 1 << 20 and data[:2] == b'PK':
        put('xlsx', name, data)
    # What the xls reading program writes for each file it can read: names and first sheet.
    if data[:4] == b'\xd0\xcf\x11\xe0':
        program = os.path.join(bindir, 'Tolvex-xls')
        for args, kinds in (([path], (2, 3)), ([path, '0'], (0, 1))):
            run = subprocess.run([program] + args, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
            for kind in kinds:
                code = kind if run.returncode == 0 else kind | 1
                put('xlsdump', '%s-%d' % (name, kind), bytes([code]) + run.stdout[:1 << 20])
put('xlsdump', 'names', b'\x02tolvex-xls 1\nw 6\nSheet1\ne\n')
put('xlsdump', 'cells', b'\x00tolvex-xls 1\nr 2 2\nn 1 1 3.5\ns 1 2 3\nabc\nd 2 1 19\n2021-03-04 05:06:07\ne\n')
put('xlsdump', 'failed', b'\x01tolvex-xls 1\nx 6 3 -4\n')

# Settings values: width strings of each table, rates, codes.
for i, text in enumerate(['250-150-180-90-70-90-70-90-90-90-70-70', '120-70-120-80-70-200-160-110-100-110',
                          '250-200-200-200-180-300', '100-x-60-40-20-10', '１００-80-60-40-20-10', '100--60-40.5-20-10',
                          '0.13', ' 0.13 ', '0a99', '12345', '-0.13', '1e308', '.', '3', '1 ', 'true', '39.0']):
    put('settings', 'value%02d' % i, text)

# Number texts: what the number writer writes and what users type.
for i, text in enumerate(['0', '-0.0', '3.0', '0.1', '1e-05', '1e+16', '1.2345678901234568e+17', '+12.5', ' 7 ',
                          '1,000', 'inf', 'nan', '0x10', '1e400', '4.9e-324', '0.125', '99999999999999.99',
                          '1E+2', '1e+-2', '２０']):
    put('numbers', 'text%02d' % i, text)
