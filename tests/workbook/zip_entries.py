"""Prints, as JSON, the entries of the zip archive given as first argument, in their order: name,
CRC, method, sizes, date, attributes, flags, comment, and a hash of the raw compressed bytes;
and the text of every part named in the further arguments. Run with /usr/bin/python3."""
import hashlib
import json
import struct
import sys
import zipfile

path = sys.argv[1]
entries = []
with zipfile.ZipFile(path) as z, open(path, "rb") as f:
    for i in z.infolist():
        f.seek(i.header_offset)
        header = f.read(30)
        name_len, extra_len = struct.unpack("<HH", header[26:30])
        f.seek(i.header_offset + 30 + name_len + extra_len)
        raw = f.read(i.compress_size)
        entries.append({"name": i.filename, "crc": i.CRC, "method": i.compress_type, "csize": i.compress_size,
                        "size": i.file_size, "date": list(i.date_time), "attr": i.external_attr,
                        "flags": i.flag_bits & ~0x8, "comment": i.comment.decode("latin-1"),
                        "raw": hashlib.sha1(raw).hexdigest()})
    parts = {name: z.read(name).decode("utf-8") for name in sys.argv[2:]}
json.dump({"entries": entries, "parts": parts, "comment": z.comment.decode("latin-1")}, sys.stdout,
          ensure_ascii=False)
