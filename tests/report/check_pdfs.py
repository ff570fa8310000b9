#!/usr/bin/python3
"""Reads every PDF under the folders given as an owner's viewers would.

    check_pdfs.py build/demo/out

For each file: qpdf --check; `mutool clean` without a warning; ghostscript
with -dPDFSTOPONERROR; every embedded font program through check_fonts.py
(the OpenType sanitizer and fontTools); and every page rendered by poppler
and by mupdf at 72 dpi in grey, compared as averages of 4 x 4 pixel blocks,
none of which may differ by more than a quarter of grey (64 of 255).
Prints one line per fault and a summary; exits with 1 when there is any.

Run with Debian's /usr/bin/python3 (python3-numpy, python3-fonttools,
python3-pypdf); needs qpdf, mupdf-tools, ghostscript, poppler-utils and
opentype-sanitizer.
"""
import os
import subprocess
import sys
import tempfile

import numpy

HERE = os.path.dirname(os.path.abspath(__file__))
DPI = 72
QUARTER_OF_GREY = 64


def run(command):
    return subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                          errors="replace")


def read_pgm(path):
    with open(path, "rb") as f:
        data = f.read()
    fields = []
    at = 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        if data[at:at + 1] == b"#":
            at = data.index(b"\n", at)
            continue
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    width, height = int(fields[1]), int(fields[2])
    pixels = numpy.frombuffer(data[at + 1:at + 1 + width * height], dtype=numpy.uint8)
    return pixels.reshape(height, width).astype(numpy.float64)


def blocks(image):
    height, width = (image.shape[0] // 4) * 4, (image.shape[1] // 4) * 4
    return image[:height, :width].reshape(height // 4, 4, width // 4, 4).mean(axis=(1, 3))


def render_faults(pdf, work):
    faults = []
    run(["pdftoppm", "-r", str(DPI), "-gray", pdf, os.path.join(work, "poppler")])
    run(["mutool", "draw", "-q", "-r", str(DPI), "-c", "gray", "-o", os.path.join(work, "mupdf-%d.pgm"), pdf])
    pages = sorted(name for name in os.listdir(work) if name.startswith("poppler"))
    for number, name in enumerate(pages, 1):
        mupdf = os.path.join(work, "mupdf-%d.pgm" % number)
        if not os.path.exists(mupdf):
            faults.append("page %d: mupdf rendered nothing" % number)
            continue
        a, b = read_pgm(os.path.join(work, name)), read_pgm(mupdf)
        if a.shape != b.shape:
            faults.append("page %d: poppler %s, mupdf %s" % (number, a.shape, b.shape))
            continue
        worst = numpy.abs(blocks(a) - blocks(b)).max()
        if worst > QUARTER_OF_GREY:
            faults.append("page %d: poppler and mupdf differ by %.0f of 255 in a block" % (number, worst))
    return faults, len(pages)


def file_faults(pdf):
    faults = []
    check = run(["qpdf", "--check", pdf])
    if check.returncode != 0:
        faults.append("qpdf --check: " + check.stdout.strip().replace("\n", " / "))
    with tempfile.TemporaryDirectory() as work:
        clean = run(["mutool", "clean", pdf, os.path.join(work, "clean.pdf")])
        if clean.returncode != 0 or clean.stdout.strip():
            faults.append("mutool clean: " + clean.stdout.strip().replace("\n", " / "))
        gs = run(["gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-dPDFSTOPONERROR", "-sDEVICE=nullpage", pdf])
        if gs.returncode != 0 or gs.stdout.strip():
            faults.append("ghostscript: " + gs.stdout.strip().replace("\n", " / "))
        fonts = run(["/usr/bin/python3", os.path.join(HERE, "check_fonts.py"), "pdf", pdf])
        if fonts.returncode != 0:
            faults.append("fonts: " + fonts.stdout.strip().replace("\n", " / "))
        subsets = int(fonts.stdout.split()[-1]) if fonts.returncode == 0 else 0
        rendered, pages = render_faults(pdf, work)
        faults += rendered
    return faults, pages, subsets


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    pdfs = sorted(os.path.join(folder, name) for top in sys.argv[1:] for folder, _, names in os.walk(top)
                  for name in names if name.lower().endswith(".pdf"))
    total_faults = total_pages = total_subsets = 0
    for pdf in pdfs:
        faults, pages, subsets = file_faults(pdf)
        total_pages += pages
        total_subsets += subsets
        total_faults += len(faults)
        for fault in faults:
            print("%s: %s" % (pdf, fault))
    print("%d files, %d pages, %d font programs, %d faults" % (len(pdfs), total_pages, total_subsets,
                                                             total_faults))
    sys.exit(1 if total_faults or not pdfs else 0)


if __name__ == "__main__":
    main()
