#!/usr/bin/env bash
# Checks the PTX of the device unit: every kernel carries launch bounds, and
# runs no double-precision instruction unless it is named as allowed to.
# Loads, stores and moves of a double only carry its bits (the generator
# state that the permutation kernel copies holds one) and are not counted.
#
# Usage: check-ptx.sh <ptx file> [<kernel allowed double precision>...]
set -euo pipefail
ptx=$1
shift
allowed=" $* "

# One line per kernel: its mangled name, whether it has launch bounds, and its
# count of double-precision instructions.
kernels=$(awk '
    function report() { if (name != "") print name, bounded, doubles }
    /^\.(visible )?\.entry/ {
        report()
        name = $0; sub(/\(.*/, "", name); sub(/.*[ \t]/, "", name)
        bounded = "unbounded"; doubles = 0; body = 0; next
    }
    name != "" && !body && /^\.maxntid/ { bounded = "bounded" }
    name != "" && /^\{/ { body = 1 }
    body && /\.f64/ && !/^[ \t]*(\.reg|ld\.|st\.|mov\.)/ { ++doubles }
    END { report() }' "$ptx")

if [ -z "$kernels" ]; then
    echo "no kernel in $ptx"
    exit 1
fi
failed=0
while read -r name bounds doubles; do
    echo "$name: $bounds, $doubles double-precision instruction(s)"
    if [ "$bounds" != bounded ]; then
        echo "  has no launch bounds"
        failed=1
    fi
    # The kernel's own name follows its length in the mangled name.
    rest=${name#_ZN4Gwas4Vorq14CudaDeviceCore}
    length=${rest%%[!0-9]*}
    kernel=${rest:${#length}:$length}
    if [ "$doubles" != 0 ] && [[ $allowed != *" $kernel "* ]]; then
        echo "  runs double precision"
        failed=1
    fi
done <<<"$kernels"
exit "$failed"
