#!/usr/bin/env bash
# Speed of what a biobank-sized trait costs before any scan, beside what its
# arithmetic needs. Generates (seed 7, not kept) a native phenotype file of
# 1,000,000 subjects with 20 covariates and a quantitative trait, values of 9
# significant digits (about 260 MB), then in each round times `wc -w` on it and
# runs covariate_bench, which reads it through the phenotype reader, computes
# the trait's least-squares scores on the covariates and times a plain loop
# forming X^T X of the same design (1,000,000 x 21, in double).
# Usage: bench/run-covariate-bench.sh BIN_DIR [REPEATS]
#   BIN_DIR: where covariate_bench and generate_data are (build/bin)
#   REPEATS: the number of rounds (3 by default)
# Prints, for the reading against `wc -w` (goal: at most 4 times as long) and
# for the scores against the X^T X loop (goal: at most 10 times as long): the
# best seconds of each, the ratio of the bests and whether it meets the goal,
# the median of the per-round ratios and each round's ratio. The machine may
# be shared, and load only ever slows a run down: the bests judge. About 5
# seconds per round, and 10 for the file.
set -euo pipefail

repeats=${2:-3}
if (($# < 1 || $# > 2)) || [[ ! $repeats =~ ^[1-9][0-9]*$ ]]; then
    echo "Usage: bench/run-covariate-bench.sh BIN_DIR [REPEATS]" >&2
    exit 1
fi
bin=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$bin/generate_data" --snps 2 --subjects 1000000 --covariates 20 --significant-digits 9 --seed 7 \
    --prefix "$work/big" >/dev/null
# The generated file holds a case/control trait before the quantitative one.
cut -d ' ' -f 1-21,23 "$work/big-phenotype.txt" >"$work/phenotype.txt"
rm -f "$work"/big-*

for ((round = 1; round <= repeats; round++)); do
    echo "round $round of $repeats" >&2
    /usr/bin/time -f '%e' -o "$work/wc.time" wc -w "$work/phenotype.txt" >/dev/null
    "$bin/covariate_bench" "$work/phenotype.txt" quantitative >"$work/bench.out"
    awk -v wc="$(cat "$work/wc.time")" '
        $1 == "reading" { reading = $2 }
        $1 == "least" { scores = $3 }
        $1 == "X^T" { crossProduct = $4 }
        END { print reading, wc, scores, crossProduct }' "$work/bench.out" >>"$work/rounds"
done

# One line per figure from the columns of the rounds file: the best of each,
# the ratio of the bests against the goal, the median of the per-round ratios
# and every round's ratio.
summarize() { # label figure-column baseline-column goal
    awk -v label="$1" -v f="$2" -v b="$3" -v goal="$4" '
        function median(v, n,   i, j, t) {
            for (i = 2; i <= n; i++)
                for (j = i; j > 1 && v[j - 1] > v[j]; j--) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
            return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
        }
        {
            ratio[NR] = $f / $b
            rounds = rounds sprintf(" %.2f", ratio[NR])
            if (NR == 1 || $f < figure) figure = $f
            if (NR == 1 || $b < baseline) baseline = $b
        }
        END {
            best = figure / baseline
            printf "  %s: best %.3f s beside %.3f s, best ratio %.2f x (goal at most %s x: %s); median ratio %.2f x; rounds:%s\n",
                label, figure, baseline, best, goal, best <= goal ? "met" : "NOT met", median(ratio, NR), rounds
        }' "$work/rounds"
}

echo "1,000,000 subjects x 20 covariates and a quantitative trait, 9 significant digits, $repeats rounds"
summarize "reading the phenotype file, beside wc -w on it" 1 2 4
summarize "least-squares scores, beside a plain loop forming X^T X" 3 4 10
