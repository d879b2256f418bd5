#!/usr/bin/env bash
# Runs the input method test program on an X session of its own, with a session
# bus, ibus and Mozc, as an unprivileged user: Mozc's server will not run as root,
# and then every key passes through untouched. Exits 77, with the reason, where
# ibus with Mozc cannot run.
#   inputmethod.sh XSERVER_SH PROGRAM
set -euo pipefail

skip() {
  echo "SKIP: $*" >&2
  exit 77
}

# As the unprivileged user, on the session bus: ibus with Mozc, then the program.
if [ "${1:-}" = --on-bus ]; then
  program=$2
  ibus-daemon --panel=disable --emoji-extension=disable >/dev/null 2>&1 &
  daemon=$!
  trap 'kill "$daemon" 2>/dev/null && wait "$daemon" 2>/dev/null || true' EXIT
  # The daemon takes the engine once it is up: ask until it has (a first ask may
  # come too early, and then waits long), for ten seconds at most.
  for _ in $(seq 50); do
    [ "$(ibus engine 2>/dev/null)" = mozc-jp ] && break
    timeout 1 ibus engine mozc-jp >/dev/null 2>&1 || true
    sleep 0.2
  done
  [ "$(ibus engine 2>/dev/null)" = mozc-jp ] || skip "ibus did not take up the Mozc engine (mozc-jp)"
  # Qt's ibus plugin reads the daemon's address from the file the daemon wrote for
  # this display, which it looks for in the user's configuration folder; the test
  # program has a home of its own, so it is told where the file is.
  addresses=("$XDG_CONFIG_HOME"/ibus/bus/*-unix-"${DISPLAY#:}")
  [ -f "${addresses[0]}" ] || skip "ibus wrote no address file for display $DISPLAY"
  export IBUS_ADDRESS_FILE=${addresses[0]} QT_IM_MODULE=ibus
  timeout -s TERM -k 5 90 "$program"
  exit
fi

# As the unprivileged user: a home in the work folder, the X session, the bus.
if [ "${1:-}" = --as-user ]; then
  work=$2 xserver=$3 program=$4
  export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache"
  export XDG_RUNTIME_DIR="$work/runtime" GSETTINGS_BACKEND=memory
  mkdir -p "$XDG_CONFIG_HOME/mozc" "$XDG_CACHE_HOME"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  # Mozc writes kana from the start, as it does once the user has switched it on.
  cat >"$XDG_CONFIG_HOME/mozc/ibus_config.textproto" <<'END'
engines {
  name: "mozc-jp"
  longname: "Mozc"
  layout: "default"
  layout_variant: ""
  layout_option: ""
  rank: 80
}
active_on_launch: True
END
  source "$xserver"
  trap xserver_stop EXIT
  xserver_start
  status=0
  dbus-run-session -- bash "${BASH_SOURCE[0]}" --on-bus "$program" || status=$?
  exit "$status"
fi

xserver=$1 program=$2
for command in Xvfb openbox xdotool dbus-run-session ibus-daemon ibus; do
  command -v "$command" >/dev/null || skip "$command is not installed"
done
[ -e /usr/share/ibus/component/mozc.xml ] || skip "ibus-mozc is not installed"
[ -x /usr/lib/mozc/mozc_server ] || skip "mozc-server is not installed"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The session runs in a process namespace of its own, so that nothing it started
# (Mozc's server stays on by itself) outlives it, with a /proc of its own, by which
# Mozc checks that it talks to its own server. Its environment holds only what the
# session needs.
namespace=(unshare --pid --fork --mount-proc --kill-child)
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  user=nobody
  uid=$(id -u "$user" 2>/dev/null) || skip "there is no user $user to run Mozc as"
  gid=$(id -g "$user")
  chown "$uid:$gid" "$work"
  as_user=(setpriv --reuid="$uid" --regid="$gid" --clear-groups)
  "${as_user[@]}" test -x "$program" || skip "$user cannot run $program"
else
  namespace=(unshare --user --map-current-user --pid --fork --mount-proc --kill-child)
  "${namespace[@]}" true 2>/dev/null || skip "this system gives no process namespace to an unprivileged user"
fi
status=0
"${namespace[@]}" "${as_user[@]}" env -i PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8 \
  bash "${BASH_SOURCE[0]}" --as-user "$work" "$xserver" "$program" || status=$?
exit "$status"
