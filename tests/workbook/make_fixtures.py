"""Writes the workbook fixtures of tst_workbook_read into the folder given as argument.

Run with /usr/bin/python3 (it needs python3-openpyxl and python3-xlwt). What openpyxl cannot
write directly (rich and phonetic runs, inline strings, cached formula values, rows and cells
without r, a lying <dimension>, chart sheets) is made by rewriting parts of an openpyxl file
with zipfile.
"""
import datetime
import os
import struct
import sys
import zipfile
import zlib

import openpyxl
import xlwt
import zip64_forms
from openpyxl.chart import BarChart, Reference
from openpyxl.styles import PatternFill

out = sys.argv[1]
os.makedirs(out, exist_ok=True)


def path(name):
    return os.path.join(out, name)


def rewrite(src, dst, replace):
    """Copies the zip src to dst; parts named in `replace` get the given bytes (or are added)."""
    with zipfile.ZipFile(src) as zin, zipfile.ZipFile(dst, "w", zipfile.ZIP_DEFLATED) as zout:
        names = set()
        for item in zin.infolist():
            names.add(item.filename)
            zout.writestr(item.filename, replace.get(item.filename, zin.read(item.filename)))
        for name, data in replace.items():
            if name not in names:
                zout.writestr(name, data)


def shared_strings_wiring(src):
    """The workbook relationships and content types of the zip src with a shared-strings part
    xl/sharedStrings.xml added, as bytes."""
    with zipfile.ZipFile(src) as z:
        rels = z.read("xl/_rels/workbook.xml.rels").decode()
        types = z.read("[Content_Types].xml").decode()
    rels = rels.replace("</Relationships>", '<Relationship Id="rIdS" Type="http://schemas.openxmlformats.org/'
                        'officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/></Relationships>')
    types = types.replace("</Types>", '<Override PartName="/xl/sharedStrings.xml" ContentType="application/'
                          'vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/></Types>')
    return rels.encode("utf-8"), types.encode("utf-8")


def with_shared_strings(src, dst, sheet, shared):
    """Copies the zip src to dst with the given worksheet and a shared-strings part, wired into
    the workbook's relationships and content types."""
    rels, types = shared_strings_wiring(src)
    rewrite(src, dst, {
        "xl/worksheets/sheet1.xml": sheet,
        "xl/sharedStrings.xml": shared,
        "xl/_rels/workbook.xml.rels": rels,
        "[Content_Types].xml": types,
    })


# ---- values.xlsx: what openpyxl writes itself
wb = openpyxl.Workbook()
ws = wb.active
ws.title = "清单"
ws["A1"] = "货物或劳务名称"
ws["B1"] = "  空 格 "
ws["C1"] = "None"
numbers = [3, -12, 2.5, 0.1, 19.99, 0.0001, 1e-05, 1e16, 1.5e16, 123456789012345678, 0, -0.5]
for i, n in enumerate(numbers, start=1):
    ws.cell(row=2, column=i, value=n)
ws["A3"] = datetime.datetime(2024, 3, 5, 13, 4, 5)
ws["B3"] = datetime.date(2024, 3, 5)
ws["C3"] = True
ws["D3"] = False
ws["E3"] = "#DIV/0!"
ws["F3"] = "#N/A"
ws["G3"] = 45356.5
ws["G3"].number_format = 'yyyy"年"m"月"d"日"'
ws["H3"] = 12.5
ws["H3"].number_format = "0.00_ "
ws["I3"] = "1010101010000000000"
ws["A5"] = "x"
ws["C5"] = "y"
ws["A6"] = "=A2*2"  # a formula: openpyxl writes it with an empty cached value
ws["K20"].fill = PatternFill("solid", fgColor="FFFF00")  # a cell with only a style
ws2 = wb.create_sheet("第二页")
ws2["A1"] = "second"
wb.save(path("values.xlsx"))

# ---- order.xlsx: a chart sheet and a hidden worksheet before the visible one
wb = openpyxl.Workbook()
hidden = wb.active
hidden.title = "隐藏"
hidden["A1"] = "hidden first"
hidden["A2"] = 1
hidden["A3"] = 2
hidden.sheet_state = "hidden"
visible = wb.create_sheet("可见")
visible["A1"] = "visible"
chart = BarChart()
chart.add_data(Reference(hidden, min_col=1, min_row=2, max_row=3))
cs = wb.create_chartsheet("图表", 0)
cs.add_chart(chart)
wb.create_sheet("空白")
wb.active = 2
wb.save(path("order.xlsx"))

# ---- special.xlsx: parts written by hand into an openpyxl file
wb = openpyxl.Workbook()
ws = wb.active
ws.title = "特殊"
ws["A1"] = "placeholder"
base = path("base.tmp.xlsx")
wb.save(base)

shared = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="6" uniqueCount="6">
<si><t>plain</t></si>
<si><r><rPr><b/></rPr><t>红</t></r><r><rPr><i/></rPr><t xml:space="preserve">色 </t></r></si>
<si><r><t>東京</t></r><rPh sb="0" eb="2"><t>トウキョウ</t></rPh><phoneticPr fontId="1" type="noConversion"/></si>
<si><t>a_x000D_b_x005F_x0041_</t></si>
<si><t xml:space="preserve">  lead and trail  </t></si>
<si><t>placeholder</t></si>
</sst>"""

sheet = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<dimension ref="A1:B2"/>
<sheetData>
<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c><c r="C1" t="s"><v>2</v></c><c r="D1" t="s"><v>3</v></c><c r="E1" t="s"><v>4</v></c></row>
<row><c t="inlineStr"><is><t>内联</t></is></c><c t="inlineStr"><is><r><t>甲</t></r><r><t>乙</t></r><rPh sb="0" eb="1"><t>x</t></rPh></is></c><c><v>7</v></c></row>
<row r="4"><c r="A4"><f>1+2</f><v>3</v></c><c r="B4" t="str"><f>"a"&amp;"b"</f><v>ab</v></c><c r="C4" t="str"><f>""</f><v></v></c><c r="D4" t="b"><f>TRUE()</f><v>1</v></c><c r="E4" t="e"><f>1/0</f><v>#DIV/0!</v></c><c r="F4"><f>A4*2</f></c></row>
<row r="5"><c r="A5" t="d"><v>2024-03-05T13:04:05Z</v></c><c r="C5"><v>1.5</v></c><c><v>2.5</v></c></row>
<row r="40"><c r="F40" s="0"/></row>
</sheetData>
</worksheet>"""
with_shared_strings(base, path("special.xlsx"), sheet.encode("utf-8"), shared.encode("utf-8"))

# ---- formulas.xlsx: formulas never calculated, so without a cached value, of every value type;
# the <v> empty, holding blanks, closing itself, missing, or written before the <f>
formulas = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>
<row r="1"><c r="A1"><f>B9*2</f><v></v></c><c r="B1" t="n"><f>1+1</f><v/></c><c r="C1" t="s"><f>X</f><v></v></c>
<c r="D1" t="b"><f>TRUE()</f><v> </v></c><c r="E1" t="e"><f>1/0</f><v></v></c><c r="F1" t="d"><f>NOW()</f><v></v></c>
<c r="G1"><v></v><f>2*2</f></c><c r="H1" s="0"><f>A1</f></c><c r="I1" t="str"><f>""</f><v></v></c></row>
<row r="2"><c r="A2" t="s"><v>0</v></c></row>
</sheetData></worksheet>"""
with_shared_strings(base, path("formulas.xlsx"), formulas.encode("utf-8"), shared.encode("utf-8"))

# ---- prefixed.xlsx: the same sheet language written another way: element prefixes, comments,
# CDATA, character and entity references, single quotes, blanks inside tags
prefixed = """<?xml version="1.0" encoding="UTF-8"?>
<!-- written by hand -->
<x:worksheet xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<x:sheetData>
<x:row r='1' ><x:c r = "A1" t='inlineStr'><x:is><x:t>&#38050;&#x7BA1; &amp; &lt;M6&gt;</x:t></x:is></x:c>
<!-- a comment between cells --><x:c r="B1" t="str"><x:v><![CDATA[<raw & text>]]></x:v></x:c>
<x:c r="C1"><x:v> 42 </x:v></x:c></x:row>
</x:sheetData>
</x:worksheet>
"""
rewrite(base, path("prefixed.xlsx"), {"xl/worksheets/sheet1.xml": prefixed.encode("utf-8")})
mismatched = b"""<?xml version="1.0"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<sheetData><row r="1"><c r="A1"><v>1</v></row></c></sheetData></worksheet>"""
rewrite(base, path("mismatched.xlsx"), {"xl/worksheets/sheet1.xml": mismatched})

# ---- shapes_compact.xlsx, shapes_spread.xlsx: the same cells written tightly, in the shapes
# that the reader takes whole, and spread over lines, which it reads token by token.
wb = openpyxl.Workbook()
ws = wb.active
ws["A1"] = datetime.date(2024, 3, 5)  # the style of index 1 shows a date
shapes_base = path("shapes_base.tmp.xlsx")
wb.save(shapes_base)
shapes_shared = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="2" uniqueCount="2">
<si><t>甲</t></si><si><t>乙 </t></si></sst>"""
# Each cell: its attributes and the elements inside it (None: a tag that closes itself).
shape_rows = [
    [('r="A1"', ["<v>12</v>"]), ('r="B1"', ["<v>0.51</v>"]), ('r="C1"', ["<v>-3.25</v>"]),
     ('r="D1"', ["<v>0.30000000000000004</v>"]), ('r="E1"', ["<v>1E-3</v>"]), ('r="F1"', ["<v> 42 </v>"]),
     ('r="G1" s="1"', ["<v>45356.5</v>"]), ('r="H1" t="n"', ["<v>7</v>"]), ('r="I1" t="s"', ["<v>1</v>"]),
     ('r="J1" t="s" s="0"', ["<v>0</v>"]), ('r="K1" s="0"', None), ('r="L1"', []), ('', ["<v>8</v>"])],
    [('r="A2" t="inlineStr"', ["<is>", "<t>钢管</t>", "</is>"]),
     ('r="B2" t="inlineStr"', ["<is>", '<t xml:space="preserve"> 两端 </t>', "</is>"]),
     ('r="C2" t="inlineStr"', ["<is>", "<t>a_x000D_b</t>", "</is>"]),
     ('r="D2" t="inlineStr"', ["<is>", "<t>&amp;&#38050;</t>", "</is>"]),
     ('r="E2" t="inlineStr"', ["<is>", "<t></t>", "</is>"]),
     ('r="F2" t="inlineStr"', ["<v>内联值</v>"]),
     ('t="inlineStr" r="G2"', ["<is>", "<r>", "<t>甲</t>", "</r>", "<r>", "<t>乙</t>", "</r>", "</is>"]),
     ("r='H2' t='inlineStr'", ["<is>", "<t>单引号</t>", "</is>"]),
     ('r="i2"', ["<v>9</v>"]), ('r="J2" r="K2"', ["<v>10</v>"]), ('r="L2" t="n"', ["<is>", "<t>x</t>", "</is>"])],
    [('r="A3" t="str"', ["<f>A1&amp;B1</f>", "<v>ab</v>"]), ('r="B3" t="str"', ["<v>ab</v>"]),
     ('r="C3" t="str"', ["<v></v>"]), ('r="D3" t="b"', ["<v>0</v>"]), ('r="E3" t="e"', ["<v>#N/A</v>"]),
     ('r="F3" t="d"', ["<v>2024-03-05T13:04:05Z</v>"]), ('r="G3"', ["<v><![CDATA[5]]></v>"])],
]


def shapes_sheet(spread):
    out = []
    for number, cells in enumerate(shape_rows, start=1):
        parts = []
        for attributes, inside in cells:
            start = "<c\n " + attributes if spread else "<c " + attributes if attributes else "<c"
            if inside is None:
                parts.append(start + "/>")
            elif spread:
                parts.append(start + ">\n   " + "\n   ".join(inside) + "\n  </c>")
            else:
                parts.append(start + ">" + "".join(inside) + "</c>")
        glue = "\n  " if spread else ""
        out.append('<row r="%d">%s%s%s</row>' % (number, glue, glue.join(parts), glue))
    return ('<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="http://schemas.openxmlformats.org/'
            'spreadsheetml/2006/main"><sheetData>%s</sheetData></worksheet>' % "\n".join(out)).encode("utf-8")


for name, spread in (("shapes_compact.xlsx", False), ("shapes_spread.xlsx", True)):
    with_shared_strings(shapes_base, path(name), shapes_sheet(spread), shapes_shared.encode("utf-8"))
# Cells that the reader refuses, one per file, in both ways of writing.
shape_rows = [[('r="A1"', ["<v>1</v>"]), ('r="B0"', ["<v>2</v>"])]]
for spread in (False, True):
    rewrite(shapes_base, path("bad_ref_%s.xlsx" % ("spread" if spread else "compact")),
            {"xl/worksheets/sheet1.xml": shapes_sheet(spread)})
shape_rows = [[('r="A1"', ["<v>1</v>"]), ('r="B1"', ["<v>1,5</v>"])]]
for spread in (False, True):
    rewrite(shapes_base, path("bad_number_%s.xlsx" % ("spread" if spread else "compact")),
            {"xl/worksheets/sheet1.xml": shapes_sheet(spread)})
shape_rows = [[('r="A1" t="s"', ["<v>2</v>"])]]
for spread in (False, True):
    with_shared_strings(shapes_base, path("bad_shared_%s.xlsx" % ("spread" if spread else "compact")),
                        shapes_sheet(spread), shapes_shared.encode("utf-8"))
shape_rows = [[('r="A1"', ["<v>1</v>"]), ('r="B1"', ["<v></v>"])]]  # an empty value without a formula
for spread in (False, True):
    rewrite(shapes_base, path("bad_empty_%s.xlsx" % ("spread" if spread else "compact")),
            {"xl/worksheets/sheet1.xml": shapes_sheet(spread)})
os.remove(shapes_base)

# ---- zip64: the same 2-row list with every entry in zip64 form, as `zip -fz` writes it: both
# sizes 0xFFFFFFFF in the headers, the real ones in the zip64 extra field; deflated and stored.
# Then the deflated one with a wrong CRC, and with a stated size larger than the real one. The
# lies (crc_of, size_of, packed_of) are told of the parts named in `lying`, of every part when
# it is None.
def zip64_copy(src, dst, method, crc_of=zlib.crc32, size_of=len, packed_of=len, lying=None):
    out, central = bytearray(), bytearray()
    with zipfile.ZipFile(src) as zin:
        items = [(i.filename, zin.read(i.filename)) for i in zin.infolist()]
    for name, data in items:
        if method == zipfile.ZIP_DEFLATED:
            packer = zlib.compressobj(6, zlib.DEFLATED, -15)
            packed = packer.compress(data) + packer.flush()
        else:
            packed = data
        raw_name = name.encode()
        lies = lying is None or name in lying
        extra = struct.pack("<HHQQ", 1, 16, (size_of if lies else len)(data), (packed_of if lies else len)(packed))
        crc = (crc_of if lies else zlib.crc32)(data)
        fields = struct.pack("<HHHHHIII", 45, 0, method, 0, 0x21, crc, 0xFFFFFFFF, 0xFFFFFFFF)
        offset = len(out)
        out += b"PK\x03\x04" + fields + struct.pack("<HH", len(raw_name), len(extra)) + raw_name + extra + packed
        central += (b"PK\x01\x02" + struct.pack("<H", 45) + fields
                    + struct.pack("<HHHHHII", len(raw_name), len(extra), 0, 0, 0, 0, offset) + raw_name + extra)
    end = struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, len(items), len(items), len(central), len(out), 0)
    with open(dst, "wb") as f:
        f.write(bytes(out + central + end))


wb = openpyxl.Workbook()
ws = wb.active
ws.append(["货物或劳务名称", "单价"])
ws.append(["钢笔", 3])
zip64_base = path("zip64_base.tmp.xlsx")
wb.save(zip64_base)
zip64_copy(zip64_base, path("zip64.xlsx"), zipfile.ZIP_DEFLATED)
zip64_copy(zip64_base, path("zip64_stored.xlsx"), zipfile.ZIP_STORED)
zip64_copy(zip64_base, path("zip64_bad_crc.xlsx"), zipfile.ZIP_DEFLATED, crc_of=lambda d: zlib.crc32(d) ^ 1)
zip64_copy(zip64_base, path("zip64_long_size.xlsx"), zipfile.ZIP_DEFLATED, size_of=lambda d: len(d) + 10)
# A part read whole (the workbook) and one read in pieces (the worksheet) stated at 200,000,000
# bytes, far beyond the file: deflated, its data ends short of that; stored, with its packed
# size stated so too, the file ends inside it.
for part, short in (("xl/workbook.xml", "workbook"), ("xl/worksheets/sheet1.xml", "sheet")):
    zip64_copy(zip64_base, path("zip64_huge_deflated_%s.xlsx" % short), zipfile.ZIP_DEFLATED,
               size_of=lambda d: 200_000_000, lying={part})
    zip64_copy(zip64_base, path("zip64_huge_stored_%s.xlsx" % short), zipfile.ZIP_STORED,
               size_of=lambda d: 200_000_000, packed_of=lambda p: 200_000_000, lying={part})
# The other zip64 forms that writers use (zip64_forms.py): sizes, offset and disk in the central
# zip64 field in several combinations, local zip64 fields, data descriptors of each form, zip64
# end records; and damaged ones. Then python's own form: every entry written with force_zip64
# (the sizes in a zip64 field of the local header, the central directory plain).
for form in zip64_forms.FORMS:
    zip64_forms.write_named(zip64_base, form, path("zip64_%s.xlsx" % form))
for damage in zip64_forms.DAMAGED:
    zip64_forms.write_named(zip64_base, damage, path("zip64_damaged_%s.xlsx" % damage))
with zipfile.ZipFile(zip64_base) as zin, zipfile.ZipFile(path("zip64_python.xlsx"), "w", zipfile.ZIP_DEFLATED) as zout:
    for item in zin.infolist():
        with zout.open(item.filename, "w", force_zip64=True) as f:
            f.write(zin.read(item.filename))
os.remove(zip64_base)

# ---- legacy.xls (xlwt)
book = xlwt.Workbook(encoding="utf-8")
sh = book.add_sheet("清单")
sh.write(0, 0, "货物或劳务名称")
sh.write(0, 1, "数量")
sh.write(1, 0, "钢管 ")
sh.write(1, 1, 3)
sh.write(1, 2, 2.5)
sh.write(1, 3, 1e16)
sh.write(1, 4, 0.0001)
sh.write(2, 0, datetime.datetime(2024, 3, 5, 13, 4, 5), xlwt.easyxf(num_format_str="yyyy-mm-dd hh:mm:ss"))
sh.write(2, 1, datetime.date(2024, 3, 5), xlwt.easyxf(num_format_str="yyyy-mm-dd"))
sh.write(2, 2, 123456789012345678)
sh.write(11, 6, None, xlwt.easyxf("pattern: pattern solid;"))  # style only: used range to G12
sh2 = book.add_sheet("第二页")
sh2.write(0, 0, "second")
book.save(path("legacy.xls"))

# ---- bad files
with open(path("text.xlsx"), "w") as f:
    f.write("货物或劳务名称,数量\n")
open(path("empty.xlsx"), "wb").close()
with open(path("corrupt.xlsx"), "wb") as f:
    f.write(b"PK\x03\x04" + os.urandom(2000))
with open(path("corrupt.xls"), "wb") as f:
    f.write(bytes([0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1]) + bytes(1000))
with zipfile.ZipFile(path("plain.zip"), "w") as z:
    z.writestr("readme.txt", "not a workbook")

with zipfile.ZipFile(base) as z:
    whole = z.read("xl/worksheets/sheet1.xml")
rewrite(base, path("truncated.xlsx"), {"xl/worksheets/sheet1.xml": whole[: len(whole) // 2]})

dtd = b"""<?xml version="1.0"?>
<!DOCTYPE lol [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">]>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>
<row r="1"><c r="A1" t="inlineStr"><is><t>&b;</t></is></c></row></sheetData></worksheet>"""
rewrite(base, path("dtd.xlsx"), {"xl/worksheets/sheet1.xml": dtd})

# A sheet part that inflates past the size limit (about 300 MB of blanks, under 1 MB packed).
with zipfile.ZipFile(base) as zin, zipfile.ZipFile(path("bomb.xlsx"), "w", zipfile.ZIP_DEFLATED) as zout:
    for item in zin.infolist():
        if item.filename == "xl/worksheets/sheet1.xml":
            with zout.open(item.filename, "w", force_zip64=True) as f:
                f.write(b'<?xml version="1.0"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">')
                chunk = b" " * (1 << 20)
                for _ in range(300):
                    f.write(chunk)
                f.write(b"<sheetData/></worksheet>")
        else:
            zout.writestr(item.filename, zin.read(item.filename))

# Texts and CDATA sections of some MB, longer than the reader's window, with references and
# "]]" all along, so that the window's seams fall inside them.
long_sheet = ('<?xml version="1.0"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
              '<sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>' + "&amp;" * 700000 + "&#x4E2D;" * 300000 +
              '</t></is></c><c r="B1" t="s"><v>0</v></c></row><row r="2"><c r="A2" t="str"><v><![CDATA[' +
              "x]]y]" * 500000 + ']]></v></c><c r="B2" t="inlineStr"><is><t>ab<![CDATA[<&>]]>cd</t></is></c></row>'
              '</sheetData></worksheet>')
long_shared = ('<?xml version="1.0"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
               "<si><t>" + "&lt;" * 600000 + "z" + "</t></si></sst>")
with_shared_strings(base, path("long_texts.xlsx"), long_sheet.encode(), long_shared.encode())

# 7,000 different texts of 32,767 characters (the longest a cell holds) in the shared strings,
# each used once: a file of about 350 KB whose texts take more memory than a workbook may.
with zipfile.ZipFile(base) as zin, zipfile.ZipFile(path("hostile_texts.xlsx"), "w", zipfile.ZIP_DEFLATED) as zout:
    for item in zin.infolist():
        data = zin.read(item.filename)
        if item.filename == "xl/_rels/workbook.xml.rels":
            data = data.replace(b"</Relationships>", b'<Relationship Id="rIdS" Type="http://schemas.openxmlformats.org/'
                                b'officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>'
                                b"</Relationships>")
        elif item.filename == "xl/worksheets/sheet1.xml":
            data = (b'<?xml version="1.0"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
                    b"<sheetData>" + b"".join(b'<row r="%d"><c r="A%d" t="s"><v>%d</v></c></row>' % (i + 1, i + 1, i)
                                              for i in range(7000)) + b"</sheetData></worksheet>")
        zout.writestr(item, data)
    with zout.open("xl/sharedStrings.xml", "w") as f:
        f.write(b'<?xml version="1.0"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">')
        for i in range(7000):
            f.write(b"<si><t>%07d" % i + b"x" * 32760 + b"</t></si>")
        f.write(b"</sst>")

# ---- the worksheet and its shared strings, each with what may be wrong with it: whichever
# comes first in reading order decides the message.
SHEET_HEAD = b'<?xml version="1.0"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>'
SHEET_TAIL = b"</sheetData></worksheet>"
SST_HEAD = b'<?xml version="1.0"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'


def shared_cell(ref, index):
    return b'<c r="%s" t="s"><v>%d</v></c>' % (ref.encode(), index)


def sst(texts):
    return SST_HEAD + b"".join(b"<si><t>%s</t></si>" % t for t in texts) + b"</sst>"


broken_row = b'<row r="3"><c r="A3"><v>1</v></row>'
# Enough shared strings (some 90 KB) to be read beside the small worksheet, which is read long
# before them.
texts = [b"s%d-" % i + b"x" * 100 for i in range(800)]
many = sst(texts)
for name, sheet, shared in (
        ("both_broken", SHEET_HEAD + broken_row + SHEET_TAIL, many.replace(b"</sst>", b"<si><t>a</si></sst>")),
        ("bad_index_then_broken",
         SHEET_HEAD + b'<row r="1">' + shared_cell("A1", 800) + b"</row>" + broken_row + SHEET_TAIL, many),
        ("broken_then_bad_index",
         SHEET_HEAD + broken_row + b'<row r="4">' + shared_cell("A4", 800) + b"</row>" + SHEET_TAIL, many),
        ("last_shared_string", SHEET_HEAD + b'<row r="1">' + shared_cell("A1", 799) + b"</row>" + SHEET_TAIL, many),
        ("past_the_shared_strings", SHEET_HEAD + b'<row r="1">' + shared_cell("A1", 799) + shared_cell("B1", 800)
         + b"</row>" + SHEET_TAIL, many)):
    with_shared_strings(base, path(name + ".xlsx"), sheet, shared)


# Texts that the worksheet and the shared strings keep together: 10 shared strings and `count`
# inline texts in column A, each of 1,048,576 characters (2 MiB kept), in a file of some 100 KB;
# `tail` ends the sheet data. The bound of such a file is 140 MiB and 24 bytes for each of its bytes.
def long_texts(name, count, tail=b""):
    rels, types = shared_strings_wiring(base)
    text = b"b" * (1048576 - 3)
    with zipfile.ZipFile(base) as zin, zipfile.ZipFile(path(name + ".xlsx"), "w", zipfile.ZIP_DEFLATED) as zout:
        for item in zin.infolist():
            if item.filename == "xl/_rels/workbook.xml.rels":
                zout.writestr(item.filename, rels)
            elif item.filename == "[Content_Types].xml":
                zout.writestr(item.filename, types)
            elif item.filename != "xl/worksheets/sheet1.xml":
                zout.writestr(item.filename, zin.read(item.filename))
        with zout.open("xl/sharedStrings.xml", "w") as f:
            f.write(SST_HEAD)
            for i in range(10):
                f.write(b"<si><t>%03d" % i + text + b"</t></si>")
            f.write(b"</sst>")
        with zout.open("xl/worksheets/sheet1.xml", "w") as f:
            f.write(SHEET_HEAD)
            for r in range(1, count + 1):
                f.write(b'<row r="%d"><c r="A%d" t="inlineStr"><is><t>%03d' % (r, r, r) + text + b"</t></is></c></row>")
            f.write(tail + SHEET_TAIL)


long_texts("hostile_within_the_bound", 55)   # 20 + 110 MiB
long_texts("hostile_beyond_the_bound", 65)   # 20 + 130 MiB
long_texts("hostile_beyond_the_bound_then_broken", 65, b'<row r="99"><c r="A99"><v>1</v></row>')

# A sheet part whose zip headers claim 200 bytes: the reader must not take a cut sheet for a
# whole one.
rows = "".join('<row r="%d"><c r="A%d"><v>%d</v></c></row>' % (i, i, i) for i in range(1, 20001))
real = ('<?xml version="1.0"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
        "<sheetData>%s</sheetData></worksheet>" % rows).encode()
rewrite(base, path("lying_size.xlsx"), {"xl/worksheets/sheet1.xml": real})
data = bytearray(open(path("lying_size.xlsx"), "rb").read())
name = b"xl/worksheets/sheet1.xml"
for sig, off in ((b"PK\x03\x04", 22), (b"PK\x01\x02", 24)):
    pos = 0
    while True:
        pos = data.find(sig, pos)
        if pos < 0:
            break
        name_at = pos + (30 if sig == b"PK\x03\x04" else 46)
        if data[name_at:name_at + len(name)] == name:
            data[pos + off:pos + off + 4] = (200).to_bytes(4, "little")
        pos += 4
open(path("lying_size.xlsx"), "wb").write(bytes(data))
os.remove(base)
