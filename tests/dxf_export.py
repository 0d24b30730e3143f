"""A few lines of DXF reading for the tests: the DXF export beside a fixture drawing states the
same drawing as group-code text, which gives expected values independent of the DWG reader."""

import functools
import pathlib


class Record:
    """One record of a section: its group 0 type and every (code, value) pair after it."""

    def __init__(self, kind):
        self.type = kind
        self.pairs = []

    def text(self, code, default=None):
        for c, value in self.pairs:
            if c == code:
                return value
        return default

    def real(self, code, default=0.0):
        value = self.text(code)
        return default if value is None else float(value)

    def integer(self, code, default=0):
        value = self.text(code)
        return default if value is None else int(value)

    def point(self, code=10):
        return (self.real(code), self.real(code + 10), self.real(code + 20))

    def points(self, code=10):
        """Every x of the code with the y that follows it (vertex lists of LWPOLYLINE)."""
        out = []
        for c, value in self.pairs:
            if c == code:
                out.append([float(value), None])
            elif c == code + 10 and out and out[-1][1] is None:
                out[-1][1] = float(value)
        return [tuple(p) for p in out]

    @property
    def handle(self):
        value = self.text(5)
        return None if value is None else int(value, 16)


@functools.lru_cache(maxsize=8)
def read_sections(path):
    """{section name: [Record]} of a DXF file (read once; treat as read-only)."""
    data = pathlib.Path(path).read_bytes()
    try:
        text = data.decode("utf-8")
    except UnicodeDecodeError:  # written before R2007: in the drawing's code page
        text = data.decode("cp1252", errors="replace")
    lines = text.splitlines()
    sections = {}
    records = None
    for i in range(0, len(lines) - 1, 2):
        code, value = int(lines[i]), lines[i + 1].strip()
        if code == 0 and value == "SECTION":
            records = None
            name_next = True
            continue
        if code == 2 and records is None and name_next:
            records = sections.setdefault(value, [])
            name_next = False
            continue
        if code == 0 and value == "ENDSEC":
            records = None
            continue
        if records is None:
            continue
        if code == 0:
            records.append(Record(value))
        elif records:
            records[-1].pairs.append((code, value))
    return sections


# Records that belong to the record before them, not to the block that holds it.
PART_RECORDS = ("VERTEX", "SEQEND", "ATTRIB")


def model_space(path):
    """The model-space entities of the ENTITIES section (no group 67 = 1), each POLYLINE with its
    VERTEX records as `vertices`, in file order."""
    out = []
    owner = None
    for record in read_sections(path).get("ENTITIES", []):
        if record.type in PART_RECORDS:
            if record.type == "VERTEX" and owner is not None:
                owner.vertices.append(record)
            continue
        record.vertices = []
        owner = record
        if record.integer(67) != 1:
            out.append(record)
    return out


def beside(dwg):
    """The DXF export beside a DWG fixture, or None."""
    dxf = pathlib.Path(dwg).with_suffix(".dxf")
    return dxf if dxf.exists() else None
