#!/usr/bin/env bash
# Installs what is missing, then configures and builds Tenarai into build/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
# A unity build: the sources of each library compiled together, which on two cores takes about
# three quarters of the time of one file at a time.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_UNITY_BUILD=ON >/dev/null
cmake --build build -j2
