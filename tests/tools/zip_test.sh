#!/usr/bin/env bash
# What the Windows zip holds: the four programs and what they need, the guide and
# the licence notices, nothing for the tests; stripped, undated programs; at most
# 11.5 MB. $1: the zip.
set -euo pipefail
zip=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
check() {
  if eval "$2"; then echo "PASS: $1"; else echo "FAIL: $1"; failures=$((failures + 1)); fi
}

python3 -c 'import sys, zipfile; print("\n".join(zipfile.ZipFile(sys.argv[1]).namelist()))' "$zip" > "$scratch/names"
python3 -c 'import sys, zipfile; print("\n".join(sorted({str(i.date_time) for i in zipfile.ZipFile(sys.argv[1]).infolist()})))' "$zip" > "$scratch/dates"
grep -v -e '^Velmora/licenses/Qt/3rdparty/' -e '^Velmora/licenses/Qt/LICENSES/' "$scratch/names" > "$scratch/listed"
cat > "$scratch/expected" <<'LIST'
Velmora/Installer.exe
Velmora/Lumetra.exe
Velmora/Qt6Core.dll
Velmora/Qt6Gui.dll
Velmora/Qt6Widgets.dll
Velmora/README.ja.html
Velmora/README.ja.md
Velmora/Velmo.exe
Velmora/docs/screenshots/date-dialog.png
Velmora/docs/screenshots/delete-confirm.png
Velmora/docs/screenshots/delete-dialog.png
Velmora/docs/screenshots/editor.png
Velmora/docs/screenshots/installer-finish.png
Velmora/docs/screenshots/installer-start.png
Velmora/docs/screenshots/reader.png
Velmora/docs/screenshots/repeat-dialog.png
Velmora/docs/screenshots/uninstaller.png
Velmora/klarex.exe
Velmora/libgcc_s_seh-1.dll
Velmora/libstdc++-6.dll
Velmora/libwinpthread-1.dll
Velmora/licenses/Qt/3rdparty.txt
Velmora/licenses/Qt/debian-copyright.txt
Velmora/licenses/README.txt
Velmora/licenses/gcc-runtime.txt
Velmora/licenses/mingw-w64.txt
Velmora/licenses/zlib.txt
Velmora/plugins/platforms/qwindows.dll
Velmora/plugins/styles/qwindowsvistastyle.dll
Velmora/qt.conf
Velmora/translations/qtbase_ja.qm
Velmora/zlib1.dll
LIST
check "the zip holds what is listed, in a fixed order" 'diff "$scratch/expected" "$scratch/listed"'
for licence in LGPL-3.0-only GPL-3.0-only; do
  check "Qt's licence $licence" 'grep -qx "Velmora/licenses/Qt/LICENSES/$licence.txt" "$scratch/names"'
done
for part in libpng freetype harfbuzz-ng pcre2 md4c xserverhelper; do
  check "the notice of Qt's $part" 'grep -q "^Velmora/licenses/Qt/3rdparty/$part/" "$scratch/names"'
done
# The notices name only what ships: not the code of Qt Network (libpsl, the Public
# Suffix List) nor of the image format plugins (libjpeg-turbo).
unzip -p "$zip" Velmora/licenses/Qt/3rdparty.txt | tr -d '\r' > "$scratch/index"
unzip -p "$zip" Velmora/licenses/README.txt | tr -d '\r' > "$scratch/readme"
for part in libjpeg libpsl psl zlib; do
  check "no notice of $part" '! grep -q "^Velmora/licenses/Qt/3rdparty/$part/" "$scratch/names"'
done
check "the index names no code of what does not ship" \
  '! grep -i -e "Source: src/network" -e "libjpeg" -e "libpsl" -e "Public Suffix" "$scratch/index"'
check "the overview names no code of what does not ship" '! grep -i -e libjpeg -e libpsl "$scratch/readme"'
# The index and the notices' folder agree, text for text.
grep '^  Text: ' "$scratch/index" | sed 's|^  Text: |Velmora/licenses/Qt/|' | sort > "$scratch/indexed"
grep '^Velmora/licenses/Qt/3rdparty/' "$scratch/names" | sort > "$scratch/notices"
check "every notice is in the index, and every text the index names is there" \
  'diff "$scratch/indexed" "$scratch/notices"'
check "nothing of the tests or of Qt's other systems" \
  '! grep -i -e offscreen -e Qt6Test -e velmo.dat -e cocoa -e android -e xcb "$scratch/names"'
check "the licences name Qt's Debian source" \
  'unzip -p "$zip" Velmora/licenses/README.txt | grep -q "Debian のソースパッケージ qt6-base 6\.4\.2+dfsg"'
check "the guide speaks to Windows users only" \
  '! unzip -p "$zip" Velmora/README.ja.md Velmora/README.ja.html | grep -e Linux -e bash -e build-windows -e "<!--"'
check "every entry has the same date" '[ "$(wc -l < "$scratch/dates")" -eq 1 ]'
size=$(stat -c %s "$zip")
check "at most 11.5 MB ($size bytes)" '[ "$size" -le 11500000 ]'

(cd "$scratch" && unzip -q "$zip" 'Velmora/*.exe' 'Velmora/*.dll')
while IFS= read -r binary; do
  name=${binary#"$scratch/"}
  # Read whole first: grep -q ending early would fail the pipe under pipefail.
  symbols=$(x86_64-w64-mingw32-nm "$binary" 2>&1 || true)
  sections=$(x86_64-w64-mingw32-objdump -h "$binary")
  check "$name has no symbols" 'grep -q "no symbols" <<<"$symbols"'
  check "$name has no debugging information" '! grep -q "\.debug" <<<"$sections"'
done < <(find "$scratch/Velmora" -name '*.exe' -o -name '*.dll' | sort)
# A library whose code a shipped DLL holds, as its own words in it show, has its
# notice, and one that none holds has none.
for pair in "zlib=inflate [0-9.]* Copyright" "libpng=libpng version" "libjpeg=libjpeg-turbo version"; do
  part=${pair%%=*} words=${pair#*=}
  held=no
  while IFS= read -r binary; do
    # Read whole first: grep -q ending early would fail the pipe under pipefail.
    text=$(strings -a "$binary")
    if grep -q -e "$words" <<<"$text"; then held=yes; fi
  done < <(find "$scratch/Velmora" -name '*.dll' -o -name '*.exe')
  noticed=no
  if grep -q -e "^Velmora/licenses/Qt/3rdparty/$part/" -e "^Velmora/licenses/$part.txt$" "$scratch/names"; then
    noticed=yes
  fi
  check "$part: in the DLLs ($held) as in the notices ($noticed)" '[ "$held" = "$noticed" ]'
done
# Qt takes zlib from Debian's zlib1.dll, not from a copy of its own.
imports=$(x86_64-w64-mingw32-objdump -p "$scratch/Velmora/Qt6Core.dll")
check "Qt6Core.dll takes zlib from zlib1.dll" 'grep -q "DLL Name: zlib1.dll" <<<"$imports"'
for program in Velmo Lumetra Installer klarex; do
  headers=$(x86_64-w64-mingw32-objdump -p "$scratch/Velmora/$program.exe")
  check "$program.exe bears no time of its build" 'grep -q "^Time/Date.*1970" <<<"$headers"'
done
[ $failures -eq 0 ]
