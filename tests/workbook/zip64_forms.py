"""Rewrites a zip archive (a workbook) into the zip64 forms that writers use, and into damaged
zip64 forms, keeping every entry's compressed bytes. Used by make_fixtures.py; run alone:

    zip64_forms.py <source.xlsx> <form> <target.xlsx>

A form names where each entry's sizes and local header offset stand:
- `central`: the fields of the central directory that are 0xFFFFFFFF (0xFFFF for the disk) and
  stand in its zip64 extra field instead, in the order uncompressed size, compressed size, offset,
  disk (the extra holds only those);
- `local`: "plain" (the sizes in the local header), "zip64" (0xFFFFFFFF there and both sizes in a
  zip64 extra field of the local header, as python's zipfile writes with force_zip64);
- `descriptor`: None, or the data descriptor after the data (the local header then has CRC and
  sizes 0): "zip64" (signature, 8-byte sizes; the local header has a zip64 extra of zeros),
  "signed" (signature, 4-byte sizes), "bare" (4-byte sizes without the signature);
- `end64`: a zip64 end-of-central-directory record and its locator before the end record, whose
  counts and directory offset are then 0xFFFF and 0xFFFFFFFF.
The damaged forms change one thing of a sound form: see DAMAGED.
Run with /usr/bin/python3.
"""
import struct
import sys

from zip_entries import raw_entries

U32 = 0xFFFFFFFF
U16 = 0xFFFF

# name -> (central fields in the zip64 extra, local, descriptor, end64)
FORMS = {
    "offset": (("offset",), "plain", None, True),
    "sizes": (("size", "csize"), "plain", None, True),
    "size_only": (("size",), "plain", None, True),
    "csize_only": (("csize",), "plain", None, True),
    "all": (("size", "csize", "offset"), "plain", None, True),
    "all_disk": (("size", "csize", "offset", "disk"), "plain", None, True),
    "all_local64": (("size", "csize", "offset"), "zip64", None, True),
    "offset_local64": (("offset",), "zip64", None, False),
    "descriptor64": (("size", "csize", "offset"), "plain", "zip64", True),
    "descriptor_signed": (("offset",), "plain", "signed", True),
    "descriptor_bare": (("size", "csize"), "plain", "bare", True),
}

# Damaged forms: name -> (the sound form it changes, what is wrong).
DAMAGED = {
    "short_extra": ("all", "the central zip64 extra holds two of the three fields it must hold"),
    "offset_beyond": ("all", "the offset in the central zip64 extra lies beyond the end of the file"),
    "offset_wrong": ("all", "the offset in the central zip64 extra points one byte past the local header"),
    "local_size_differs": ("all", "the local header's uncompressed size differs from the central one"),
    "local64_size_differs": ("all_local64", "the local zip64 extra's compressed size differs from the central one"),
    "end64_offset": ("all", "the zip64 end record puts the central directory one byte later than it is"),
}


def write_form(src, dst, central_wide, local, descriptor, end64, damage=None):
    """Writes the entries of `src` to `dst` in the given form (see the module's text)."""
    body, directory = bytearray(), bytearray()
    entries = raw_entries(src)
    for info, raw in entries:
        name = info.filename.encode("utf-8")
        flag = 0x800 | (8 if descriptor else 0)
        crc, csize, size = info.CRC, len(raw), info.file_size
        offset = len(body)
        version = 45

        # The local header.
        if descriptor:
            l_crc, l_csize, l_size = 0, 0, 0
        else:
            l_crc, l_csize, l_size = crc, csize, size
        if damage == "local_size_differs":
            l_size += 1
        local_extra = b""
        if local == "zip64" or descriptor == "zip64":
            both = (0, 0) if descriptor else (l_size, l_csize + (1 if damage == "local64_size_differs" else 0))
            local_extra = struct.pack("<HHQQ", 1, 16, *both)
            l_csize, l_size = U32, U32
        body += struct.pack("<IHHHHHIIIHH", 0x04034B50, version, flag, info.compress_type, 0, 0x21, l_crc, l_csize,
                            l_size, len(name), len(local_extra)) + name + local_extra + raw
        if descriptor == "zip64":
            body += struct.pack("<IIQQ", 0x08074B50, crc, csize, size)
        elif descriptor == "signed":
            body += struct.pack("<IIII", 0x08074B50, crc, csize, size)
        elif descriptor == "bare":
            body += struct.pack("<III", crc, csize, size)

        # The central directory's record.
        fields = {"size": size, "csize": csize, "offset": offset, "disk": 0}
        wide = [(k, fields[k]) for k in ("size", "csize", "offset", "disk") if k in central_wide]
        if damage == "offset_beyond":
            wide = [(k, (1 << 40) if k == "offset" else v) for k, v in wide]
        if damage == "offset_wrong":
            wide = [(k, v + 1 if k == "offset" else v) for k, v in wide]
        if damage == "short_extra":
            wide = wide[:-1]
        data = b"".join(struct.pack("<I" if k == "disk" else "<Q", v) for k, v in wide)
        extra = struct.pack("<HH", 1, len(data)) + data if wide else b""
        c_size = U32 if "size" in central_wide else size
        c_csize = U32 if "csize" in central_wide else csize
        c_offset = U32 if "offset" in central_wide else offset
        c_disk = U16 if "disk" in central_wide else 0
        directory += struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, version, version, flag, info.compress_type, 0,
                                 0x21, crc, c_csize, c_size, len(name), len(extra), 0, c_disk, 0,
                                 info.external_attr, c_offset) + name + extra

    count = len(entries)
    out = bytes(body) + bytes(directory)
    dir_at, dir_size = len(body), len(directory)
    if end64:
        end64_at = len(out)
        out += struct.pack("<IQHHIIQQQQ", 0x06064B50, 44, 45, 45, 0, 0, count, count, dir_size,
                           dir_at + (1 if damage == "end64_offset" else 0))
        out += struct.pack("<IIQI", 0x07064B50, 0, end64_at, 1)
        out += struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, U16, U16, U32, U32, 0)
    else:
        out += struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, count, count, dir_size, dir_at, 0)
    with open(dst, "wb") as f:
        f.write(out)


def write_named(src, form, dst):
    """Writes `src` to `dst` in the sound or damaged form of that name."""
    if form in FORMS:
        write_form(src, dst, *FORMS[form])
    else:
        write_form(src, dst, *FORMS[DAMAGED[form][0]], damage=form)


if __name__ == "__main__":
    write_named(sys.argv[1], sys.argv[2], sys.argv[3])
