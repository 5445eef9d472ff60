#!/usr/bin/env bash
# Runs one scan on the CPU and on the emulated GPUs and compares the result
# files: every line must agree except the P values, which come from different
# random draws. The data are generated with covariates, so the scores are
# continuous and no two training values tie.
#
# Usage: run-parity.sh <bin dir> <work dir> <trait> <generator options> <scan options> <GPU options> [<GPU program>]
#   trait: the one trait kept (casecontrol or quantitative); the subject order
#          of a later trait would depend on how many random numbers the
#          testing of the earlier one drew, which differs between the cores.
#   GPU options: the --dev, --blocks and --threads options of the GPU program.
#   GPU program: vorq-emulated unless given; a variant build that changes only
#                the P values must agree with the CPU just the same.
# The scan options may name seeds.txt, a SNP combination file written here.
set -euo pipefail
bin_dir=$1
work=$2
trait=$3
generator_options=$4
scan_options=$5
gpu_options=$6
gpu_program=${7:-vorq-emulated}

rm -rf "$work"
mkdir -p "$work"
cd "$work"
# shellcheck disable=SC2086
"$bin_dir/generate_data" $generator_options --covariates 2 --prefix g >/dev/null
awk -v keep="$trait" '
    NR == 1 { for (i = 1; i <= NF; ++i) kept[i] = (i == 1 || $i ~ /^#/ || $i == keep) }
    { line = ""; for (i = 1; i <= NF; ++i) if (kept[i]) line = line (line == "" ? "" : " ") $i; print line }
' g-phenotype.txt >phenotype.txt
printf 'rs2\nrs4 rs7\n' >seeds.txt

inputs="-g g-genotype.txt -p phenotype.txt --map g-map.txt"
# shellcheck disable=SC2086
"$bin_dir/vorq" --cpu $scan_options $inputs -o cpu.txt >cpu.stdout
# Two emulated devices, with the settings of the test's environment after them.
# shellcheck disable=SC2086
VORQ_EMULATED_CUDA="devices=2${VORQ_EMULATED_CUDA:+,$VORQ_EMULATED_CUDA}" \
    "$bin_dir/$gpu_program" $gpu_options $scan_options $inputs -o gpu.txt >gpu.stdout

without_p_values() {
    sed -E 's/\t[^\t]*$//' "$1"
}
if ! diff -u <(without_p_values cpu.txt) <(without_p_values gpu.txt); then
    echo "the result lines of the CPU and the GPUs differ"
    exit 1
fi
if ! grep -q '%' cpu.txt; then
    echo "the scan selected no combination: nothing was compared"
    exit 1
fi
