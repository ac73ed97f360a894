# An Xvfb display of a script's own, for the tools that show windows under Wine. Sourced.
#   start_xvfb FOLDER  starts it on a free display (its log and number kept in FOLDER), sets
#                      xvfb_pid and exports DISPLAY; fails when it does not start
#   stop_xvfb          ends the display started here, if any (for the script's cleanup)

xvfb_pid=""

start_xvfb() {
  local folder="$1"
  # Xvfb chooses a free display itself and reports its number on the descriptor given.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$folder/display" \
    >"$folder/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$folder/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || { cat "$folder/xvfb.log" >&2; return 1; }
    sleep 0.1
  done
  [ -s "$folder/display" ] || { echo "$0: Xvfb did not start" >&2; return 1; }
  export DISPLAY=":$(head -n1 "$folder/display")"
}

stop_xvfb() {
  [ -n "$xvfb_pid" ] || return 0
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=""
}
