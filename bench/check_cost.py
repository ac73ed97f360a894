#!/usr/bin/python3
"""The check after a run: time and peak memory of `corvane reduce --remove-excess-formatting`
checked (the default) against the same run with --no-check, on the real-workbook benchmarks.

Usage: bench/check_cost.py CORVANE WORK_DIR   (CORVANE: an optimised build, the bench preset)
"""
import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from package_bench import SHEET_CASES, data_rows, measure, write_book  # noqa: E402

RUNS = 3  # the best of three, so that a busy machine does not count against either


def best(corvane, book, rows, media, extra):
    results = []
    for _ in range(RUNS):
        write_book(book, rows, media)
        results.append(measure([corvane, "reduce", "--yes", "--remove-excess-formatting"] + extra + [book]))
    return min(r[0] for r in results), max(r[1] for r in results)


def main():
    corvane, work = sys.argv[1:3]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    cases = [(label, rows(), 0) for label, rows in SHEET_CASES] + [
        ("a 200 MB media part carried unchanged", data_rows(), 200 * 1024 * 1024),
    ]
    print("| workbook | unchecked | peak | checked | peak | checked / unchecked |")
    print("|---|---|---|---|---|---|")
    for label, rows, media in cases:
        book = os.path.join(work, "book.xlsx")
        plain, plain_peak = best(corvane, book, rows, media, ["--no-check"])
        checked, checked_peak = best(corvane, book, rows, media, [])
        print("| %s | %.2f s | %.0f MB | %.2f s | %.0f MB | %.2fx |" % (
            label, plain, plain_peak, checked, checked_peak, checked / plain))


if __name__ == "__main__":
    main()
