#!/usr/bin/env bash
# Screenshots of Talvoro with a new project open, on a large screen and on the smallest one it
# is made for: talvoro-1600x1000.png and talvoro-1024x768.png in the current folder. Each runs
# on a virtual display of that size with a program folder of its own, so no real settings or
# projects are touched.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$PWD"
"$root/scripts/build.sh" >/dev/null
program="$root/build/Talvoro/talvoro"

work="$(mktemp -d)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

display_number=90
for size in 1600x1000 1024x768; do
  display=":$display_number"
  display_number=$((display_number + 1))
  folder="$work/$size"
  mkdir -p "$folder/Save" "$folder/temp"
  cp -r "$root/build/Talvoro/Language" "$folder/"

  Xvfb "$display" -screen 0 "${size}x24" -nolisten tcp >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 50); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done
  DISPLAY="$display" matchbox-window-manager -use_titlebar yes >/dev/null 2>&1 &
  pids+=($!)
  DISPLAY="$display" TALVORO_PROGRAM_DIR="$folder" TALVORO_AUDIO_SINK="fakesink sync=true" \
    "$program" >/dev/null 2>&1 &
  pids+=($!)

  # "Datei" -> "Neu", the name, OK.
  export DISPLAY="$display"
  window="$(xdotool search --sync --name '^Talvoro 1$' | head -1)"
  sleep 2
  xdotool mousemove --window "$window" 20 10 click 1
  sleep 0.5
  xdotool key Down Return
  sleep 1
  xdotool type --delay 50 "Cup"
  xdotool key Return
  sleep 2
  import -display "$display" -window root "$out/talvoro-$size.png"
  echo "$out/talvoro-$size.png"
  unset DISPLAY
done
