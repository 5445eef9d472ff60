#!/usr/bin/env bash
# Speed and memory of vorq's CPU core, each figure beside the calibration
# loop measured in the same run (the machine may be shared, so take medians).
# Usage: bench/run-bench.sh BIN_DIR [CALIBRATION_SOURCE] [REPEATS]
#   BIN_DIR: where vorq, core_bench and generate_data are (build/bin)
#   CALIBRATION_SOURCE: the one-combination-per-pass pair loop, built here
#   with g++ -O2 -march=native -ffp-contract=off as it asks
# Prints per repeat: vorq's pair-scan rate and its ratio to the calibration
# loop, the core's training rates (pairs, triples) and their ratios, the
# testing rate, and vorq's peak memory beside the packed genotype's size:
# one dimension on 50,000 and on 200,000 SNPs, and a --cut run whose second
# stage scans the pairs of the several hundred SNPs the first one selects.
set -euo pipefail

bin=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
calibrationSource=${2:-$here/../../shared/bench/calibrate_pair_loop.cpp}
repeats=${3:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

g++ -O2 -march=native -ffp-contract=off -o "$work/calibrate" "$calibrationSource"

generate() { # name snps subjects
    "$bin/generate_data" --snps "$2" --subjects "$3" --seed 7 --prefix "$work/$1" >/dev/null
}
generate pairs 2000 2000
generate wide 50000 2000
generate widest 200000 2000

# Seconds and peak resident kilobytes of one vorq run on a generated set.
run_vorq() { # name options...
    local name=$1
    shift
    /usr/bin/time -f '%e %M' -o "$work/time" "$bin/vorq" --cpu --seed 1 --geno "$work/$name-genotype.txt" \
        --pheno "$work/$name-phenotype.txt" --map "$work/$name-map.txt" --out "$work/$name-result.txt" "$@" \
        >/dev/null
    cat "$work/time"
}

# Seconds and peak memory of one vorq run beside the packed genotype's size.
memory() { # name snps options...
    local name=$1 snps=$2
    shift 2
    read -r seconds peak < <(run_vorq "$name" "$@" 2>/dev/null)
    echo "  vorq $*, $snps SNPs x 2000 subjects: $seconds s, peak $((peak / 1024)) MB" \
        "(packed genotype $((snps / 4 * 2000 / 1048576)) MB)"
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

for ((r = 1; r <= repeats; r++)); do
    echo "repeat $r"
    calibration=$("$work/calibrate" 2000 2000)
    read -r seconds peak < <(run_vorq pairs --dim 2 --perm-pow 1)
    # The generated phenotype file holds two traits, each scanned.
    pairRate=$(awk -v s="$seconds" 'BEGIN { printf "%.3g", 2 * 1999000 * 2000 / s }')
    echo "  calibration loop: $calibration subject-pairs/s"
    echo "  vorq --dim 2, 2000 SNPs x 2000 subjects, 2 traits: $seconds s, $pairRate subject-pairs/s," \
        "$(ratio "$pairRate" "$calibration") x the calibration loop"
    "$bin/core_bench" | awk -v c="$calibration" '
        /training:/ { what = $1 }
        /subject-combinations per second/ { printf "  core %s training: %s subject-combinations/s, %.2f x the calibration loop\n", what, $3, $3 / c }
        /shuffled:|pairwise:/ { printf "  core testing, %s %s subject-permutations/s\n", $1, $4 }'
    memory wide 50000 --dim 1
    memory widest 200000 --dim 1
    memory wide 50000 --from-dim 1 --to-dim 2 --cut 2 --num-sel-each-train 200 --cvc 1 --perm-pow 1
    # With --cvc 1 every SNP of the first stage's result lines is in the second stage.
    echo "  second stage on $(awk -F'\t' '/^Trait/ { if (n) printf "%d, ", n; n = 0 } NF == 5 && $1 != "Chr" { n++ }
        END { printf "%d", n }' "$work/wide-result.txt") SNPs (one count per trait)"
done
