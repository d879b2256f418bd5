#!/usr/bin/env bash
# Runs a Windows program of the build under Wine: CTest's emulator for the Windows
# build. The prefix is $VELMORA_WINEPREFIX when the caller keeps one for the whole
# run; otherwise a fresh one in a temporary folder, ended and removed afterwards.
# The product folder (beside the tests' folder) is on the DLL search path.
set -u
program=$1
shift

# Japanese Windows: Wine takes the ANSI code page (932) from the locale, here a
# private one, so that the machine needs none generated.
locales=${XDG_CACHE_HOME:-$HOME/.cache}/velmora/locale
if [ ! -e "$locales/ja_JP.UTF-8" ]; then
  mkdir -p "$locales"
  fresh=$(mktemp -d "$locales/new.XXXXXX")
  localedef -i ja_JP -f UTF-8 "$fresh/ja_JP.UTF-8" && mv -T "$fresh/ja_JP.UTF-8" "$locales/ja_JP.UTF-8" 2>/dev/null
  rm -rf "$fresh"
fi
# Given to Wine alone: this shell would try to take the locale itself and warn, for
# its own C library does not look in LOCPATH set after it started.
japanese=(LOCPATH="$locales" LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8)

bin=$(cd "$(dirname "$program")/../bin" && pwd)
if [ -n "${VELMORA_WINEPREFIX:-}" ]; then
  export WINEPREFIX=$VELMORA_WINEPREFIX
  export HOME=${VELMORA_WINEHOME:-$HOME}
else
  own=$(mktemp -d "${TMPDIR:-/tmp}/velmora-wine.XXXXXX")
  export WINEPREFIX="$own/prefix" HOME="$own/home"
  mkdir -p "$HOME"
  trap 'wineserver -k 2>/dev/null; rm -rf "$own"' EXIT
fi
# A DLL that does not load is still told. Wine passes no variable starting with QT_
# on; WINEQT_X reaches the program as QT_X.
export WINEDEBUG=-all,err+module WINEDLLOVERRIDES='winemenubuilder.exe=d;mscoree=d;mshtml=d'
export WINEQT_QPA_PLATFORM=${WINEQT_QPA_PLATFORM:-offscreen} WINEQT_FORCE_STDERR_LOGGING=1
export WINEPATH="Z:${bin//\//\\}"
env "${japanese[@]}" wine "$program" "$@"
