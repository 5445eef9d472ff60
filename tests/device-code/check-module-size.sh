#!/usr/bin/env bash
# Checks that the device memory reserved for the loaded device module holds
# it: the module's code, constants and globals, as ptxas assembles the PTX of
# the device unit for the newest generation, against the figure
# deviceModuleBytes of the header.
#
# Usage: check-module-size.sh <ptxas> <ptx file> <header>
set -euo pipefail
ptxas=$1
ptx=$2
header=$3

reserve=$(sed -n 's/.*deviceModuleBytes = \([0-9]*\);.*/\1/p' "$header")
if [ -z "$reserve" ]; then
    echo "no deviceModuleBytes in $header"
    exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$ptxas" --verbose --gpu-name sm_90 "$ptx" --output-file "$work/module.cubin" 2>"$work/ptxas.log"
globals=$(sed -n 's/.* \([0-9]*\) bytes gmem.*/\1/p' "$work/ptxas.log")
# The sections that take device memory are those of the alloc flag (A).
module=0
for size in $(readelf --section-headers --wide "$work/module.cubin" 2>/dev/null | awk '
    /^ *\[ *[0-9]+\]/ { sub(/^ *\[ *[0-9]+\] */, ""); if ($7 ~ /A/) print $5 }'); do
    module=$((module + 16#$size))
done
echo "device globals: ${globals:-0} bytes; module: $module bytes; reserved: $reserve bytes"
if [ "$module" -lt "${globals:-0}" ]; then
    echo "the module's sections do not hold the globals that ptxas reports"
    exit 1
fi
if [ "$module" -gt "$reserve" ]; then
    echo "the module exceeds the memory reserved for it"
    exit 1
fi
