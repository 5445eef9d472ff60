#!/usr/bin/env bash
# Installs the dependencies, builds the programs and runs vorq.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh build
build/bin/vorq
