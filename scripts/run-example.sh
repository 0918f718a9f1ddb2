#!/usr/bin/env bash
# Builds the project and runs the example program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target vesk-color-example
./build/default/Programs/Example/vesk-color-example
