#!/usr/bin/env bash
# Installs the build and test dependencies from Debian's packages (run as root).
# Idempotent: packages already present are left as they are.
set -euo pipefail
packages=(g++ cmake make libboost-dev libboost-program-options-dev googletest libgtest-dev qemu-user)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq || true
    apt-get install -y -qq "${missing[@]}"
fi
