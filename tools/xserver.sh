# A private X server with a window manager, for what only a real desktop shows
# (window frames, placement, what covers what). Source this file, then:
#   xserver_start   starts Xvfb on a free display and openbox on it, exports DISPLAY
#                   and XSERVER_WM_PID (the window manager's process);
#                   given a command, starts that as the window manager instead
#   xserver_stop    stops both by process id (safe to call twice, and from a trap)
# The server is 1280 × 1024 × 24, so pictures and placements are the same everywhere;
# XSERVER_SCREEN=WIDTHxHEIGHT gives it another size.

xserver_pids=()

xserver_start() {
  local ready
  ready=$(mktemp -u)
  mkfifo "$ready"
  Xvfb -displayfd 3 -screen 0 "${XSERVER_SCREEN:-1280x1024}x24" -nolisten tcp -noreset 3>"$ready" >/dev/null 2>&1 &
  xserver_pids+=($!)
  local display
  read -r -t 30 display <"$ready" || { rm -f "$ready"; echo "Xvfb did not start" >&2; xserver_stop; return 1; }
  rm -f "$ready"
  export DISPLAY=":$display"

  # openbox in its stock configuration, whatever the user's own, so title bars look
  # the same everywhere.
  local manager=("$@")
  [ ${#manager[@]} -gt 0 ] || manager=(openbox --sm-disable --config-file /etc/xdg/openbox/rc.xml)
  "${manager[@]}" >/dev/null 2>&1 &
  xserver_pids+=($!)
  # For the tests that hold the window manager up, as a loaded machine does.
  export XSERVER_WM_PID=$!
  # The window manager is ready once it has named itself and what it supports on
  # the root window; openbox last reckons the work area, which Qt reads once at a
  # program's start (a program started before would see no panel's strip).
  local properties=(_NET_SUPPORTING_WM_CHECK _NET_SUPPORTED)
  [ $# -gt 0 ] || properties+=(_NET_WORKAREA)
  local tries property missing
  for tries in $(seq 300); do
    missing=0
    for property in "${properties[@]}"; do
      xprop -root "$property" 2>/dev/null | grep -q -e 'window id' -e ' = ' || missing=1
    done
    [ $missing -eq 1 ] || return 0
    sleep 0.1
  done
  echo "${manager[0]} did not start on $DISPLAY" >&2
  xserver_stop
  return 1
}

xserver_stop() {
  local pid i
  # The window manager first, then the server it runs on.
  for ((i = ${#xserver_pids[@]} - 1; i >= 0; i--)); do
    pid=${xserver_pids[i]}
    # A window manager that a test stopped and left so ends only once it goes on.
    kill -CONT "$pid" 2>/dev/null || true
    # A server that ends by the signal reports it in its status: that is no failure here.
    kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true
  done
  xserver_pids=()
  unset XSERVER_WM_PID
  return 0
}
