#!/usr/bin/env bash
# Measures how often the data file's code page is guessed wrong on a large corpus of
# real Japanese text: Debian's Japanese manual pages (manpages-ja), their prose cut
# into entries and written in the editor's shape both ways. Needs build/, or with
# "windows" build-windows/, whose test then runs under Wine (see velmora.sh). The
# text is only read here, never kept in the repository.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
run=()
test_binary="$root/build/tests/common_encodingcorpus"
if [ "${1:-}" = windows ]; then
  run=("$root/tools/wine-run.sh")
  test_binary="$root/build-windows/tests/common_encodingcorpus.exe"
fi
[ -f "$test_binary" ] || { echo "build first: $test_binary is missing" >&2; exit 1; }

if ! dpkg-query -W -f='${Status}' manpages-ja 2>/dev/null | grep -q 'install ok installed'; then
  sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get install -y manpages-ja
fi

corpus=$(mktemp)
trap 'rm -f "$corpus"' EXIT
# One sentence of prose a line: roff requests, comments and escapes left out.
python3 - "$corpus" <<'PY'
import gzip, pathlib, re, sys
escape = re.compile(r'\\(f[BIRP]|f\(..|\(..|\*.|[-&e|^0 ])')
with open(sys.argv[1], 'w', encoding='utf-8') as out:
    for page in sorted(pathlib.Path('/usr/share/man/ja').rglob('*.gz')):
        for line in gzip.open(page).read().decode('utf-8', 'replace').splitlines():
            if line.startswith(('.', "'")) or not re.search(r'[\u3040-\u9fff]', line):
                continue
            for sentence in re.split(r'(?<=。)', escape.sub('', line)):
                if sentence.strip():
                    out.write(sentence.strip() + '\n')
PY
echo "corpus: $(wc -l <"$corpus") sentences, $(wc -c <"$corpus") bytes of UTF-8"
# Wine hands on no variable starting with QT_; WINEQT_X reaches the program as QT_X.
VELMORA_CORPUS="$corpus" QT_QPA_PLATFORM=offscreen "${run[@]}" "$test_binary" -silent -v1 \
  | grep -E 'QINFO|FAIL|Totals'
