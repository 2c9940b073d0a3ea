"""Writes the workbooks of the workbook memory benchmark: make_hostile.py <folder>. Small ones
that cost much memory to read, and the largest valid sales lists (the accounting program's
layout, texts in the shared strings as a spreadsheet program writes them): 1,048,575 data rows,
the most a sheet holds, and 500,000, the most the program reads. Each is an xlsx of a few parts
whose worksheet and shared strings are streamed into the archive; the names tell what they hold.
One legacy xls, written by xlwt: 15,000 cells that show 16 texts of 32,767 characters (491
million characters if every cell held its own)."""
import itertools
import os
import sys
import zipfile

out = sys.argv[1]
os.makedirs(out, exist_ok=True)
NS = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"'
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
FIXED = {
    "[Content_Types].xml": '<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/'
                           'content-types"><Default Extension="xml" ContentType="application/xml"/></Types>',
    "_rels/.rels": '<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/'
                   'relationships"><Relationship Id="rId1" Type="%s/officeDocument" Target="xl/workbook.xml"/>'
                   '</Relationships>' % REL,
    "xl/workbook.xml": '<?xml version="1.0"?><workbook %s xmlns:r="%s"><sheets><sheet name="S" sheetId="1" '
                       'r:id="rId1"/></sheets></workbook>' % (NS, REL),
    "xl/_rels/workbook.xml.rels": '<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/'
                                  'package/2006/relationships"><Relationship Id="rId1" Type="%s/worksheet" '
                                  'Target="worksheets/sheet1.xml"/><Relationship Id="rId2" Type="%s/sharedStrings" '
                                  'Target="sharedStrings.xml"/></Relationships>' % (REL, REL),
}


def book(name, sheet_chunks, shared_chunks):
    """Writes name.xlsx; the two parts are given as iterables of byte chunks."""
    with zipfile.ZipFile(os.path.join(out, name + ".xlsx"), "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
        for part, text in FIXED.items():
            z.writestr(part, text)
        for part, chunks in (("xl/worksheets/sheet1.xml", sheet_chunks), ("xl/sharedStrings.xml", shared_chunks)):
            with z.open(part, "w") as f:
                for chunk in chunks:
                    f.write(chunk)


def shared(texts):
    yield b'<?xml version="1.0"?><sst ' + NS.encode() + b'>'
    for t in texts:
        yield t
    yield b"</sst>"


def sheet(rows):
    yield b'<?xml version="1.0"?><worksheet ' + NS.encode() + b"><sheetData>"
    for r in rows:
        yield r
    yield b"</sheetData></worksheet>"


def repeated(piece, count, per_chunk=100000):
    for done in range(0, count, per_chunk):
        yield piece * min(per_chunk, count - done)


# 15.5 million shared strings of one letter, 12.4 million cells using them (rows of 16,384).
letters = b"".join(b"<si><t>%c</t></si>" % c for c in b"abcdefghijklmnopqrstuvwxyz")
row = b"<row>" + b'<c t="s"><v>7</v></c>' * 16384 + b"</row>"
book("letters", sheet(repeated(row, 12400000 // 16384, 50)), shared(repeated(letters, 15500000 // 26, 4000)))

# 8 million cells of those strings in rows and columns written backwards (sorted when read).
def backwards():
    columns = []
    for c in range(16384, 0, -1):
        name = ""
        while c:
            c, rest = divmod(c - 1, 26)
            name = chr(65 + rest) + name
        columns.append(name)
    for r in range(489, 0, -1):
        yield (b'<row r="%d">' % r + b"".join(b'<c r="%s%d" t="s"><v>7</v></c>' % (n.encode(), r) for n in columns)
               + b"</row>")
book("letters_backwards", sheet(backwards()), shared(repeated(letters, 1000)))

# 7,000 texts of 32,767 characters: all different, and all the same.
def long_texts(same):
    for i in range(7000):
        head = b"" if same else b"%07d" % i
        yield b"<si><t>" + head + b"x" * (32767 - len(head)) + b"</t></si>"
cells = b"".join(b'<row><c t="s"><v>%d</v></c></row>' % i for i in range(7000))
book("long_texts", sheet([cells]), shared(long_texts(False)))
book("long_texts_same", sheet([cells]), shared(long_texts(True)))
def inline_long_texts():
    for i in range(7000):
        head = b"%07d" % i
        yield b'<row><c t="inlineStr"><is><t>' + head + b"x" * (32767 - len(head)) + b"</t></is></c></row>"
book("long_texts_inline", sheet(inline_long_texts()), shared([]))

# 3.5 million different short texts (the shared strings of a list where no text repeats).
def distinct(count):
    for start in range(0, count, 100000):
        yield b"".join(b"<si><t>t%07d</t></si>" % i for i in range(start, min(count, start + 100000)))
book("distinct_texts", sheet([b'<row><c t="s"><v>0</v></c></row>']), shared(distinct(3500000)))

# One text of 100 million characters, inline.
book("one_long_text", sheet([b'<row><c t="inlineStr"><is><t>', b"y" * 100000000, b"</t></is></c></row>"]), shared([]))

# One text of 250 million characters, inline, plain and as a CDATA section.
for name, head, tail in (("one_longest_text", b"", b""), ("one_longest_cdata", b"<![CDATA[", b"]]>")):
    book(name, sheet(itertools.chain([b'<row><c t="inlineStr"><is><t>' + head], repeated(b"y" * 1000, 250000, 10000),
                                     [tail + b"</t></is></c></row>"])), shared([]))


# Sales lists: 行号 商品全名 规格 单位 数量 单价 金额, a different name on every row, five units.
def sales_list(rows):
    titles = ["行号", "商品全名", "规格", "单位", "数量", "单价", "金额"]
    units = ["个", "米", "千克", "箱", "套"]
    def texts():
        yield b"".join(b"<si><t>%s</t></si>" % t.encode() for t in titles + units)
        for start in range(0, rows, 100000):
            yield b"".join(("<si><t>DN%d钢管%d型</t></si>" % (i % 97, i)).encode()
                           for i in range(start, min(rows, start + 100000)))
    def lines():
        yield (b'<row r="1">' + b"".join(b'<c r="%s1" t="s"><v>%d</v></c>' % (c.encode(), i)
                                         for i, c in enumerate("ABCDEFG")) + b"</row>")
        for start in range(0, rows, 20000):
            chunk = []
            for i in range(start, min(rows, start + 20000)):
                r, q, p = i + 2, i % 1000 + 1, (i % 10000) / 100.0 + 0.5
                chunk.append(b'<row r="%d"><c r="A%d"><v>%d</v></c><c r="B%d" t="s"><v>%d</v></c><c r="D%d" t="s">'
                             b"<v>%d</v></c><c r=\"E%d\"><v>%d</v></c><c r=\"F%d\"><v>%r</v></c><c r=\"G%d\"><v>%r</v></c>"
                             b"</row>" % (r, r, i + 1, r, 12 + i, r, 7 + i % 5, r, q, r, p, r, q * p))
            yield b"".join(chunk)
    return sheet(lines()), shared(texts())


book("list_1048576", *sales_list(1048575))
book("list_500001", *sales_list(500000))


# The xls: 16 texts of 32,767 characters, each shown by every 16th of 15,000 cells.
import xlwt

xls = xlwt.Workbook(encoding="utf-8")
sh = xls.add_sheet("S")
long_texts = ["%02d" % i + "z" * 32765 for i in range(16)]
for r in range(15000):
    sh.write(r, 0, long_texts[r % 16])
xls.save(os.path.join(out, "xls_long_texts_repeated.xls"))
