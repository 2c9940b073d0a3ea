"""Writes the hand-made legacy xls fixtures of tst_workbook_read into the folder given as argument.

Run with /usr/bin/python3. No Debian tool writes cached formula results, split shared strings,
rich or phonetic runs, MULRK or damaged sector chains into an xls file, so the workbooks are put
together here record by record in a compound file of our own making (the layout of both is
public). Two long-text files come from xlwt as they are.
"""
import os
import struct
import sys

import xlwt

SECTOR = 512
MINI = 64
END, FREE, FATSECT, NOSTREAM = 0xFFFFFFFE, 0xFFFFFFFF, 0xFFFFFFFD, 0xFFFFFFFF


# ---- Compound file

def utf16name(name):
    raw = name.encode("utf-16-le") + b"\0\0"
    return raw.ljust(64, b"\0"), len(raw)


def dir_entry(name, kind, start=END, size=0, child=NOSTREAM, left=NOSTREAM, right=NOSTREAM):
    raw, length = utf16name(name)
    return (raw + struct.pack("<HBBIII", length, kind, 1, left, right, child) + bytes(16) + bytes(4)
            + bytes(16) + struct.pack("<IQ", start, size))


def compound(stream, name="Workbook", damage=None):
    """A version 3 compound file holding the one stream; a stream under 4096 bytes goes into the
    mini stream. damage: "loop" (the stream's chain turns back to its start), "short" (it ends a
    sector early), "mini-loop" (the same in the mini stream's table)."""
    sectors = []  # contents of sectors 0..n-1
    fat = {}

    def chain(data, size):
        first = len(sectors)
        count = max(1, (len(data) + size - 1) // size)
        for i in range(count):
            sectors.append(data[i * size:(i + 1) * size].ljust(size, b"\0"))
            fat[first + i] = first + i + 1 if i + 1 < count else END
        return first, count

    mini = len(stream) < 4096
    if mini:
        count = max(1, (len(stream) + MINI - 1) // MINI)
        minifat = [i + 1 if i + 1 < count else END for i in range(count)]
        if damage == "mini-loop":
            minifat[count - 1] = 0
        minifat += [FREE] * (-len(minifat) % (SECTOR // 4))
        ministream = stream.ljust(count * MINI, b"\0")
        mf_start, _ = chain(struct.pack("<%dI" % len(minifat), *minifat), SECTOR)
        ms_start, _ = chain(ministream, SECTOR)
        root = dir_entry("Root Entry", 5, ms_start, len(ministream), child=1)
        entry = dir_entry(name, 2, 0, len(stream))
    else:
        mf_start = END
        s_start, s_count = chain(stream, SECTOR)
        if damage == "loop":
            fat[s_start + s_count - 1] = s_start
        if damage == "short":
            fat[s_start + s_count - 2] = END
        root = dir_entry("Root Entry", 5, child=1)
        entry = dir_entry(name, 2, s_start, len(stream))
    d_start, _ = chain((root + entry).ljust(SECTOR, b"\0"), SECTOR)
    # Sector table sectors at the end; they mark themselves.
    nfat = 1
    while nfat * (SECTOR // 4) < len(sectors) + nfat:
        nfat += 1
    fat_ids = list(range(len(sectors), len(sectors) + nfat))
    for i in fat_ids:
        fat[i] = FATSECT
    table = [fat.get(i, FREE) for i in range(nfat * (SECTOR // 4))]
    for k in range(nfat):
        sectors.append(struct.pack("<128I", *table[k * 128:(k + 1) * 128]))
    difat = fat_ids + [FREE] * (109 - nfat)
    header = (bytes([0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1]) + bytes(16)
              + struct.pack("<HHHHH", 0x3E, 3, 0xFFFE, 9, 6) + bytes(6)
              + struct.pack("<IIIIIIIII", 0, nfat, d_start, 0, 4096, mf_start, 1 if mini else 0, END, 0)
              + struct.pack("<109I", *difat))
    assert len(header) == 512
    return header + b"".join(sectors)


# ---- BIFF8 records

def rec(kind, data=b""):
    return struct.pack("<HH", kind, len(data)) + data


def wide(text):
    return any(ord(c) > 255 for c in text)


def chars(text, is_wide):
    return text.encode("utf-16-le") if is_wide else text.encode("latin-1")


def units(text):
    return len(text.encode("utf-16-le")) // 2


def ustr(text, count_byte=False, runs=0, phonetic=b""):
    w = wide(text)
    flags = (1 if w else 0) | (0x08 if runs else 0) | (0x04 if phonetic else 0)
    out = struct.pack("<B" if count_byte else "<H", units(text)) + bytes([flags])
    if runs:
        out += struct.pack("<H", runs)
    if phonetic:
        out += struct.pack("<I", len(phonetic))
    out += chars(text, w) + bytes(4 * runs) + phonetic
    return out


def continued(kind, head, items, limit):
    """A record of kind and its CONTINUE records, no part over limit bytes. items: ("fixed",
    bytes) never split; ("raw", bytes) split anywhere; ("text", str, wide) split between
    characters, each continuation starting with a byte that gives the width of the rest."""
    parts = [bytearray(head)]

    def room():
        return limit - len(parts[-1])

    for item in items:
        if item[0] == "fixed":
            if room() < len(item[1]):
                parts.append(bytearray())
            parts[-1] += item[1]
        elif item[0] == "raw":
            data = item[1]
            while data:
                if room() == 0:
                    parts.append(bytearray())
                take = data[:room()]
                parts[-1] += take
                data = data[len(take):]
        else:
            text, w = item[1], item[2]
            while text:
                size = 2 if w else 1
                n = min(len(text), room() // size)
                if n == 0:
                    parts.append(bytearray())
                    w = wide(text)
                    parts[-1].append(1 if w else 0)
                    continue
                parts[-1] += chars(text[:n], w)
                text = text[n:]
    return b"".join(rec(kind if i == 0 else 0x003C, bytes(p)) for i, p in enumerate(parts))


def string_items(text, runs=0, phonetic=b""):
    """A text as the items of continued(): its header, characters, runs and phonetic data."""
    w = wide(text)
    flags = (1 if w else 0) | (0x08 if runs else 0) | (0x04 if phonetic else 0)
    head = struct.pack("<HB", units(text), flags)
    if runs:
        head += struct.pack("<H", runs)
    if phonetic:
        head += struct.pack("<I", len(phonetic))
    return [("fixed", head), ("text", text, w), ("raw", bytes(4 * runs) + phonetic)]


def sst(strings, limit=8224):
    """strings: texts, or (text, runs, phonetic bytes)."""
    items = []
    for s in strings:
        items += string_items(*(s if isinstance(s, tuple) else (s,)))
    return continued(0x00FC, struct.pack("<II", len(strings), len(strings)), items, limit)


def bof(kind):
    return rec(0x0809, struct.pack("<HHHHII", 0x0600, kind, 0x0DBB, 0x07CC, 0, 0x06))


def xf(fmt):
    return rec(0x00E0, struct.pack("<HH", 0, fmt) + bytes(16))


def cell(kind, r, c, xfi, data=b""):
    return rec(kind, struct.pack("<HHH", r, c, xfi) + data)


def number(r, c, v, xfi=0):
    return cell(0x0203, r, c, xfi, struct.pack("<d", v))


def rk_int(v):
    return ((v << 2) | 2) & 0xFFFFFFFF


def formula(r, c, result, xfi=0, shared=False):
    """result: a number, or ("text"|"bool"|"error"|"empty", value)."""
    if isinstance(result, tuple):
        kind = {"text": 0, "bool": 1, "error": 2, "empty": 3}[result[0]]
        value = bytes([kind, 0, result[1] if kind in (1, 2) else 0, 0, 0, 0, 0xFF, 0xFF])
    else:
        value = struct.pack("<d", result)
    tokens = b"\x1e\x01\x00"  # the formula =1 (its text is never read)
    return cell(0x0006, r, c, xfi, value + struct.pack("<HIH", 0x08 if shared else 0, 0, len(tokens)) + tokens)


def string_rec(text, limit=8224):
    return continued(0x0207, b"", string_items(text), limit)


def workbook(sheets, strings=(), date1904=False, password=False, formats=(), xfs=(0,), version=0x0600,
             sst_limit=8224, codepage=936):
    """sheets: (name, kind, hidden, body records) with kind 0 a worksheet, 2 a chart."""
    head = [bof(0x0005)]
    if version != 0x0600:
        head = [rec(0x0809, struct.pack("<HHHH", version, 0x0005, 0, 0))]
    if version == 0x0500:
        return biff5_workbook(sheets, codepage)
    if password:
        head.append(rec(0x002F, struct.pack("<HHH", 1, 1, 1) + bytes(48)))
    head.append(rec(0x0042, struct.pack("<H", 1200)))
    head.append(rec(0x0022, struct.pack("<H", 1 if date1904 else 0)))
    for fid, code in formats:
        head.append(rec(0x041E, struct.pack("<H", fid) + ustr(code)))
    for f in xfs:
        head.append(xf(f))
    tail = [sst(strings, sst_limit)] if strings else []
    tail.append(rec(0x000A))
    bodies = [bof(0x0010 if kind == 0 else 0x0020) + b"".join(body) + rec(0x000A)
              for _, kind, _, body in sheets]
    sheet_recs_len = sum(len(rec(0x0085, struct.pack("<IBB", 0, 0, 0) + ustr(n, count_byte=True)))
                         for n, _, _, _ in sheets)
    offset = len(b"".join(head)) + sheet_recs_len + len(b"".join(tail))
    bound = []
    for (name, kind, hidden, _), body in zip(sheets, bodies):
        bound.append(rec(0x0085, struct.pack("<IBB", offset, 1 if hidden else 0, kind) + ustr(name, count_byte=True)))
        offset += len(body)
    return b"".join(head) + b"".join(bound) + b"".join(tail) + b"".join(bodies)


def biff5_workbook(sheets, codepage=936):
    """An Excel 5/95 workbook in code page 936 (or 950): texts are bytes with a byte or word count.
    Sheet bodies are lists of records or, for texts, ("label"|"formula-text", row, col, text)."""
    def b(text):
        return text.encode({936: "gbk", 950: "big5"}[codepage])

    head = [rec(0x0809, struct.pack("<HHHH", 0x0500, 0x0005, 0, 0)), rec(0x0042, struct.pack("<H", codepage)),
            rec(0x041E, struct.pack("<HB", 164, len(b("yyyy年m月d日"))) + b("yyyy年m月d日"))]
    head += [rec(0x00E0, struct.pack("<HH", 0, f) + bytes(12)) for f in (0, 164)]
    bodies = []
    for _, _, _, body in sheets:
        out = [rec(0x0809, struct.pack("<HHHH", 0x0500, 0x0010, 0, 0))]
        for item in body:
            if isinstance(item, tuple) and item[0] == "label":
                out.append(cell(0x0204, item[1], item[2], 0, struct.pack("<H", len(b(item[3]))) + b(item[3])))
            elif isinstance(item, tuple):
                out.append(formula(item[1], item[2], ("text", 0)))
                out.append(rec(0x0207, struct.pack("<H", len(b(item[3]))) + b(item[3])))
            else:
                out.append(item)
        bodies.append(b"".join(out) + rec(0x000A))
    bound_len = sum(4 + 7 + len(b(n)) for n, _, _, _ in sheets)
    offset = len(b"".join(head)) + bound_len + 4
    bound = []
    for (name, kind, hidden, _), body in zip(sheets, bodies):
        bound.append(rec(0x0085, struct.pack("<IBBB", offset, 1 if hidden else 0, kind, len(b(name))) + b(name)))
        offset += len(body)
    return b"".join(head) + b"".join(bound) + rec(0x000A) + b"".join(bodies)


LONG = "".join(chr(0x4E00 + (i * 7) % 20000) for i in range(20000))  # 20,000 CJK characters
SPLIT = "钢管" + "M" * 300  # wide at first, narrow after the split


def main(out):
    os.makedirs(out, exist_ok=True)

    def save(name, data):
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)

    # Cell formats: 0 general, 1 a built-in date, 2 our own date format, 3 "0.00", 4 our own
    # number format that is no date.
    formats = [(164, 'yyyy"年"m"月"d"日"'), (165, "0.00_ ")]
    xfs = [0, 14, 164, 2, 165]
    strings = [SPLIT, ("红色粗体", 2, b""), ("東京", 0, b"\x01\x00" + bytes(16)), "plain", LONG]
    sheet = [
        rec(0x0200, struct.pack("<IIHHH", 0, 1, 0, 1, 0)),  # a dimension that claims A1 only
        formula(0, 0, 3.5),
        formula(0, 1, ("text", 0)), string_rec("钢管"),
        formula(0, 2, ("bool", 1)),
        formula(0, 3, ("error", 0x07)),
        formula(0, 4, ("empty", 0)),
        formula(0, 5, 45356.5, xfi=1),
        formula(0, 6, ("text", 0), shared=True),
        rec(0x04BC, struct.pack("<HHBBH", 0, 0, 6, 6, 0) + b"\x03\x00\x1e\x02\x00"),  # shared formula
        string_rec("共享"),
        formula(0, 7, ("bool", 0)),
        formula(0, 8, ("error", 0x2A)),
        formula(0, 9, 12.5, xfi=4),
        cell(0x027E, 1, 0, 0, struct.pack("<I", rk_int(3))),
        cell(0x027E, 1, 1, 0, struct.pack("<I", (125 << 2) | 3)),  # 125 / 100
        cell(0x027E, 1, 2, 0, struct.pack("<I", 0x40040000)),  # the high half of 2.5
        rec(0x00BD, struct.pack("<HHHIHIHIH", 1, 3, 0, rk_int(-7), 1, rk_int(45356), 3, (1999 << 2) | 3, 5)),
        number(1, 6, 0.1),
        number(1, 7, 45356.25, xfi=2),
        number(1, 8, 1e16),
        cell(0x00FD, 2, 0, 0, struct.pack("<I", 0)),
        cell(0x00FD, 2, 1, 0, struct.pack("<I", 1)),
        cell(0x00FD, 2, 2, 0, struct.pack("<I", 2)),
        cell(0x0204, 2, 3, 0, ustr("直接文本 ")),
        cell(0x0205, 2, 4, 0, bytes([1, 0])),
        cell(0x0205, 2, 5, 0, bytes([0x17, 1])),
        cell(0x00FD, 3, 0, 0, struct.pack("<I", 4)),
        formula(3, 1, ("text", 0)), string_rec(LONG),
        # An embedded chart: its own substream, whose records are no cells of the sheet.
        bof(0x0020), number(50, 50, 1), rec(0x000A),
        cell(0x0201, 9, 7, 0),  # a blank cell with a style: the used range reaches H10
        number(1, 9, 99),  # out of row order
        number(2, 6, 1), number(2, 6, 2),  # the same cell twice: the later record holds
    ]
    save("formulas.xls", compound(workbook(
        [("图表", 2, False, []), ("公式", 0, False, sheet), ("隐藏", 0, True, [number(0, 0, 1)])],
        strings, formats=formats, xfs=xfs)))
    # The same shared strings split into many short parts: every string crosses a boundary.
    save("split.xls", compound(workbook([("清单", 0, False, [cell(0x00FD, 0, i, 0, struct.pack("<I", i))
                                                             for i in range(len(strings))])],
                                        strings, formats=formats, xfs=xfs, sst_limit=37)))

    # Small workbooks live in the mini stream.
    small = workbook([("小", 0, False, [formula(0, 0, ("text", 0)), string_rec("迷你"), number(0, 1, 2)])])
    assert len(small) < 4096
    save("mini.xls", compound(small))
    save("excel95.xls", compound(workbook([("清单", 0, False, [("label", 0, 0, "钢管"), number(0, 1, 2.5),
                                                                ("formula-text", 0, 2, "公式文本"),
                                                                number(1, 0, 45356, xfi=1)])],
                                          version=0x0500), name="Book"))
    save("excel95_big5.xls", compound(workbook([("清單", 0, False, [("label", 0, 0, "鋼管"),
                                                                    ("formula-text", 0, 1, "公式文字")])],
                                               version=0x0500, codepage=950), name="Book"))
    save("date1904.xls", compound(workbook([("日期", 0, False, [number(0, 0, 0, xfi=1), number(0, 1, 1.5, xfi=1)])],
                                           date1904=True, xfs=xfs)))

    # Numbers whose shortest text is long or odd: they must come through as the same doubles.
    numbers = [-0.0, 5e-324, 1.7976931348623157e308, 0.1 + 0.2, -2.5e-310, 1.0 / 3]
    save("numbers.xls", compound(workbook([("数", 0, False, [number(0, i, v) for i, v in enumerate(numbers)])])))

    # Refused files.
    big = workbook([("清单", 0, False, [number(r, 0, r) for r in range(400)])])
    assert len(big) >= 4096
    save("loop.xls", compound(big, damage="loop"))
    save("short.xls", compound(big, damage="short"))
    save("mini_loop.xls", compound(small, damage="mini-loop"))
    save("password.xls", compound(workbook([("清单", 0, False, [number(0, 0, 1)])], password=True)))
    save("no_string.xls", compound(workbook([("清单", 0, False, [formula(0, 0, 1.0), formula(0, 1, ("text", 0)),
                                                                 number(0, 2, 1)])])))
    save("wide_column.xls", compound(workbook([("清单", 0, False, [number(0, 0, 1), number(0, 300, 2)])])))
    save("biff4.xls", compound(workbook([("清单", 0, False, [])], version=0x0400)))

    # For the memory bound: one text of 32,767 characters in 15,000 cells (kept once, it costs
    # little; written out for every cell it would take 983 MB), and 2,000 different texts of
    # 100 characters.
    book = xlwt.Workbook(encoding="utf-8")
    sh = book.add_sheet("重复")
    for r in range(15000):
        sh.write(r, 0, "长" * 32767)
    book.save(os.path.join(out, "repeated_long.xls"))
    book = xlwt.Workbook(encoding="utf-8")
    sh = book.add_sheet("文本")
    for r in range(2000):
        sh.write(r, 0, "%05d" % r + "x" * 95)
    book.save(os.path.join(out, "distinct_texts.xls"))

    # Long texts as xlwt writes them: one narrow, one of CJK characters.
    for name, text in (("long_ascii.xls", ("abcdefghij" * 2000)), ("long_cjk.xls", LONG)):
        book = xlwt.Workbook(encoding="utf-8")
        sh = book.add_sheet("长文本")
        sh.write(0, 0, text)
        sh.write(0, 1, "后")
        sh.write(1, 0, text[:9000])
        book.save(os.path.join(out, name))


if __name__ == "__main__":
    main(sys.argv[1])
