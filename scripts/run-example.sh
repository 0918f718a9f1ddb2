#!/usr/bin/env bash
# Builds the project and runs vesk-color on the typical request: a linear
# color from the working color space carried into Rec2020 with Bradford
# adaptation and encoded for a PQ (SMPTE ST 2084) display.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target vesk-color >/dev/null
tool=./build/default/bin/vesk-color

# The working color space comes from the engine configuration named by
# VESK_ENGINE_INI (or --config FILE); without one it is sRGB.
# PQ's linear side is absolute luminance in nits (10000 encodes to 1);
# --nits 100 takes the linear 1.0 of the color (0.5, 0.25, 0.125) as 100
# nits. The output is R G B A, PQ-encoded, alpha unchanged.
echo "\$ vesk-color convert --from Working --to Rec2020 --adapt Bradford --encode ST2084 --nits 100 0.5 0.25 0.125"
"$tool" convert --from Working --to Rec2020 --adapt Bradford --encode ST2084 --nits 100 0.5 0.25 0.125
