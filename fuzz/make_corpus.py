#!/usr/bin/env python3
"""Writes the seed corpus of every fuzz target: make_corpus.py <corpus folder> <bin folder>.

Seeds are small, valid and nearly valid inputs of each reader, so that the fuzzer starts from
the shapes the reader really meets: workbooks made by openpyxl and xlwt (and the hand-made parts
of the workbook tests), what the xls reading program writes for them, settings values and
number texts."""
import os
import struct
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
    with open(os.path.join(books, name), 'rb') as f:
        data = f.read()
    if len(data) <= 1 << 20 and data[:2] == b'PK' and not name.startswith('hostile'):
        put('xlsx', name, data)
# The xls reader itself: every xls of the workbook tests and the hand-made xls fixtures (formula
# results of each kind with STRING records, shared strings over CONTINUE records, rich and phonetic
# runs, MULRK, both date systems, dates by format, shared formulas, Excel 95 texts, the mini stream,
# looping and short sector chains).
xls_books = folder('xls-workbooks')
subprocess.run(['/usr/bin/python3', os.path.join(here, '..', 'tests', 'workbook', 'make_xls_fixtures.py'), xls_books],
               check=True, stdout=subprocess.DEVNULL)
for where in (books, xls_books):
    for name in sorted(os.listdir(where)):
        path = os.path.join(where, name)
        with open(path, 'rb') as f:
            data = f.read()
        if len(data) > 1 << 20 or data[:4] != b'\xd0\xcf\x11\xe0':
            continue
        put('xlsbiff', name, data)
        # What the xls reading program writes for it: the names, and the names and first sheet.
        program = os.path.join(bindir, 'Tolvex-xls')
        for args, kinds in (([path], (2, 3)), ([path, '0'], (0, 1))):
            run = subprocess.run([program] + args, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
            for kind in kinds:
                code = kind if run.returncode == 0 else kind | 1
                put('xlsdump', '%s-%d' % (name, kind), bytes([code]) + run.stdout[:1 << 20])


# Hand-made outputs of the xls reading program (the format of platform/workbook/xls_dump.h): the
# first byte chooses the exit code (bit 0) and the run (bit 1: names), as the target reads it.
def dump(*records):
    return b'tolvex-xls 2\n' + b''.join(records)


def counted(text):
    units = text.encode('utf-16-le')
    return struct.pack('<I', len(units) // 2) + units


def dump_cell(kind, row, col, value):
    return kind + struct.pack('<IH', row, col) + value


put('xlsdump', 'names', b'\x02' + dump(b'w' + counted('Sheet1'), b'w' + counted(''), b'e'))
put('xlsdump', 'cells', b'\x00' + dump(b'w' + counted('清单'), b'e', b'h' + struct.pack('<II', 5, 3),
                                         b't' + counted('abc'),
                                         dump_cell(b'n', 1, 1, struct.pack('<d', 3.5)),
                                         dump_cell(b's', 1, 2, struct.pack('<I', 0)),
                                         b't' + counted('2021-03-04 05:06:07'), dump_cell(b'd', 2, 1, struct.pack('<I', 1)),
                                         b't' + counted('#DIV/0!'), dump_cell(b'f', 2, 2, struct.pack('<I', 2)),
                                         dump_cell(b'n', 1, 1, struct.pack('<d', -0.0)),
                                         b'r' + struct.pack('<II', 2, 2), b'e'))
put('xlsdump', 'bool', b'\x00' + dump(b'e', b'h' + struct.pack('<II', 2, 0), dump_cell(b'b', 1, 2, b'\x01'),
                                        dump_cell(b'b', 1, 1, b'\x00'), b'r' + struct.pack('<II', 1, 2), b'e'))
put('xlsdump', 'failed', b'\x01' + dump(b'e', b'x' + struct.pack('<IBqq', 6, 2, 3, -4)))
put('xlsdump', 'damaged', b'\x01' + dump(b'x' + struct.pack('<IB', 7, 0)))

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

# ---- xlsx: shapes of the archive that the workbook fixtures lack. Data descriptors (sizes and
# CRC after the data, flag 8) and an entry marked encrypted (flag 1), made from a small workbook.
import zipfile
import zlib


def zip_with(entries, descriptor=False, encrypted=()):
    """A zip archive of (name, data) entries, deflated, written by hand so that the flags can be
    set: with `descriptor` every local header has zero sizes and a data descriptor follows the
    data; the entries named in `encrypted` carry the encryption flag."""
    out, central = bytearray(), bytearray()
    for name, data in entries:
        packer = zlib.compressobj(6, zlib.DEFLATED, -15)
        packed = packer.compress(data) + packer.flush()
        flag = (8 if descriptor else 0) | (1 if name in encrypted else 0)
        crc, raw = zlib.crc32(data), name.encode()
        local_sizes = (0, 0, 0) if descriptor else (crc, len(packed), len(data))
        offset = len(out)
        out += b"PK\x03\x04" + struct.pack("<HHHHHIIIHH", 20, flag, 8, 0, 0x21, *local_sizes, len(raw), 0) + raw + packed
        if descriptor:
            out += struct.pack("<IIII", 0x08074B50, crc, len(packed), len(data))
        central += (b"PK\x01\x02" + struct.pack("<HHHHHHIIIHHHHHII", 20, 20, flag, 8, 0, 0x21, crc, len(packed),
                                                len(data), len(raw), 0, 0, 0, 0, 0, offset) + raw)
    end = struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, len(entries), len(entries), len(central), len(out), 0)
    return bytes(out + central + end)


with zipfile.ZipFile(os.path.join(books, 'values.xlsx')) as z:
    small = [(i.filename, z.read(i.filename)) for i in z.infolist()]
put('xlsx', 'data-descriptors', zip_with(small, descriptor=True))
put('xlsx', 'encrypted-sheet', zip_with(small, encrypted=('xl/worksheets/sheet1.xml',)))

# ---- xlsx_parts: worksheet, shared strings, styles and workbook parts, split by the target's
# separator: those of every workbook fixture, and hand-made ones for the shapes the reader
# meets (dates of both systems, inline and rich texts, shared formulas, formulas without a
# value, document type declarations).
SEPARATOR = b'\x7fPART\x7f'
NS = b'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"'
BOOK_NS = NS + b' xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"'


def parts_seed(sheet, shared=b'', styles=b'', book=None):
    pieces = [sheet, shared, styles] + ([book] if book is not None else [])
    return SEPARATOR.join(pieces)


for name in sorted(os.listdir(books)):
    if not name.endswith('.xlsx'):
        continue
    try:
        with zipfile.ZipFile(os.path.join(books, name)) as z:
            names = set(z.namelist())
            read = lambda n: z.read(n) if n in names else b''
            seed = parts_seed(read('xl/worksheets/sheet1.xml'), read('xl/sharedStrings.xml'), read('xl/styles.xml'),
                              read('xl/workbook.xml')) if 'xl/worksheets/sheet1.xml' in names else b''
            if 0 < len(seed) <= 1 << 18:
                put('xlsx_parts', name, seed)
    except (zipfile.BadZipFile, RuntimeError, NotImplementedError, OSError):
        continue  # the damaged fixtures have no parts to give

date_styles = (b'<styleSheet ' + NS + b'><numFmts count="1"><numFmt numFmtId="164" formatCode="yyyy&quot;\xe5\xb9\xb4&quot;m'
               b'&quot;\xe6\x9c\x88&quot;d&quot;\xe6\x97\xa5&quot;"/></numFmts><cellXfs count="4"><xf numFmtId="0"/>'
               b'<xf numFmtId="14"/><xf numFmtId="22"/><xf numFmtId="164"/></cellXfs></styleSheet>')
date_sheet = (b'<worksheet ' + NS + b'><sheetData><row r="1"><c r="A1" s="1"><v>45356</v></c><c r="B1" s="2"><v>45356.5'
              b'</v></c><c r="C1" s="3"><v>60</v></c><c r="D1" s="1"><v>0</v></c><c r="E1" s="2"><v>-1</v></c>'
              b'<c r="F1" t="d"><v>2024-03-05T13:04:05Z</v></c><c r="G1" s="1"><v>2958465.99999</v></c></row></sheetData>'
              b'</worksheet>')
for system, pr in (('1900', b''), ('1904', b'<workbookPr date1904="1"/>')):
    book = (b'<workbook ' + BOOK_NS + b'>' + pr + b'<sheets><sheet name="S" sheetId="1" r:id="rId1"/></sheets></workbook>')
    put('xlsx_parts', 'dates-' + system, parts_seed(date_sheet, b'', date_styles, book))
texts_shared = (b'<sst ' + NS + b' count="3" uniqueCount="3"><si><t>plain</t></si><si><r><rPr><b/></rPr><t>\xe7\xba\xa2'
                b'</t></r><r><t xml:space="preserve"> x_x000D_ </t></r></si><si><r><t>\xe6\x9d\xb1</t></r><rPh sb="0" '
                b'eb="1"><t>\xe3\x83\x88</t></rPh><phoneticPr fontId="1"/></si></sst>')
texts_sheet = (b'<worksheet ' + NS + b'><sheetData><row r="1"><c r="A1" t="s"><v>1</v></c><c r="B1" t="inlineStr"><is>'
               b'<t>\xe5\x86\x85\xe8\x81\x94</t></is></c><c r="C1" t="inlineStr"><is><r><t>a</t></r><r><t>b</t></r>'
               b'<rPh sb="0" eb="1"><t>c</t></rPh></is></c><c r="D1" t="str"><v>&amp;&#38050;</v></c><c t="s"><v>2</v>'
               b'</c></row><row><c t="b"><v>1</v></c><c t="e"><v>#N/A</v></c></row></sheetData></worksheet>')
put('xlsx_parts', 'texts', parts_seed(texts_sheet, texts_shared))
formulas_sheet = (b'<worksheet ' + NS + b'><sheetData><row r="1"><c r="A1"><v>2</v></c><c r="B1"><f t="shared" '
                  b'ref="B1:B3" si="0">A1*2</f><v>4</v></c></row><row r="2"><c r="A2"><v>3</v></c><c r="B2"><f t="shared" '
                  b'si="0"/><v>6</v></c><c r="C2"><f>A2+1</f><v></v></c><c r="D2" t="s"><f>X</f><v/></c></row><row r="3">'
                  b'<c r="B3"><f t="shared" si="0"/></c><c r="C3" t="str"><f>""</f><v></v></c><c r="D3" t="array">'
                  b'<f t="array" ref="D3">SUM(A1:A2)</f><v>5</v></c></row></sheetData></worksheet>')
put('xlsx_parts', 'formulas', parts_seed(formulas_sheet))
doctype = b'<!DOCTYPE x [<!ENTITY e "&#x41;&#x41;">]>'
put('xlsx_parts', 'doctype-sheet', parts_seed(doctype + texts_sheet, texts_shared))
put('xlsx_parts', 'doctype-shared', parts_seed(texts_sheet, doctype + texts_shared))
put('xlsx_parts', 'doctype-styles', parts_seed(date_sheet, b'', doctype + date_styles))
put('xlsx_parts', 'doctype-book', parts_seed(texts_sheet, texts_shared, b'', doctype + b'<workbook ' + BOOK_NS +
                                             b'><sheets><sheet name="S" sheetId="1" r:id="rId1"/></sheets></workbook>'))
