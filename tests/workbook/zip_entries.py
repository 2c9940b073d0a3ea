"""Prints, as JSON, the entries of the zip archive given as first argument, in their order: name,
CRC, method, sizes, date, attributes, flags, comment, and a hash of the raw compressed bytes;
and the text of every part named in the further arguments. Run with /usr/bin/python3.
raw_entries() is also used by zip64_forms.py."""
import hashlib
import json
import struct
import sys
import zipfile


def raw_entries(path):
    """(ZipInfo, raw compressed bytes) of every entry of the zip archive at `path`, in order."""
    out = []
    with zipfile.ZipFile(path) as z, open(path, "rb") as f:
        for info in z.infolist():
            f.seek(info.header_offset)
            header = f.read(30)
            name_len, extra_len = struct.unpack("<HH", header[26:30])
            f.seek(info.header_offset + 30 + name_len + extra_len)
            out.append((info, f.read(info.compress_size)))
    return out


if __name__ == "__main__":
    path = sys.argv[1]
    entries = [{"name": i.filename, "crc": i.CRC, "method": i.compress_type, "csize": i.compress_size,
                "size": i.file_size, "date": list(i.date_time), "attr": i.external_attr,
                "flags": i.flag_bits & ~0x8, "comment": i.comment.decode("latin-1"),
                "raw": hashlib.sha1(raw).hexdigest()} for i, raw in raw_entries(path)]
    with zipfile.ZipFile(path) as z:
        parts = {name: z.read(name).decode("utf-8") for name in sys.argv[2:]}
        comment = z.comment.decode("latin-1")
    json.dump({"entries": entries, "parts": parts, "comment": comment}, sys.stdout, ensure_ascii=False)
