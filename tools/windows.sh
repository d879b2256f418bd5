#!/usr/bin/env bash
# The Windows build, cross-compiled on Debian with mingw-w64 and tested under Wine.
# Sourced by tools/velmora.sh, which gives it $root and install_missing.
#
# Qt for Windows is built once from Debian's own source of the installed qt6-base,
# with Debian's host Qt as its tools, and kept in a cache outside the clone keyed by
# version and options, so later runs and other clones reuse it.

windows_packages=(
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-x86-64-dev
  # zlib as Debian builds it for Windows: Qt is built against it, the zip ships it.
  libz-mingw-w64-dev
  wine wine64 locales
  dpkg-dev xz-utils
  # The guide page and the zip: Python packs it, advzip compresses it further.
  python3 advancecomp
  cmake ninja-build qt6-base-dev qt6-base-dev-tools qt6-translations-l10n
  fonts-ipafont-gothic
)

windows_cache="${XDG_CACHE_HOME:-$HOME/.cache}/velmora"
windows_build="$root/build-windows"
windows_toolchain="$root/cmake/mingw-w64-x86_64.cmake"
windows_jobs=$(( $(nproc) < 8 ? $(nproc) : 8 ))

# Only what the programs use: Core, Gui, Widgets, Test, and the windows and offscreen
# platforms (Network comes with qtbase; no program links it). Debian's +dfsg source
# lacks the tablet and sqlite sources; its cross patch would switch androiddeployqt on.
qt_options=(
  -release -shared -platform win32-g++
  -nomake examples -nomake tests -nomake benchmarks
  -no-feature-sql -no-feature-xml -no-feature-concurrent -no-feature-printsupport
  -no-feature-ssl -no-openssl
  -no-opengl -no-dbus -no-icu
  -system-zlib -qt-libpng -qt-libjpeg -qt-freetype -qt-harfbuzz -qt-pcre
  -no-feature-tabletevent -no-feature-androiddeployqt -no-feature-direct2d1_1
)
# What Qt's CMake is told beside them: zlib's import library, for Debian's zlib1.dll
# (CMake would take its static library, which the zip would not show).
qt_cmake_options=(-DZLIB_LIBRARY=/usr/x86_64-w64-mingw32/lib/libz.dll.a)

qt_host_version() {
  dpkg-query -W -f='${Version}' qt6-base-dev
}

# What decides the bytes of the Qt build: Debian's version of it, the options and
# the compiler. A change of any of them gives a cache folder of its own.
qt_cache_key() {
  local compiler
  compiler=$(x86_64-w64-mingw32-g++-posix -dumpfullversion) || return 1
  printf '%s\n' "$1" "${qt_options[@]}" "${qt_cmake_options[@]}" "$compiler" | sha256sum | cut -c1-12
}

# Sets qt_version (Debian's, of qt6-base) and qt_prefix, the cache folder of that
# version, the options and the compiler. Called directly, not in $(...), where
# set -e would not stop a failure.
find_qt_prefix() {
  local key
  qt_version=$(qt_host_version) || fail_step "qt6-base-dev's version"
  key=$(qt_cache_key "$qt_version") || fail_step "the cache key"
  [ -n "$qt_version" ] && [ -n "$key" ] || fail_step "the cache key"
  qt_prefix="$windows_cache/qt-${qt_version%%+*}-mingw-$key"
}

fail_step() {
  echo "Windows build: step failed: $1" >&2
  exit 1
}

# Runs one step of the Qt build; a failure ends the whole run with the step named.
qt_step() {
  local name=$1
  shift
  "$@" || fail_step "$name"
}

# Debian's source of the installed qt6-base, through a private source list and apt
# state of our own: the machine's apt setup stays as it is.
fetch_qt_source() {
  local into=$1 apt="$windows_cache/apt"
  mkdir -p "$apt/lists/partial" "$apt/archives/partial" "$apt/etc/preferences.d" "$into"
  # The source archives are those of the Debian archives that apt already uses here.
  {
    [ ! -f /etc/apt/sources.list.d/debian.sources ] \
      || sed 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources
  } > "$apt/etc/velmora.sources"
  { grep -hE '^deb .*debian' /etc/apt/sources.list 2>/dev/null || true; } \
    | sed 's/^deb /deb-src /' > "$apt/etc/velmora.list"
  local options=(
    -o Dir::Etc::sourcelist=- -o Dir::Etc::sourceparts="$apt/etc"
    -o Dir::Etc::preferencesparts="$apt/etc/preferences.d"
    -o Dir::State::lists="$apt/lists" -o Dir::Cache="$apt" -o Dir::State::status=/var/lib/dpkg/status
    -o APT::Sandbox::User=root
  )
  # Run as a step (where set -e does not reach): each command stops it itself.
  apt-get "${options[@]}" update || return 1
  (cd "$into" && apt-get "${options[@]}" source "qt6-base=$qt_version")
}

# Debian's source of qt6-base fetched and unpacked in $1; sets qt_source to its folder.
unpack_qt_source() {
  qt_step "fetching Qt's source" fetch_qt_source "$1" >&2
  qt_source=$(find "$1" -maxdepth 1 -mindepth 1 -type d -name 'qt6-base-*' | head -n1)
  [ -n "$qt_source" ] || fail_step "unpacking Qt's source"
}

configure_qt() {
  local source=$1 prefix=$2
  "$source/configure" -prefix "$prefix" "${qt_options[@]}" -qt-host-path /usr \
    -- -G Ninja -DCMAKE_TOOLCHAIN_FILE="$windows_toolchain" \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake "${qt_cmake_options[@]}"
}

# Makes the cache folder $1 with the function $2 and publishes it whole, with its
# marker (holding $3), by one rename. $2 gets the folder to fill and a private work
# folder beside the cache. Runs at once wait on the lock for it, so no run ever
# sees, uses or deletes a half-made folder; a folder without its marker is made
# again.
ensure_cached() {
  local folder=$1 make=$2 marker=$3
  [ ! -e "$folder/.complete" ] || return 0
  mkdir -p "$windows_cache" || fail_step "making the cache folder"
  local lock
  exec {lock}>"$windows_cache/qt.lock" || fail_step "opening the cache's lock"
  flock "$lock" || fail_step "locking the cache"
  if [ ! -e "$folder/.complete" ]; then
    local work=$folder.tmp.$$
    # Holding the lock, no other run makes it: what lies there was left by a killed one.
    rm -rf "$folder" "$folder".tmp.* "$folder.build"
    mkdir -p "$work/result" || fail_step "making the work folder"
    "$make" "$work/result" "$work"
    echo "$marker" > "$work/result/.complete" || fail_step "marking $folder complete"
    qt_step "publishing $folder" mv -T "$work/result" "$folder"
    rm -rf "$work"
  fi
  exec {lock}>&-
}

# Qt for Windows, built in $2 and installed into $1. Qt 6 finds its files relative
# to its DLLs and CMake files, so it may be installed elsewhere than the prefix it
# was configured for.
build_qt() {
  local into=$1 work=$2 started=$SECONDS
  unpack_qt_source "$work/source"
  mkdir -p "$work/build" || fail_step "making the build folder"
  (cd "$work/build" && configure_qt "$qt_source" "$qt_prefix") >&2 || fail_step configure
  qt_step build cmake --build "$work/build" --parallel "$windows_jobs" >&2
  qt_step install cmake --install "$work/build" --prefix "$into" >&2
  echo "Qt for Windows built in $((SECONDS - started)) s" >&2
}

# The licence texts and notices of Qt and of the third-party code in its source,
# which travel with Qt's DLLs in the zip.
collect_qt_notices() {
  local into=$1 work=$2
  unpack_qt_source "$work/source"
  qt_step "collecting Qt's notices" python3 "$root/cmake/qtnotices.py" "$qt_source" "$into/notices"
}

# Sets qt_prefix to a whole Qt for Windows and qt_notices to its notices, each
# made first when the cache has none.
ensure_qt() {
  find_qt_prefix
  ensure_cached "$qt_prefix" build_qt \
    "Debian source package qt6-base $qt_version, built with: ${qt_options[*]}"
  # Keyed by the collecting script too: a change of what ships collects them again.
  local script
  script=$(sha256sum "$root/cmake/qtnotices.py" | cut -c1-12)
  [ -n "$script" ] || fail_step "the notices' cache key"
  qt_notices="$windows_cache/qt-notices-$qt_version-$script"
  ensure_cached "$qt_notices" collect_qt_notices "Debian source package qt6-base $qt_version, cmake/qtnotices.py $script"
}

configure_windows() {
  ensure_qt
  # The sources' own date, not the build's, in everything built from them: the
  # same commit gives the same zip, wherever and whenever it is built.
  SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct) || fail_step "the date of the last commit"
  export SOURCE_DATE_EPOCH
  local prefix=$qt_prefix
  # A build configured with another Qt keeps finding that one: its cache goes.
  local cache="$windows_build/CMakeCache.txt"
  if [ -f "$cache" ] && ! grep -qxF "Qt6_DIR:PATH=$prefix/lib/cmake/Qt6" "$cache"; then
    rm -f "$cache"
  fi
  cmake -S "$root" -B "$windows_build" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$windows_toolchain" \
    -DVELMORA_QT_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DQT_HOST_PATH=/usr \
    -DVELMORA_QT_SOURCE="qt6-base $qt_version" -DVELMORA_QT_NOTICES="$qt_notices/notices" \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$root/tools/wine-run.sh"
}

# The four programs in build-windows/bin with all they need, and the zip of it,
# named with its SHA-256: the same commit gives the same bytes.
build_windows() {
  configure_windows
  cmake --build "$windows_build" --parallel "$windows_jobs" --target velmora_zip
  local version
  version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$windows_build/CMakeCache.txt")
  [ -n "$version" ] || fail_step "the version of the build"
  local zip="$windows_build/Velmora-$version-windows-x64.zip"
  [ -f "$zip" ] || fail_step "packing $zip"
  echo "$zip"
  sha256sum "$zip"
}

# The Windows test suites under Wine, after the Linux ones, in one Wine prefix for
# the whole run, made fresh and ended at the end, also on failure.
test_windows() {
  echo "Linux install, build and tests: $SECONDS s"
  packages=("${windows_packages[@]}")
  install_missing
  local started=$SECONDS
  configure_windows
  cmake --build "$windows_build" --parallel "$windows_jobs"
  echo "Windows build (Qt included when not cached): $((SECONDS - started)) s"

  local wine="$windows_build/wine-run" status=0
  rm -rf "$wine"
  mkdir -p "$wine/home"
  export VELMORA_WINEPREFIX="$wine/prefix" VELMORA_WINEHOME="$wine/home"
  started=$SECONDS
  HOME="$wine/home" WINEPREFIX="$VELMORA_WINEPREFIX" WINEDEBUG=-all \
    WINEDLLOVERRIDES='winemenubuilder.exe=d;mscoree=d;mshtml=d' wineboot -i || status=$?
  # Windows has its Task Scheduler running; Wine's client fails to start it on
  # first use in a prefix that wineboot made, so setup's task would not be made.
  # It starts once wineboot's own session has ended.
  if [ $status -eq 0 ]; then
    WINEPREFIX="$VELMORA_WINEPREFIX" wineserver -w
    # One server for the whole run: a program started just as an idle server ends
    # would otherwise fail at once. wineserver -k below ends it.
    WINEPREFIX="$VELMORA_WINEPREFIX" wineserver -p || status=$?
  fi
  if [ $status -eq 0 ]; then
    HOME="$wine/home" WINEPREFIX="$VELMORA_WINEPREFIX" WINEDEBUG=-all \
      wine sc start Schedule >/dev/null || status=$?
  fi
  echo "Wine prefix: $((SECONDS - started)) s"
  started=$SECONDS
  if [ $status -eq 0 ]; then
    # Benchmarks are left to a quiet machine, as on Linux.
    ctest --test-dir "$windows_build" --output-on-failure -j "$windows_jobs" -LE benchmark || status=$?
  fi
  WINEPREFIX="$VELMORA_WINEPREFIX" wineserver -k 2>/dev/null || true
  echo "Windows tests under Wine: $((SECONDS - started)) s"
  # The prefix (some 700 MB) stays only to look into after a failure.
  [ $status -ne 0 ] || rm -rf "$wine"
  return $status
}
