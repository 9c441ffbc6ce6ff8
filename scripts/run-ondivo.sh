#!/usr/bin/env bash
# Installs what is needed, builds, and starts Ondivo from its program folder.
# Without a display it runs under a virtual one (Xvfb :99) and says how to look at it.
exec "$(dirname "$0")/run-program.sh" build/Ondivo/ondivo Ondivo "$@"
