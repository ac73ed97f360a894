#!/usr/bin/python3
"""Reduces a handful of corpus workbooks with both options and has LibreOffice (headless, a
private profile) convert each reduced file to CSV: LibreOffice must open what was saved and
show the same first sheet as it shows for the original.

Usage: libreoffice_check.py CORVANE CORPUS_DIR WORK_DIR
"""
import os
import shutil
import subprocess
import sys

# Each by its suite's folder and its file name, wherever the suite keeps it below that folder.
FILES = [
    ("SheetJS-test_files", "AutoFilter.xlsx"),
    ("SheetJS-test_files", "defined_names_simple.xlsx"),
    ("SheetJS-test_files", "sheet_visibility.xlsx"),
    ("apache-poi", "WithEmbeded.xlsx"),
    ("exceljs-exceljs", "1519293514-KRISHNAPATNAM_LINE_UP.xlsx"),
    ("tafia-calamine", "issue_174.xlsx"),
]


def find(corpus, suite, name):
    found = [os.path.join(folder, name)
             for folder, _, names in os.walk(os.path.join(corpus, suite)) if name in names]
    if len(found) != 1:
        sys.exit("%s: %d files named %s in the corpus, not one" % (suite, len(found), name))
    return found[0]


def to_csv(work, profile, source, out_dir):
    os.makedirs(out_dir, exist_ok=True)
    subprocess.run(["soffice", "-env:UserInstallation=file://" + profile, "--headless",
                    "--convert-to", "csv", "--outdir", out_dir, source],
                   check=True, capture_output=True, timeout=180)
    name = os.path.splitext(os.path.basename(source))[0] + ".csv"
    with open(os.path.join(out_dir, name), "rb") as csv:
        return csv.read()


def main():
    corvane, corpus, work = sys.argv[1:4]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    profile = os.path.join(work, "profile")
    failures = 0
    for index, (suite, name) in enumerate(FILES):
        source = find(corpus, suite, name)
        relative = os.path.relpath(source, corpus)
        folder = os.path.join(work, str(index))
        os.makedirs(folder)
        target = os.path.join(folder, os.path.basename(source))
        shutil.copyfile(source, target)
        before = to_csv(work, profile, source, os.path.join(folder, "before"))
        run = subprocess.run([corvane, "reduce", "--yes", "--remove-excess-formatting",
                              "--clean-code-modules", target], capture_output=True, text=True)
        if run.returncode != 0:
            print("FAIL %s: the run did not complete: %s" % (relative, run.stdout[-200:]))
            failures += 1
            continue
        after = to_csv(work, profile, target, os.path.join(folder, "after"))
        status = "ok" if after == before else "FAIL"
        failures += status != "ok"
        print("%-4s %s (%d bytes of CSV)" % (status, relative, len(after)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
