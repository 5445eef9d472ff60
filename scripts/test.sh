#!/usr/bin/env bash
# Installs the dependencies, builds and runs the whole test suite, then the
# same suite under the address and undefined-behaviour sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh build
(cd build && ctest --output-on-failure -j "$(nproc)")
scripts/build.sh build-sanitize -DVORQ_SANITIZE=ON
(cd build-sanitize && ctest --output-on-failure -j "$(nproc)")
