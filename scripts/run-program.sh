#!/usr/bin/env bash
# Installs what is needed, builds, and starts one program from its program folder:
#   scripts/run-program.sh PROGRAM NAME [ARGUMENTS...]
# (PROGRAM as under build/, NAME as the messages say it). Without a display it runs under a
# virtual one (Xvfb :99) and says how to look at it.
set -euo pipefail
cd "$(dirname "$0")/.."
program=$1
name=$2
shift 2
scripts/build.sh
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  export DISPLAY=:99
  if ! xdpyinfo -display "$DISPLAY" >/dev/null 2>&1; then
    Xvfb "$DISPLAY" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
    for _ in $(seq 50); do xdpyinfo -display "$DISPLAY" >/dev/null 2>&1 && break; sleep 0.1; done
    # A window manager, so the window shows its caption (and Talvoro opens maximised).
    matchbox-window-manager -use_titlebar yes >/dev/null 2>&1 &
  fi
  echo "No display: $name runs on the virtual display $DISPLAY."
  echo "Take a screenshot with:  import -display $DISPLAY -window root $(basename "$program").png"
fi
exec "$program" "$@"
