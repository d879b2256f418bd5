#!/usr/bin/env bash
# Remakes every picture of the users' guide from the real programs: those of the
# Linux programs in docs/screenshots/, or with "windows" those of the Windows build,
# as Windows draws them (under Wine, which draws the title bars itself), in
# docs/screenshots/windows/. Builds the programs, copies them into a temporary
# product folder with a sample data file, starts a private X server with a window
# manager, runs each program there with a fixed "today" and a temporary home folder
# (and Wine prefix), drives it with the keyboard and takes its window with the
# frame. Nothing outside the temporary folder is touched except the build folder
# and the pictures, which are replaced only when all were made.
#   screenshots.sh [windows]
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
system=${1:-linux}
case "$system" in
  linux) build="$root/build-shots" pictures="$root/docs/screenshots" exe="" ;;
  windows) pictures="$root/docs/screenshots/windows" exe=".exe" ;;
  *) echo "使い方: $0 [windows]" >&2; exit 2 ;;
esac

# The sample days lie around this date; the reader opens on it.
today=2026-06-08

# What the build needs, and how missing packages are installed, are velmora.sh's;
# sourcing it would run its command, so only those two pieces are taken from it.
eval "$(sed -n -e '/^packages=(/,/^)/p' -e '/^install_missing() {/,/^}/p' "$root/tools/velmora.sh")"
packages+=(xvfb openbox x11-utils xdotool imagemagick faketime libfaketime)

jobs=$(nproc)
if [ "$system" = windows ]; then
  source "$root/tools/windows.sh"
  # Wine's own fonts draw its title bars and their buttons.
  packages+=("${windows_packages[@]}" fonts-wine)
  install_missing
  configure_windows
  build=$windows_build
  cmake --build "$build" --parallel "$windows_jobs" --target velmora_product Velmo Lumetra Installer klarex
else
  install_missing
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
  cmake --build "$build" --parallel $((jobs < 8 ? jobs : 8)) --target Velmo Lumetra Installer klarex
fi

work=$(mktemp -d)
started=()
stop_programs() {
  local pid
  for pid in "${started[@]}"; do
    kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  done
  started=()
  return 0
}
source "$root/tools/xserver.sh"
# The clean-up runs to its end: waiting for a killed program reports its signal.
end_wine() {
  [ "$system" != windows ] || WINEPREFIX="$work/prefix" wineserver -k 2>/dev/null
  return 0
}
trap 'set +e; stop_programs; end_wine; xserver_stop; rm -rf "$work"' EXIT

product="$work/product"
mkdir -p "$product" "$work/home" "$work/runtime" "$work/pictures"
chmod 700 "$work/runtime"
cp -a "$build/bin/." "$product/"
rm -f "$product/velmo.dat" "$product/velmo.dat.bak"

# The data file, in its code page: a day already past (the editor drops it at start),
# today and some days after it; empty fields stand for unused entries.
write_sample_data() {
  {
    printf '"%s","%s","%s","%s","%s"\r\n' \
      20260605 "月例報告書の提出" "" "" "" \
      20260608 "朝会 9:00" "定例会議 10:30（第2会議室）" "" "歯医者 18:30" \
      20260609 "企画書の締め切り" "取引先訪問 14:00（新宿）" "" "" \
      20260612 "健康診断 9:30（朝食抜き）" "" "" "" \
      20260615 "大阪出張" "新幹線 7:12 東京発" "ホテル予約済み" "" \
      20260620 "母の誕生日" "花を買って帰る" "" "" \
      20260701 "夏季休暇の申請" "" "" "" \
      20260715 "歯医者（定期検診）16:00" "" "" ""
    for _ in $(seq 9 100); do printf '"","","","",""\r\n'; done
  } | iconv -f UTF-8 -t CP932 >"$product/velmo.dat"
}
write_sample_data

export HOME="$work/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share"
export XDG_CACHE_HOME="$HOME/.cache" XDG_RUNTIME_DIR="$work/runtime"
export LANG=C.UTF-8 LC_ALL=C.UTF-8 QT_QPA_PLATFORM=xcb
unset SESSION_MANAGER

xserver_start

if [ "$system" = windows ]; then
  # Japanese Windows (code page 932) from a private locale, as the Windows tests
  # have it (tools/wine-run.sh); title bars that Wine draws as Windows does, not the
  # window manager's.
  locales=${XDG_CACHE_HOME:-$HOME/.cache}/velmora/locale
  [ -e "$locales/ja_JP.UTF-8" ] || { mkdir -p "$locales" && localedef -i ja_JP -f UTF-8 "$locales/ja_JP.UTF-8"; }
  export LOCPATH=$locales LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
  export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES='winemenubuilder.exe=d;mscoree=d;mshtml=d'
  wineboot -i >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /t REG_SZ /d N /f >/dev/null 2>&1
  wineserver -w
  # Debian's Wine does not look for them where fonts-wine puts them: the buttons of
  # the title bars are Marlett's.
  cp /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
  # One server for the whole run, and the Task Scheduler that setup registers its
  # task with, as on Windows (see test_windows in tools/windows.sh).
  wineserver -p
  wine sc start Schedule >/dev/null 2>&1
fi

# Prints "x y width height" of a window (xwininfo's -id ID, or -root for the screen).
geometry() {
  xwininfo "$@" | sed -n -e 's/^ *Absolute upper-left [XY]: *//p' \
    -e 's/^ *Width: *//p' -e 's/^ *Height: *//p' | paste -sd ' '
}
read -r _ _ screen_width screen_height < <(geometry -root)

faketime_library=$(dpkg -L libfaketime | grep '/libfaketime\.so\.1$')

# Starts a program of the product folder with the clock set to the morning of
# $today (running on from there; timers keep the real clock) and sets $pid.
start() {
  local program=("$product/$1$exe")
  [ "$system" != windows ] || program=(wine "$product/$1$exe")
  LD_PRELOAD="$faketime_library" FAKETIME="@$today 09:00:00" FAKETIME_DONT_FAKE_MONOTONIC=1 \
    "${program[@]}" >>"$work/programs.log" 2>&1 &
  pid=$!
  started+=("$pid")
}

# Runs its arguments every tenth of a second until they succeed; fails after 20 s.
patiently() {
  local _
  for _ in $(seq 200); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# Prints the id of a shown window of process $1 whose title matches the regular
# expression $2 and that is not window $3. Wine's windows are found by their titles
# alone: one program runs at a time.
find_window() {
  local id ids
  if [ "$system" = windows ]; then
    ids=$(xdotool search --onlyvisible --name . 2>/dev/null) || true
  else
    ids=$(xdotool search --onlyvisible --pid "$1" 2>/dev/null) || true
  fi
  for id in $ids; do
    [ "$id" != "${3:-}" ] && [[ $(xdotool getwindowname "$id") =~ $2 ]] && { echo "$id"; return 0; }
  done
  return 1
}

window_of() {
  patiently find_window "$@" && return 0
  echo "no window \"$2\" appeared; the programs said:" >&2
  cat "$work/programs.log" >&2
  return 1
}

closed() {
  ! xdotool getwindowname "$1" >/dev/null 2>&1
}

window_gone() {
  patiently closed "$1" || { echo "window $1 did not close" >&2; return 1; }
}

has_ended() {
  ! [ -e "/proc/$1" ] || grep -q '^State:[[:space:]]*Z' "/proc/$1/status" 2>/dev/null
}

ended() {
  patiently has_ended "$1" || { echo "process $1 did not end" >&2; return 1; }
  wait "$1" 2>/dev/null || true
}

focus() {
  xdotool windowactivate --sync "$1" >/dev/null
  sleep 0.3
}

keys() {
  xdotool key --delay 80 "$@"
  sleep 0.3
}

digits() {
  xdotool type --delay 80 "$1"
  sleep 0.3
}

# Takes window $1 with its frame, as far as it lies on the screen, into picture $2.
shoot() {
  local id=$1 name=$2 x y width height left right top bottom
  focus "$id"
  sleep 0.5 # the last key's repaint
  read -r x y width height < <(geometry -id "$id")
  # No extents where nothing frames the window (Wine draws its own title bars).
  read -r left right top bottom < <(xprop -id "$id" _NET_FRAME_EXTENTS | sed -n 's/.*= //; s/,/ /gp')
  left=${left:-0} right=${right:-0} top=${top:-0} bottom=${bottom:-0}
  x=$((x - left)) y=$((y - top)) width=$((width + left + right)) height=$((height + top + bottom))
  if [ "$x" -lt 0 ]; then width=$((width + x)) x=0; fi
  if [ "$y" -lt 0 ]; then height=$((height + y)) y=0; fi
  width=$((x + width > screen_width ? screen_width - x : width))
  height=$((y + height > screen_height ? screen_height - y : height))
  # Without the time chunks a picture that shows the same is the same file.
  import -window root -crop "${width}x${height}+${x}+${y}" +repage -strip \
    -define png:exclude-chunks=date,time "$work/pictures/$name.png"
  echo "$name.png ${width}x${height}"
}

# The editor: the date dialog with a day typed in, the editing window it opens for
# that day beside the date list, the repetition dialog it opens, the deletion dialog
# and its confirmation.
start Velmo
editor=$pid
main=$(window_of "$editor" '^Velmora$')
focus "$main"
keys F2
dialog=$(window_of "$editor" '^追加・変更$')
digits 20260608
shoot "$dialog" date-dialog
keys Return
window_gone "$dialog"
sleep 0.5
shoot "$main" editor
# The day's first entry repeated every Monday, moved off holidays to the next working day.
keys alt+r
dialog=$(window_of "$editor" '^繰り返しの登録$')
keys alt+h Down Down Down
shoot "$dialog" repeat-dialog
keys Escape
window_gone "$dialog"
focus "$main"
keys Escape
keys Delete
dialog=$(window_of "$editor" '^削除処理$')
digits 20260612
shoot "$dialog" delete-dialog
keys Return
confirmation=$(window_of "$editor" '^削除処理 - ')
shoot "$confirmation" delete-confirm
keys Tab space
window_gone "$dialog"
focus "$main"
keys alt+f x
ended "$editor"

# The reader as it opens at logon, on today.
start Lumetra
reader=$pid
window=$(window_of "$reader" '^Lumetra$')
shoot "$window" reader
keys alt+F4
ended "$reader"

# Setup: the start window, then the finish window with the desktop shortcut chosen.
start Installer
installer=$pid
first=$(window_of "$installer" '^Velmoraセットアップ$')
shoot "$first" installer-start
keys Return
window_gone "$first"
finish=$(window_of "$installer" '^Velmoraセットアップ$' "$first")
focus "$finish"
keys space
shoot "$finish" installer-finish
keys Tab Return
done_box=$(window_of "$installer" '^Velmoraセットアップ$' "$finish")
focus "$done_box"
keys Return
ended "$installer"

# The uninstaller's window, left with "キャンセル".
start klarex
uninstaller=$pid
window=$(window_of "$uninstaller" '^アンインストール$')
shoot "$window" uninstaller
keys Return
ended "$uninstaller"

mkdir -p "$pictures"
rm -f "$pictures"/*.png
mv "$work/pictures"/*.png "$pictures/"
echo "pictures remade in $pictures"
