#!/usr/bin/env bash
# Configures and builds everything into build/ (program folders under build/).
set -euo pipefail
cd "$(dirname "$0")/.."
"$PWD/scripts/install-deps.sh"
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
if [ ! -f build/CMakeCache.txt ]; then
  cmake -S . -B build "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALVORO_WERROR=ON
fi
cmake --build build --parallel "$(nproc)"
