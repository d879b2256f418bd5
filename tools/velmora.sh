#!/usr/bin/env bash
# Installs what the build needs (Debian packages only), builds all four programs into
# build/bin, the product folder, and then either starts the editor there ("run") or
# runs the whole test suite headless ("test"). Safe to run again; works from any folder.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build"
product="$build/bin"

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev libgl-dev qt6-translations-l10n
  fonts-ipafont-gothic
  liblnk-utils desktop-file-utils xdg-user-dirs
  clang libclang-rt-14-dev
  libglib2.0-bin
  # Which system calls a save makes (tests/common/tst_durablereplace.cpp).
  strace
  # Qt D-Bus comes with qt6-base-dev (libqt6dbus6). The reader's listener's tests run
  # private buses and the reader under a set clock.
  dbus-daemon libfaketime
  # The tests' X server and window manager; Qt's xcb platform comes with qt6-base-dev
  # (libqt6gui6).
  xvfb openbox x11-utils libxcb1-dev
  # Keys pressed on the test X server's own keyboard (XTest), which go where the
  # window manager put the focus.
  xdotool
  # What a screen reader sees, read back over AT-SPI on a session bus of the test's
  # own; the icon theme the desktop entries' icon is looked up in.
  at-spi2-core dbus python3-pyatspi gir1.2-atspi-2.0 hicolor-icon-theme
  # A real Japanese input method for the input method test: ibus with Mozc.
  ibus ibus-mozc mozc-server
  # Two reckonings of Japan's public holidays that the holidays are compared with
  # day by day (tests/common/holidays_reference.py); the programs need neither.
  python3-holidays python3-workalendar
)

install_missing() {
  local missing=()
  for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' \
      || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}

# build_all [cmake option...]
build_all() {
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
  cmake --build "$build"
}

# A first look needs something to show: today and two later days, written in the
# data file's code page, only where no data file exists yet.
write_sample_data() {
  local file="$product/velmo.dat"
  [ -e "$file" ] && return
  local today=$(date +%Y%m%d) next=$(date -d '+1 day' +%Y%m%d) later=$(date -d '+7 days' +%Y%m%d)
  {
    printf '"%s","%s","%s","%s","%s"\r\n' "$today" "朝会 9:30" "" "歯医者 18:00" ""
    printf '"%s","%s","%s","%s","%s"\r\n' "$next" "資料作成" "取引先訪問（㈱ソフト表計算）" "" ""
    printf '"%s","%s","%s","%s","%s"\r\n' "$later" "誕生日①" "" "" ""
    for _ in $(seq 4 100); do printf '"","","","",""\r\n'; done
  } | iconv -f UTF-8 -t CP932 > "$file.new"
  mv "$file.new" "$file"
}

case "${1:-}" in
  run)
    install_missing
    build_all
    write_sample_data
    exec "$product/Velmo"
    ;;
  test)
    install_missing
    # Every suite, the fuzzer of the data file's field reader too.
    build_all -DBUILD_TESTING=ON -DVELMORA_FUZZ=ON
    # The tests that need window frames run on a private X server with a window
    # manager (tests/desktop); the rest stay offscreen. The server goes at the end,
    # also when a test fails.
    source "$root/tools/xserver.sh"
    trap xserver_stop EXIT
    xserver_start
    # Benchmarks are left to a quiet machine: ctest -L benchmark.
    QT_QPA_PLATFORM=offscreen ctest --test-dir "$build" --output-on-failure --no-tests=error -j "$(nproc)" \
      -LE benchmark
    source "$root/tools/windows.sh" && test_windows
    ;;
  windows)
    source "$root/tools/windows.sh"
    packages+=("${windows_packages[@]}")
    install_missing
    build_windows
    ;;
  *)
    echo "使い方: $0 run | test | windows" >&2
    exit 2
    ;;
esac
