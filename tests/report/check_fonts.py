#!/usr/bin/python3
"""Checks TrueType font programs as the strictest readers do.

    check_fonts.py pdf FILE.pdf
        every FontFile2 of the file
    check_fonts.py subset SUBSET.ttf ORIGINAL.ttf GLYPH...
        one subset, and the listed glyphs (indexes) against the original's

Each program must pass the OpenType sanitizer (ots-sanitize, the one browsers
use) and load in fontTools with every table and glyph decompiled and written
again, without a warning. A subset's listed glyphs must have the original's
outlines and horizontal metrics. Prints one line per fault and exits with 1
when there is any; prints "fonts: N" (the programs checked) otherwise.

Run with Debian's /usr/bin/python3 (python3-fonttools, python3-pypdf).
"""
import io
import logging
import os
import subprocess
import sys
import tempfile

from fontTools.ttLib import TTFont


# Warnings about values the subset keeps from the original font as they are:
# Lato's own head.created is such a value.
ORIGINALS_OWN = ("'created' timestamp seems very low",)


class Warnings(logging.Handler):
    def __init__(self):
        super().__init__(logging.WARNING)
        self.messages = []

    def emit(self, record):
        message = record.getMessage()
        if not message.startswith(ORIGINALS_OWN):
            self.messages.append(message)


def sanitizer_faults(name, data):
    with tempfile.TemporaryDirectory() as work:
        path = os.path.join(work, "font.ttf")
        with open(path, "wb") as f:
            f.write(data)
        run = subprocess.run(["ots-sanitize", path, os.path.join(work, "out.ttf")],
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if run.returncode != 0:
        return ["%s: ots-sanitize: %s" % (name, " / ".join(run.stdout.split("\n")).strip())]
    return []


def fonttools_faults(name, data):
    warnings = Warnings()
    logging.getLogger("fontTools").addHandler(warnings)
    faults = []
    try:
        font = TTFont(io.BytesIO(data))
        for tag in font.keys():
            font[tag]
        glyf = font["glyf"]
        for glyph in font.getGlyphOrder():
            glyf[glyph].expand(glyf)
        font.save(io.BytesIO())
    except Exception as error:  # any failure to read is the fault reported
        faults.append("%s: fontTools: %s" % (name, error))
    finally:
        logging.getLogger("fontTools").removeHandler(warnings)
    faults += ["%s: fontTools: %s" % (name, message) for message in warnings.messages]
    return faults


def outline(font, index):
    glyf = font["glyf"]
    name = font.getGlyphOrder()[index]
    coordinates, ends, flags = glyf[name].getCoordinates(glyf)
    advance, bearing = font["hmtx"][name]
    return list(coordinates), list(ends), [f & 1 for f in flags], advance, bearing


def compared_faults(subset_data, original_path, glyphs):
    subset = TTFont(io.BytesIO(subset_data))
    original = TTFont(original_path)
    faults = []
    for glyph in glyphs:
        if outline(subset, glyph) != outline(original, glyph):
            faults.append("glyph %d differs from the original's" % glyph)
    return faults


def pdf_programs(path):
    from pypdf import PdfReader
    reader = PdfReader(path)
    programs = {}
    for page in reader.pages:
        fonts = page["/Resources"].get_object().get("/Font")
        if fonts is None:
            continue
        for ref in fonts.get_object().values():
            font = ref.get_object()
            for descendant in font.get("/DescendantFonts", []):
                descriptor = descendant.get_object()["/FontDescriptor"].get_object()
                program = descriptor.get("/FontFile2")
                if program is not None:
                    programs[str(descriptor["/FontName"])] = program.get_object().get_data()
    return programs


def main():
    faults = []
    if len(sys.argv) >= 3 and sys.argv[1] == "pdf":
        programs = pdf_programs(sys.argv[2])
    elif len(sys.argv) >= 4 and sys.argv[1] == "subset":
        with open(sys.argv[2], "rb") as f:
            programs = {os.path.basename(sys.argv[2]): f.read()}
        faults += compared_faults(programs[os.path.basename(sys.argv[2])], sys.argv[3],
                                  [int(g) for g in sys.argv[4:]])
    else:
        sys.exit(__doc__)
    for name, data in sorted(programs.items()):
        faults += sanitizer_faults(name, data)
        faults += fonttools_faults(name, data)
    for fault in faults:
        print(fault)
    if not faults:
        print("fonts: %d" % len(programs))
    sys.exit(1 if faults else 0)


if __name__ == "__main__":
    main()
