#!/usr/bin/python3
"""An independent reader of TCOFF object modules for the tests.

Written from the format tables alone (it shares no code with the writer):
it decodes every record of an object module, checks that the parts lie
where the offsets say and fill the file exactly, and prints them in a
fixed text form that the tests compare with their expected text.

Usage: tcoff_reader.py <object file>
Exit code 0 with the dump on standard output; 1 with a message on a
malformed file.
"""
import struct
import sys

MAGICS = {
    0x8000: "Z8", 0x8001: "Z8/DSP", 0x808C: "Z8/Z89C00", 0x8180: "Z180", 0x8188: "Z188",
    0x8380: "Z380", 0x8462: "Z89462", 0x8C00: "Z89C00", 0x8C25: "Z89C25", 0x8C50: "Z89C50",
    0x8CE0: "CEP", 0x8E00: "Z8+Plus",
}


class Malformed(Exception):
    pass


def need(cond, text):
    if not cond:
        raise Malformed(text)


class Reader:
    def __init__(self, data):
        self.data = data
        self.out = []
        self.covered = []  # (start, end, what) of every part read

    def take(self, offset, size, what):
        need(offset + size <= len(self.data), "%s at %d+%d runs past the end (%d)" % (what, offset, size, len(self.data)))
        self.covered.append((offset, offset + size, what))
        return self.data[offset:offset + size]

    def string_at(self, table, offset):
        need(4 <= offset < len(table), "string offset %d outside the table" % offset)
        end = table.index(b"\0", offset)
        return table[offset:end].decode("latin-1")

    def name(self, field, table):
        if field[:4] == b"\0\0\0\0":
            (offset,) = struct.unpack_from("<I", field, 4)
            return self.string_at(table, offset) + " @%d" % offset
        return field.rstrip(b"\0").decode("latin-1")

    def next_name(self, symoff, index, nsyms, table):
        """The name of symbol `index`, or None past the table."""
        if index >= nsyms or symoff + 18 * (index + 1) > len(self.data):
            return None
        return self.name(self.data[symoff + 18 * index:symoff + 18 * index + 8], table)

    def run(self):
        d = self.data
        magic, nsect, stamp, symoff, nsyms, opthdr, flags = struct.unpack_from("<HHIIIHH", self.take(0, 20, "file header"))
        need(magic in MAGICS, "unknown magic %04X" % magic)
        need(flags & ~0x80 == 0, "file flags %04X" % flags)
        self.out.append("header magic=%04X(%s) sections=%d time=%d symbols@%d count=%d opthdr=%d flags=%04X"
                        % (magic, MAGICS[magic], nsect, stamp, symoff, nsyms, opthdr, flags))
        self.take(20, opthdr, "optional header")
        # The string table lies after the symbol table; a linked object
        # without long names has none.
        strings_at = symoff + 18 * nsyms
        if strings_at == len(d) and opthdr:
            strlen = None
            table = b"\0\0\0\0"
        else:
            (strlen,) = struct.unpack_from("<I", self.take(strings_at, 4, "string table length"), 0)
            need(strlen >= 4, "string table length %d" % strlen)
            table = self.take(strings_at + 4, strlen - 4, "string table") if strlen > 4 else b""
            table = b"\0\0\0\0" + table
            need(strlen == 4 or table.endswith(b"\0"), "string table does not end in a zero byte")
        sections = []
        for i in range(nsect):
            rec = self.take(20 + opthdr + 40 * i, 40, "section header %d" % (i + 1))
            fields = struct.unpack_from("<IIIIIIHHI", rec, 8)
            sections.append((self.name(rec[:8], table),) + fields)
        sections_data = {}
        for number, (name, doff, addr, size, raw, rel, lno, nrel, nlno, sflags) in enumerate(sections, 1):
            need((size == 0) == (raw == 0), "section %s: size %d with raw pointer %d" % (name, size, raw))
            need((nrel == 0) == (rel == 0), "section %s: %d relocations at %d" % (name, nrel, rel))
            need((nlno == 0) == (lno == 0), "section %s: %d line numbers at %d" % (name, nlno, lno))
            space = (sflags >> 8) & 0xFF
            extra = []
            if sflags & 0x10000:
                extra.append("absolute")
            if sflags & 0x20000:
                extra.append("aligned 2^%d" % (sflags >> 24))
            if sflags & 0x04:
                extra.append("frame")
            need(sflags & 0xFFFF00FB == (sflags & 0xFF030000), "section flags %08X" % sflags)
            self.out.append("section %d %s dataoffset=%d address=%04X size=%d space=%d%s"
                            % (number, name, doff, addr, size, space, "".join(" " + e for e in extra)))
            raw_bytes = self.take(raw, size, "data of " + name) if size else b""
            sections_data[number] = raw_bytes
            if size:
                self.out.append("  data " + " ".join("%02X" % b for b in raw_bytes))
            for k in range(nrel):
                a, sym, op, w = struct.unpack_from("<IIBB", self.take(rel + 10 * k, 10, "relocation"), 0)
                need(w & 0xE0 == 0, "relocation width byte %02X" % w)
                need(op <= 11, "relocation operation %d" % op)
                if op == 5:
                    self.out.append("  reloc %04X op=5 addend=%d" % (a, struct.unpack("<i", struct.pack("<I", sym))[0]))
                else:
                    self.out.append("  reloc %04X op=%d width=%d symbol=%d" % (a, op, (w & 0x1F) + 1, sym))
            for k in range(nlno):
                a, line = struct.unpack_from("<IH", self.take(lno + 6 * k, 6, "line number"), 0)
                self.out.append("  line %04X %d" % (a, line))
        index = 0
        pad_pairs = []
        while index < nsyms:
            rec = self.take(symoff + 18 * index, 18, "symbol %d" % index)
            value, sect, typ, sclass, naux = struct.unpack_from("<IhHBB", rec, 8)
            need(naux <= 1, "symbol %d has %d auxiliary entries" % (index, naux))
            name = self.name(rec[:8], table)
            self.out.append("symbol %d %s value=%04X section=%d type=%d class=%d aux=%d"
                            % (index, name, value, sect, typ, sclass, naux))
            if naux:
                aux = self.take(symoff + 18 * (index + 1), 18, "auxiliary entry %d" % (index + 1))
                if sclass == 103:
                    if aux[:4] == b"\0\0\0\0":
                        (offset,) = struct.unpack_from("<I", aux, 4)
                        fname = self.string_at(table, offset) + " @%d" % offset
                    else:
                        fname = aux[:14].rstrip(b"\0").decode("latin-1")
                    self.out.append("  aux file %s" % fname)
                elif sclass == 3 and 1 <= sect <= nsect and name == sections[sect - 1][0]:
                    size, nrel, nlno, npad, first = struct.unpack_from("<IHHHI", aux, 0)
                    need(aux[14:] == b"\0\0\0\0", "section auxiliary entry tail")
                    self.out.append("  aux section size=%d relocs=%d lines=%d pads=%d first=%d" % (size, nrel, nlno, npad, first))
                    pad_pairs.append((sect, npad, first))
                elif sclass in (100, 101):
                    # ".bf"/".bb": the first line and the index after the
                    # group; ".ef"/".eb": the last line.
                    (line,) = struct.unpack_from("<H", aux, 4)
                    (end,) = struct.unpack_from("<I", aux, 12)
                    opener = name in (".bf", ".bb")
                    need(name in (".bf", ".ef", ".bb", ".eb"), "class %d entry named %s" % (sclass, name))
                    need(aux[:4] + aux[6:12] + aux[16:] == bytes(12) and (opener or end == 0),
                         "%s auxiliary entry holds unnamed bytes" % name)
                    self.out.append("  aux %s line=%d%s" % (name[1:], line, " end=%d" % end if opener else ""))
                elif sclass in (10, 12, 15):
                    size, end = struct.unpack_from("<I", aux, 4)[0], struct.unpack_from("<I", aux, 12)[0]
                    need(aux[:4] + aux[8:12] + aux[16:] == bytes(10), "tag auxiliary entry holds unnamed bytes")
                    self.out.append("  aux tag size=%d end=%d" % (size, end))
                elif sclass == 102:
                    tag, size = struct.unpack_from("<II", aux, 0)
                    need(aux[8:] == bytes(10), ".eos auxiliary entry holds unnamed bytes")
                    self.out.append("  aux eos tag=%d size=%d" % (tag, size))
                elif self.next_name(symoff, index + 1 + naux, nsyms, table) == ".bf":
                    tag, size, lines, end = struct.unpack_from("<IIII", aux, 0)
                    need(aux[16:] == bytes(2), "function auxiliary entry tail")
                    self.out.append("  aux function tag=%d size=%d lines@%d end=%d" % (tag, size, lines, end))
                else:
                    tag, size = struct.unpack_from("<II", aux, 0)
                    dims = struct.unpack_from("<HHHH", aux, 8)
                    (high,) = struct.unpack_from("<H", aux, 16)
                    self.out.append("  aux debug tag=%d size=%d dims=%s typehigh=%d" % (tag, size, ",".join(map(str, dims)), high))
            index += 1 + naux
        need(index == nsyms, "the symbol table ends inside an auxiliary entry")
        self.out.append("strings length=%d" % strlen if strlen is not None else "strings none")
        # The "$Pad" pairs: start and length of every data run.
        for number, (name, *_rest) in enumerate(sections, 1):
            if name == "$Pad":
                raw_bytes = sections_data[number]
                need(len(raw_bytes) % 8 == 0, "$Pad holds %d bytes" % len(raw_bytes))
                pairs = [struct.unpack_from("<II", raw_bytes, k) for k in range(0, len(raw_bytes), 8)]
                self.out.append("pad " + " ".join("%X+%X" % p for p in pairs))
        # Every byte of the file belongs to exactly one part, in order.
        parts = sorted(c for c in self.covered if c[1] > c[0])
        at = 0
        for start, end, what in parts:
            need(start == at, "%s starts at %d, expected %d" % (what, start, at))
            at = end
        need(at == len(d), "the file has %d bytes after its last part" % (len(d) - at))
        return "\n".join(self.out) + "\n"


def main():
    if len(sys.argv) != 2:
        print("usage: tcoff_reader.py <object file>")
        return 2
    with open(sys.argv[1], "rb") as f:
        data = f.read()
    try:
        sys.stdout.write(Reader(data).run())
    except Malformed as e:
        print("malformed: %s" % e)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
