#!/usr/bin/env bash
# No name of ours is renamed by a macro of the Windows headers. <windows.h> defines, say,
# MessageBox as MessageBoxA (MessageBoxW with UNICODE): a class of ours of that name becomes
# MessageBoxA in the files that include the header and stays MessageBox in the others, and one
# program then holds two different definitions of everything that mentions it. The check
# lists every identifier the headers rename (both character sets), and fails when any of them
# names a namespace, class or member inside corvane:: in the symbols of a build's objects.
# Usage: tests/windows/macro_renames_test.sh BUILD_FOLDER...   (run by tools/test-windows)
set -euo pipefail
[ "$#" -gt 0 ] || { echo "usage: $0 BUILD_FOLDER..." >&2; exit 2; }

work="$(mktemp -d "${TMPDIR:-/tmp}/corvane-renames.XXXXXX")"
trap 'rm -rf "$work"' EXIT
# The system headers the Windows sources include.
headers=(windows.h ole2.h oleauto.h oaidl.h objbase.h olectl.h ocidl.h commctrl.h tlhelp32.h winver.h)

# The build's C++ compiler and nm, as CMake found them.
build_compiler() {
  sed -n 's/^set(CMAKE_CXX_COMPILER "\(.*\)")$/\1/p' "$1"/CMakeFiles/*/CMakeCXXCompiler.cmake | head -n 1
}
build_nm() {
  sed -n 's/^CMAKE_NM:[A-Z]*=//p' "$1/CMakeCache.txt"
}

# renamed_names CXX: "NAME SPELLING" for every object-like macro of the headers that turns an
# identifier into another one, once plain and once with UNICODE. Reserved names (a leading
# underscore) are left out: no name of ours starts so.
renamed_names() {
  local cxx="$1" header unicode
  for header in "${headers[@]}"; do echo "#include <$header>"; done >"$work/headers.cc"
  "$cxx" -dM -E "$work/headers.cc" |
    awk '$1 == "#define" && $2 ~ /^[A-Za-z][A-Za-z0-9_]*$/ { print $2 }' | sort -u >"$work/macros"
  for unicode in "" -DUNICODE; do
    # One line per macro, each expanded after the headers: line N is macro N's spelling.
    { cat "$work/headers.cc"; sed 's/^/macro_spelling /' "$work/macros"; } >"$work/probe.cc"
    "$cxx" $unicode -E -P "$work/probe.cc" | sed -n 's/^macro_spelling *//p' >"$work/spellings"
    [ "$(wc -l <"$work/spellings")" -eq "$(wc -l <"$work/macros")" ] ||
      { echo "macro_renames_test: the headers' macros did not expand one to a line" >&2; exit 1; }
    paste -d ' ' "$work/macros" "$work/spellings" |
      awk 'NF == 2 && $2 ~ /^[A-Za-z_][A-Za-z0-9_]*$/ && $1 != $2'
  done | sort -u
}

failures=0
for build in "$@"; do
  [ -f "$build/CMakeCache.txt" ] || { echo "macro_renames_test: $build is not a build folder" >&2; exit 2; }
  cxx="$(build_compiler "$build")"
  nm="$(build_nm "$build")"
  renamed_names "$cxx" >"$work/renamed"
  [ -s "$work/renamed" ] || { echo "macro_renames_test: no renaming macro found in the headers" >&2; exit 1; }
  # Every name inside corvane:: that any object defines or refers to, one component a line.
  find "$build" -name '*.obj' -print0 | xargs -0 -r "$nm" -C 2>/dev/null |
    sed 's/(anonymous namespace)/anonymous_namespace/g' |
    grep -oE 'corvane::([A-Za-z_][A-Za-z0-9_]*::)*[A-Za-z_][A-Za-z0-9_]*' |
    sort -u >"$work/symbols"
  [ -s "$work/symbols" ] || { echo "macro_renames_test: no object of ours in $build" >&2; exit 2; }
  tr ':' '\n' <"$work/symbols" | grep -v '^$' | sort -u >"$work/components"
  while read -r name spelling; do
    if grep -qxF "$spelling" "$work/components"; then
      echo "macro_renames_test: FAILED: in $build, $name is spelled $spelling by the Windows" \
        "headers in:" >&2
      grep -E "(^|::)$spelling(::|$)" "$work/symbols" | head -n 5 | sed 's/^/  /' >&2
      failures=$((failures + 1))
    fi
  done <"$work/renamed"
done
[ "$failures" -eq 0 ] || exit 1
echo "macro_renames_test: no name of ours is renamed by the Windows headers"
