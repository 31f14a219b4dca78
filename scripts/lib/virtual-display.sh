# Starts Xvfb on the first free display number and exports DISPLAY; sets
# VIRTUAL_DISPLAY_PID. Sourced by scripts/test and scripts/run-demo.
start_virtual_display() {
  local number
  for number in $(seq 90 130); do
    [ -e "/tmp/.X$number-lock" ] && continue
    Xvfb ":$number" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
    VIRTUAL_DISPLAY_PID=$!
    local tries
    for tries in $(seq 1 50); do
      if DISPLAY=":$number" xdpyinfo >/dev/null 2>&1; then
        export DISPLAY=":$number"
        return 0
      fi
      kill -0 "$VIRTUAL_DISPLAY_PID" 2>/dev/null || break
      sleep 0.1
    done
    kill "$VIRTUAL_DISPLAY_PID" 2>/dev/null
  done
  return 1
}
