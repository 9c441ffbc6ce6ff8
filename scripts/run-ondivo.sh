#!/usr/bin/env bash
# Installs what is needed, builds, and starts Ondivo from its program folder.
set -euo pipefail
cd "$(dirname "$0")/.."
ONDIVO_PROGRAM=build/Ondivo/ondivo ONDIVO_NAME=Ondivo exec scripts/run-ondivo-slalom.sh "$@"
