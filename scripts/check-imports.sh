#!/usr/bin/env bash
# Lists the imports (static and delay-load) of every shipped binary, each .exe and .dll of the
# installed folder (dist/), and fails on any library that the system does not always take from
# its own folder: a copy of such a library planted beside the program would be loaded in its
# place. A binary added to dist/ is checked without further ado.
#   scripts/check-imports.sh [BUILD_WIN_DIR]      (default: build/win)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-${BUILD_ROOT:-$root/build}/win}
dist=$build/dist

# Libraries on the system's known-library list of every supported version (Windows 7 on), plus
# ntdll, which the loader maps before anything else. Lower case.
allowed=(
  advapi32.dll comdlg32.dll gdi32.dll imagehlp.dll imm32.dll kernel32.dll msctf.dll msvcrt.dll
  normaliz.dll nsi.dll ntdll.dll ole32.dll oleaut32.dll psapi.dll rpcrt4.dll sechost.dll
  setupapi.dll shell32.dll shlwapi.dll user32.dll wldap32.dll ws2_32.dll
)
# Taken from the side-by-side store, not from the program's folder, when the binary's manifest
# asks for that assembly.
manifest_assembly_comctl32="Microsoft.Windows.Common-Controls"

objdump=${OBJDUMP:-i686-w64-mingw32-objdump}
mapfile -t binaries < <(cd "$dist" 2>/dev/null && find . -type f \( -iname '*.exe' -o -iname '*.dll' \) | sort)
if [ ${#binaries[@]} -eq 0 ] || [ ! -f "$dist/ZEZURAZ.EXE" ]; then
  echo "imports: no shipped binaries in $dist (build it first)" >&2
  exit 1
fi

status=0
for bin in "${binaries[@]}"; do
  file=$dist/${bin#./}
  mapfile -t imports < <("$objdump" -p "$file" | sed -n 's/^[[:space:]]*DLL Name: //p' |
    tr -d '\r' | tr '[:upper:]' '[:lower:]' | sort -u)
  bad=()
  for dll in "${imports[@]}"; do
    ok=0
    for a in "${allowed[@]}"; do [ "$dll" = "$a" ] && ok=1 && break; done
    if [ $ok = 0 ] && [ "$dll" = comctl32.dll ] && grep -aq "$manifest_assembly_comctl32" "$file"; then
      ok=1
    fi
    [ $ok = 1 ] || bad+=("$dll")
  done
  if [ ${#bad[@]} -gt 0 ]; then
    echo "imports: ${bin#./} imports libraries that a copy beside it could replace: ${bad[*]}" >&2
    status=1
  else
    echo "imports: ${bin#./}: ${imports[*]}"
  fi
done
exit $status
