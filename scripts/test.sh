#!/usr/bin/env bash
# Installs the dependencies, builds and runs the whole test suite, then the
# same suite under the address and undefined-behaviour sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh build
(cd build && ctest --output-on-failure -j "$(nproc)")
# The end-to-end cases once more on an emulated processor without AVX
# (Nehalem): an instruction outside the functions chosen at run time, or an
# output that depends on the path taken, fails here.
(cd build && VORQ_E2E_LAUNCHER="qemu-x86_64 -cpu Nehalem" ctest -R '^e2e/' --output-on-failure -j "$(nproc)")
scripts/build.sh build-sanitize -DVORQ_SANITIZE=ON
(cd build-sanitize && ctest --output-on-failure -j "$(nproc)")
# The GPU tests with the threads of each launch run at once, under the thread
# sanitizer, in a build of only what they need.
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Release -DVORQ_SANITIZE_THREAD=ON >/dev/null
cmake --build build-tsan -j "$(nproc)" --target concurrent_tests
(cd build-tsan && ctest --output-on-failure -j "$(nproc)" -R concurrent/)
