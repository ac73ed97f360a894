#!/usr/bin/python3
"""Real workbooks: time and peak memory of `corvane reduce --remove-excess-formatting` against
openpyxl's load and save of the same file, and the throughput of carrying large media parts.

Usage: bench/package_bench.py CORVANE WORK_DIR   (CORVANE: an optimised build, the bench preset)
"""
import os
import shutil
import subprocess
import sys
import zipfile

MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
TYPES = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
         '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
         '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
         '<Default Extension="xml" ContentType="application/xml"/>'
         '<Default Extension="png" ContentType="image/png"/>'
         '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
         '<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>'
         '<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
         '</Types>')
STYLES = ('<styleSheet xmlns="%s"><fonts count="1"><font><sz val="11"/></font></fonts><fills count="3">'
          '<fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill>'
          '<fill><patternFill patternType="solid"><fgColor rgb="FFFFF2CC"/></patternFill></fill></fills>'
          '<borders count="1"><border/></borders><cellXfs count="2"><xf/><xf fillId="2" applyFill="1"/></cellXfs>'
          '</styleSheet>' % MAIN)


def write_book(path, rows_xml, media_bytes=0):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("[Content_Types].xml", TYPES)
        z.writestr("_rels/.rels", '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                   '<Relationship Id="rId1" Type="%s/officeDocument" Target="xl/workbook.xml"/></Relationships>' % REL)
        z.writestr("xl/workbook.xml", '<workbook xmlns="%s" xmlns:r="%s"><sheets><sheet name="Data" sheetId="1" r:id="rId1"/></sheets></workbook>' % (MAIN, REL))
        z.writestr("xl/_rels/workbook.xml.rels", '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                   '<Relationship Id="rId1" Type="%s/worksheet" Target="worksheets/sheet1.xml"/>'
                   '<Relationship Id="rId2" Type="%s/styles" Target="styles.xml"/></Relationships>' % (REL, REL))
        z.writestr("xl/styles.xml", STYLES)
        sheet = '<worksheet xmlns="%s"><sheetData>%s</sheetData></worksheet>' % (MAIN, "".join(rows_xml))
        z.writestr("xl/worksheets/sheet1.xml", sheet)
        if media_bytes:
            z.writestr("xl/media/image1.png", os.urandom(media_bytes), zipfile.ZIP_STORED)
    return len(sheet)


def data_rows():
    return ['<row r="%d"><c r="A%d"><v>%d</v></c></row>' % (r, r, r) for r in range(1, 101)]


# The sheets of the workbook benchmarks: a label and what makes its rows' XML.
SHEET_CASES = [
    ("100 data rows above 1,000,000 formatted empty rows",
     lambda: data_rows() + ['<row r="%d" s="1" customFormat="1"/>' % r for r in range(101, 1000101)]),
    ("200,000 rows of 10 styled empty cells",
     lambda: data_rows() + ['<row r="%d">%s</row>' % (r, "".join('<c r="%s%d" s="1"/>' % (c, r) for c in "ABCDEFGHIJ"))
                            for r in range(101, 200101)]),
]


def measure(command):
    out = subprocess.run(["/usr/bin/time", "-f", "%e %M"] + command, capture_output=True, text=True)
    if out.returncode != 0:
        raise RuntimeError("%s failed: %s" % (command[0], out.stderr[-500:]))
    seconds, kb = out.stderr.strip().splitlines()[-1].split()
    return float(seconds), int(kb) / 1024


def main():
    corvane, work = sys.argv[1:3]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    cases = SHEET_CASES
    print("| workbook | sheet XML | corvane reduce | peak | openpyxl load+save | peak | faster |")
    print("|---|---|---|---|---|---|---|")
    for label, rows in cases:
        book = os.path.join(work, "book.xlsx")
        size = write_book(book, rows())
        seconds, peak = measure([corvane, "reduce", "--yes", "--remove-excess-formatting", book])
        write_book(book, rows())
        script = "import openpyxl,sys; wb=openpyxl.load_workbook(sys.argv[1]); wb.save(sys.argv[1])"
        py_seconds, py_peak = measure(["/usr/bin/python3", "-c", script, book])
        print("| %s | %.0f MB | %.1f s | %.0f MB | %.1f s | %.0f MB | %.0fx |" % (
            label, size / 1e6, seconds, peak, py_seconds, py_peak, py_seconds / seconds))
    media = 200 * 1024 * 1024
    book = os.path.join(work, "media.xlsx")
    write_book(book, data_rows(), media)
    seconds, peak = measure([corvane, "reduce", "--yes", book])
    # The run saves the workbook twice in full (its first and its final save), reading it twice.
    print("\nCarrying a %d MB media part unchanged through a reduction run: %.1f s, %.0f MB peak, "
          "%.0f MB/s over its two full saves" % (media >> 20, seconds, peak, 2 * (media >> 20) / seconds))


if __name__ == "__main__":
    main()
