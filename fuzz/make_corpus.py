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
# The xls reader itself: every xls of the workbook tests and the hand-made xls fixtures (formula
# results of each kind with STRING records, shared strings over CONTINUE records, rich and phonetic
# runs, MULRK, both date systems, dates by format, shared formulas, Excel 95 texts, the mini stream,
# looping and short sector chains).
xls_books = folder('xls-workbooks')
subprocess.run(['/usr/bin/python3', os.path.join(here, '..', 'tests', 'workbook', 'make_xls_fixtures.py'), xls_books],
               check=True, stdout=subprocess.DEVNULL)
for where in (books, xls_books):
    for name in sorted(os.listdir(where)):
        with open(os.path.join(where, name), 'rb') as f:
            data = f.read()
        if len(data) <= 1 << 20 and data[:4] == b'\xd0\xcf\x11\xe0':
            put('xlsbiff', name, data)
put('xlsdump', 'names', b'\x02tolvex-xls 1\nw 6\nSheet1\ne\n')
put('xlsdump', 'cells', b'\x00tolvex-xls 1\nr 2 2\nn 1 1 3.5\ns 1 2 3\nabc\nd 2 1 19\n2021-03-04 05:06:07\ne\n')
put('xlsdump', 'failed', b'\x01tolvex-xls 1\nx 6 3 -4\n')
put('xlsdump', 'bool-error', b'\x00tolvex-xls 1\nr 1 3\nb 1 1 1\nb 1 2 0\nf 1 3 7\n#DIV/0!\ne\n')
put('xlsdump', 'damaged', b'\x01tolvex-xls 1\nx 7\n')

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

# The 航信 text export: buyers (nine fields) and product codes (sixteen), "~~" and "," separated,
# with comment lines and each line end, encoded as GBK.
buyer = ['1', '北京某某有限公司', 'BJMM', '91110000123456789X', '北京市海淀区 010-12345678', '工商银行 6222', 'a@b.cn', '备注', '']
code = ['1', '钢笔', 'GB', '', '0.13', 'A4', '支', '10', '', '', '', '1060105010000000000', '', '文具', '', '0']
for i, (sep, rows, end) in enumerate([('~~', [buyer, buyer], '\r\n'), (',', [buyer], '\n'), ('~~', [code, code], '\r'),
                                      (',', [code], '\r\n')]):
    text = '//注释行' + end + end.join(sep.join(r) for r in rows) + end
    put('text_exports', 'export%d' % i, text.encode('gbk'))
put('text_exports', 'stray-byte', '钢笔~~'.encode('gbk') + b'\x81' + '~~支\n'.encode('gbk'))

# The 百望 XML export: buyer and product-code groups, nested groups, a file in UTF-8.
buyers_xml = ('<?xml version="1.0" encoding="GBK"?><Data><KHXX><Row BM="1" MC="北京某某有限公司" JM="BJMM" '
              'NSRSBH="91110000123456789X" DZ="北京 010" YHZH="工行 6222"/></KHXX></Data>')
codes_xml = ('<?xml version="1.0" encoding="GBK"?><Data><SPXX><Row MC="钢笔" SL="0.13" GGXH="A4" JLDW="支" DJ="10" '
             'SPFLBM="1060105010000000000" JM="GB" SYYHBZ="0" SLLX="" YHZC=""/><SPXX><Row MC="墨水" SPFLBM="107"/>'
             '</SPXX></SPXX></Data>')
put('xml_exports', 'buyers', buyers_xml.encode('gbk'))
put('xml_exports', 'codes', codes_xml.encode('gbk'))
put('xml_exports', 'utf8', codes_xml.replace('GBK', 'UTF-8').encode('utf-8'))
put('xml_exports', 'doctype', b'<!DOCTYPE a [<!ENTITY e "x">]><Data><KHXX><Row MC="&e;"/></KHXX></Data>')
# Shapes the scanner of plain exports reads and the full parser must read the same: references,
# white space in values, CR LF and CR line ends, tags over several lines, both quote kinds,
# nested lists, Rows with content, odd white space; and the list "L" with attributes a, b, x
# that small inputs reach.
plain_shapes = [
    "<?xml version='1.0' encoding='gb2312' standalone='yes' ?>\r\n<D>\r\n<SPXX>\r\n"
    '<Row MC="a&amp;b&lt;&gt;&quot;&apos;" SPFLBM=\'1&#49;&#x31;&#x3a;&#x3A;\' SL="&#9;&#10;&#13;&#x1F600;"/>\r\n'
    '</SPXX >\r\n</D>\r\n',
    '<D>\r<KHXX>\r<Row\rMC="甲\t乙\n丙\r\n丁\r戊"\r\n BM = \'1\' />\r</KHXX></D>\r',
    '<L><Row a="1" b=\'2\'><Row a="3"/>text &amp; &#20013; ]] > </Row><L><Row x=""/></L></L>',
    '<D><L><L><Row a="x" a="y"/></L></L></D>',
    '<D><L><Row a="<"/></L></D>',
    '<D><L><Row a="&#0;" b="&#xD800;" x="&bad;"/></L></D>',
    '<D><L><Row a="1"/></L></D><D/>',
    '<D><L><Row a="1"></L></Row></D>',
    '<D><L>]]></L></D>',
    '<D><L><!-- c --><?pi x?><![CDATA[<Row a="1"/>]]><k:Row k:a="1" xmlns:k="u"/></L></D>',
    '<D>\n  <L>\n    <Row\n      a="1"\n      b="2"\n    ></Row>\n  </L>\n</D>\n\n',
]
for i, text in enumerate(plain_shapes):
    put('xml_exports', 'shape%02d' % i, text.encode('gbk', errors='replace'))
put('xml_exports', 'shape-controls', b'<D><L><Row a="\x01\x7f" b="\xef\xbf\xbe"/>\x00</L></D>')
put('xml_exports', 'shape-surrogate', '<D><L><Row a="😀" b="\U0010FFFF"/></L></D>'.encode('utf-8'))
