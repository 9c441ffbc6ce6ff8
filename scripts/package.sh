#!/usr/bin/env bash
# Builds the Debian package talvoro into build/packages/ from the build in build/ (built
# first where it is not up to date). Install it with
#   apt-get install ./build/packages/talvoro_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
rm -f build/packages/talvoro_*.deb
(cd build && cpack -G DEB --config CPackConfig.cmake >/dev/null)
ls build/packages/talvoro_*.deb
