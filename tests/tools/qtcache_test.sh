#!/usr/bin/env bash
# The Qt-for-Windows cache of tools/windows.sh, with a stand-in for Qt's source: a
# configure that sets up a tiny CMake project (or fails), so that each step's
# failure and the publishing can be seen in seconds.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

# Runs ensure_qt as configure_windows does, in a script under set -e, with a cache
# of its own. $1: what the stand-in source does: "ok", "configure" (its configure
# fails) or "build" (its build fails). Prints the run's output; its status is the
# run's.
run_ensure() {
  local mode=$1 cache=$2
  XDG_CACHE_HOME=$cache MODE=$mode COUNT="$cache/configured" ROOT=$root bash -c '
    set -euo pipefail
    root=$ROOT
    source "$root/tools/windows.sh"
    qt_host_version() { echo "6.4.2+dfsg-1"; }
    qt_cache_key() { echo fake; }
    collect_qt_notices() { mkdir -p "$1/notices"; }
    fetch_qt_source() {
      mkdir -p "$1/qt6-base-6.4.2/project"
      cat > "$1/qt6-base-6.4.2/project/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.16)
project(fakeqt NONE)
if("$MODE" STREQUAL "build")
  add_custom_target(fails ALL COMMAND false)
endif()
install(FILES CMakeLists.txt DESTINATION lib/cmake)
CMAKE
      cat > "$1/qt6-base-6.4.2/configure" <<SCRIPT
#!/bin/sh
echo "\$2" >> "$COUNT"
sleep 1
[ "$MODE" != configure ] || exit 3
exec cmake -S "\$(dirname "\$0")/project" -B . -G Ninja
SCRIPT
      chmod +x "$1/qt6-base-6.4.2/configure"
    }
    ensure_qt
    echo "using $qt_prefix"
  ' 2>&1
}

check() {
  if eval "$2"; then echo "PASS: $1"; else echo "FAIL: $1"; failures=$((failures + 1)); fi
}

prefix_of() { echo "$1/velmora/qt-6.4.2-mingw-fake"; }

for step in configure build; do
  cache="$scratch/fails-$step"
  mkdir -p "$(prefix_of "$cache")"   # a half-built cache that an older run left
  status=0
  output=$(run_ensure "$step" "$cache") || status=$?
  check "a failing $step stops the run" '[ $status -ne 0 ] && ! grep -q "^using" <<<"$output"'
  check "a failing $step is named" 'grep -q "step failed: $step" <<<"$output"'
  check "a failing $step leaves no cache marked whole" \
    '[ -z "$(find "$cache" -name .complete)" ] && [ ! -e "$(prefix_of "$cache")" ]'
done

# Two runs at once on an empty cache: one builds, the other waits and uses it.
cache="$scratch/two"
run_ensure ok "$cache" > "$scratch/first" & first=$!
run_ensure ok "$cache" > "$scratch/second" & second=$!
status=0
wait $first || status=$?
wait $second || status=$?
prefix=$(prefix_of "$cache")
check "two runs at once both succeed" '[ $status -eq 0 ]'
check "two runs at once build once" '[ "$(wc -l < "$cache/configured")" -eq 1 ]'
check "the cache is published whole" \
  '[ -s "$prefix/.complete" ] && [ -f "$prefix/lib/cmake/CMakeLists.txt" ] && [ -z "$(ls -d "$prefix".tmp.* 2>/dev/null)" ]'
check "Qt is configured for the cache folder" 'grep -qx "$prefix" "$cache/configured"'
run_ensure ok "$cache" > "$scratch/third"
check "a whole cache is used as it is" '[ "$(wc -l < "$cache/configured")" -eq 1 ] && grep -qx "using $prefix" "$scratch/third"'

[ $failures -eq 0 ]
