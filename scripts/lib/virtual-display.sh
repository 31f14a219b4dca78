# Starts Xvfb on a display number it picks itself and exports DISPLAY; sets
# VIRTUAL_DISPLAY_PID. Sourced by scripts/test and scripts/run-demo. Xvfb chooses the
# number (-displayfd): it knows which ones are taken, also by X servers that leave no lock
# file where this script could see it (another container on the same network). -noreset:
# Xvfb otherwise resets each time its last client leaves and refuses a program that
# connects meanwhile ("cannot open the display").
start_virtual_display() {
  local number_file number tries
  number_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$number_file" >/dev/null 2>&1 &
  VIRTUAL_DISPLAY_PID=$!
  for tries in $(seq 1 100); do
    number=$(head -n 1 "$number_file" | tr -dc '0-9')
    if [ -n "$number" ] && DISPLAY=":$number" xdpyinfo >/dev/null 2>&1; then
      rm -f "$number_file"
      export DISPLAY=":$number"
      return 0
    fi
    kill -0 "$VIRTUAL_DISPLAY_PID" 2>/dev/null || break
    sleep 0.1
  done
  rm -f "$number_file"
  kill "$VIRTUAL_DISPLAY_PID" 2>/dev/null
  return 1
}
