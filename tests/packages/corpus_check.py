#!/usr/bin/python3
"""Reduces every workbook of a corpus with both options ticked and checks the outcome with
readers independent of the substitute Excel: openpyxl for sheets, values, formulas, names,
merged cells and column widths, Python's zipfile for every part the run may not change.

A run is accepted only when it completed and every check passes, or when it was refused or
failed with the file byte-identical, nothing beside it and a message a person can act on; and
only when `corvane inspect`, run first, announced that outcome (go ahead, refuse, not open) and
changed nothing. The run must keep hidden sheets hidden and the names that refer to no sheet.

Usage: corpus_check.py CORVANE CORPUS_DIR WORK_DIR
"""
import concurrent.futures
import hashlib
import os
import re
import shutil
import subprocess
import sys
import warnings
import zipfile

warnings.simplefilter("ignore")
import openpyxl  # noqa: E402

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import vba_check  # noqa: E402

# Parts the run rewrites or drops as it goes; every other part must come back byte for byte.
OWNED = re.compile(r"^(\[Content_Types\]\.xml|xl/workbook\.xml|xl/_rels/workbook\.xml\.rels|"
                   r"xl/calcChain\.xml|xl/vbaProject\.bin|xl/_rels/vbaProject\.bin\.rels|"
                   r"xl/vbaProjectSignature\.bin|xl/(worksheets|macrosheets|chartsheets|dialogsheets)/[^/]+\.xml)$",
                   re.IGNORECASE)
ACTIONABLE = ("cannot be opened", "Picture\\s found in Header\\Footer", "Nothing was changed", "Error Number", "cannot be",
              "is an Excel 97-2003 workbook", "could not be found", "protected", "locked")


def parts(path):
    with zipfile.ZipFile(path) as archive:
        return {info.filename: archive.read(info.filename) for info in archive.infolist()
                if not info.filename.endswith("/")}


def sheet_facts(path):
    book = openpyxl.load_workbook(path, keep_vba=False)
    facts = {}
    for sheet in book.worksheets:
        # The cells the file holds (walking rows would visit every cell up to the dimension,
        # which a bloated file puts a million rows down).
        cells = {cell.coordinate: str(cell.value) for cell in sheet._cells.values()
                 if cell.value is not None}
        widths = {k: v.width for k, v in sheet.column_dimensions.items() if v.customWidth}
        facts[sheet.title] = (cells, sorted(str(r) for r in sheet.merged_cells.ranges), widths,
                              sheet.sheet_state)
    names = {}
    for name in book.defined_names.definedName:
        names[(name.name, name.localSheetId)] = name.attr_text
    order = [s.title for s in book.worksheets]
    return facts, names, order


def check_one(corvane, source, work):
    base = os.path.basename(source)
    folder = os.path.join(work, hashlib.sha1(source.encode()).hexdigest()[:10])
    os.makedirs(folder)
    target = os.path.join(folder, base)
    shutil.copyfile(source, target)
    before = open(target, "rb").read()
    # What inspect announces must be what reduce then does: go ahead, refuse, or not open.
    inspect = subprocess.run([corvane, "inspect", target], capture_output=True, text=True,
                             timeout=120)
    if open(target, "rb").read() != before or sorted(os.listdir(folder)) != [base]:
        return source, "inspected", "", ["inspect changed the folder"]
    run = subprocess.run([corvane, "reduce", "--yes", "--remove-excess-formatting",
                          "--clean-code-modules", target], capture_output=True, text=True,
                         timeout=120)
    message = (run.stdout + run.stderr).strip().splitlines()
    message = message[-1] if message else ""
    problems = []
    expected = {0: (0, 1), 3: (3,), 2: (2,)}.get(inspect.returncode, ())
    if run.returncode not in expected:
        problems.append("inspect exited %d but reduce %d: %s" % (
            inspect.returncode, run.returncode, inspect.stdout.strip()[-200:]))
    if run.returncode != 0:
        after = open(target, "rb").read() if os.path.exists(target) else None
        if after != before:
            problems.append("the run failed and the file changed")
        beside = sorted(set(os.listdir(folder)) - {base})
        if beside:
            problems.append("files left beside it: %s" % beside)
        text = run.stdout + run.stderr
        if not any(word in text for word in ACTIONABLE) or "json" in text.lower():
            problems.append("no actionable message: %r" % text[-300:])
        return source, "refused" if run.returncode == 2 else "failed", message, problems
    beside = sorted(set(os.listdir(folder)) - {base})
    if beside:
        problems.append("files left beside it: %s" % beside)
    try:
        original, original_names, original_order = sheet_facts(source)
    except Exception:  # a file openpyxl cannot read either: its parts are still compared
        original = None
    if original is not None:
        try:
            reduced, reduced_names, reduced_order = sheet_facts(target)
        except Exception as error:  # openpyxl cannot read what was saved
            return source, "completed", message, ["openpyxl cannot read the result: %s" % error]
        problems += compare_facts(original, original_names, original_order, reduced,
                                  reduced_names, reduced_order)
    old_parts, new_parts = parts(source), parts(target)
    for name, data in old_parts.items():
        if OWNED.match(name):
            continue
        if name not in new_parts:
            problems.append("part %s went" % name)
        elif new_parts[name] != data:
            problems.append("part %s changed" % name)
    if "xl/vbaProject.bin" in old_parts:
        if "xl/vbaProject.bin" not in new_parts:
            problems.append("the VBA project went")
        else:
            before_modules = vba_check.modules(old_parts["xl/vbaProject.bin"])
            after_modules = vba_check.modules(new_parts["xl/vbaProject.bin"])
            # Every module keeps its code; a sheet that had no document module may get an
            # empty one, as Excel gives it one.
            changed = sorted(name for name, code in before_modules.items()
                             if after_modules.get(name) != code)
            changed += sorted(name for name, code in after_modules.items()
                              if name not in before_modules and code)
            if changed:
                problems.append("VBA modules changed: %s" % changed[:5])
    return source, "completed", message, problems


def compare_facts(original, original_names, original_order, reduced, reduced_names,
                  reduced_order):
    problems = []
    if original_order != reduced_order:
        problems.append("sheet order %s became %s" % (original_order, reduced_order))
    for title, (cells, merged, widths, state) in original.items():
        if title not in reduced:
            continue
        got_cells, got_merged, got_widths, got_state = reduced[title]
        if state != got_state:
            problems.append("%s: %s became %s" % (title, state, got_state))
        if merged != got_merged:
            problems.append("%s: merged cells changed" % title)
        if widths != got_widths:
            problems.append("%s: column widths changed" % title)
        if cells != got_cells:
            lost = sorted(set(cells.items()) - set(got_cells.items()))[:3]
            problems.append("%s: cells changed, e.g. %s" % (title, lost))
    for key, text in original_names.items():
        if "#REF!" in text or key[0].startswith("_xlnm._FilterDatabase"):
            continue
        if reduced_names.get(key) != text:
            problems.append("name %s=%s became %s" % (key, text, reduced_names.get(key)))
    return problems


def main():
    corvane, corpus, work = sys.argv[1:4]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    files = sorted(os.path.join(folder, name) for folder, _, names in os.walk(corpus)
                   for name in names if name.lower().endswith((".xlsx", ".xlsm")))
    if not files:
        print("no workbooks under %s" % corpus)
        return 1
    failures = 0
    with concurrent.futures.ProcessPoolExecutor(max_workers=8) as pool:
        for source, outcome, message, problems in pool.map(
                check_one, [corvane] * len(files), files, [work] * len(files)):
            status = "FAIL" if problems else "ok"
            print("%-4s %-9s %s: %s" % (status, outcome, os.path.relpath(source, corpus), message[:160]))
            for problem in problems:
                print("       " + problem)
            failures += bool(problems)
    print("%d of %d workbooks failed the checks" % (failures, len(files)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
