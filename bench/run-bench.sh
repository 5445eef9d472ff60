#!/usr/bin/env bash
# Speed and memory of vorq's CPU core beside the calibration loop. The machine
# may be shared: a neighbour's load can halve a program's rate from one run to
# the next, a few seconds apart. So every timed figure runs between two short
# calibration runs at its subject count, for several rounds, and is judged by
# its best round against the best calibration run (load only ever slows a run
# down), with the median of the per-round ratios beside it.
# Usage: bench/run-bench.sh BIN_DIR [CALIBRATION_SOURCE] [REPEATS]
#   BIN_DIR: where vorq, core_bench and generate_data are (build/bin)
#   CALIBRATION_SOURCE: the one-combination-per-pass pair loop, built here
#   with g++ -O2 -march=native -ffp-contract=off as it asks; by default
#   shared/bench/calibrate_pair_loop.cpp in the nearest folder above BIN_DIR
#   (or above this script) that has it, where it is kept beside the clones
#   REPEATS: the number of rounds (5 by default)
# Prints, for the core's training of pairs and of triples at 1,000, 2,000 and
# 4,000 subjects and for vorq's pair scan of 2,000 SNPs x 2,000 subjects: the
# best rate of the figure and of its calibration runs, their ratio (for the
# training, whether it meets the 1.5x goal and whether the core trained 16
# combinations at a time or 4), the median of the per-round ratios (figure /
# mean of the calibration runs just before and after it) and each round's
# ratio. Then the core's testing rates (best and median of the
# rounds) and, from one run each, vorq's peak memory beside the goal's bound of
# 2 x the packed genotype plus the peak of the same run on 20 SNPs (the
# program and its per-subject part): one dimension on 50,000 and on 200,000
# SNPs, and a
# --cut run whose second stage scans the pairs of the several hundred SNPs the
# first one selects. About 3 minutes at 5 rounds.
set -euo pipefail

repeats=${3:-5}
if (($# < 1 || $# > 3)) || [[ ! $repeats =~ ^[1-9][0-9]*$ ]]; then
    echo "Usage: bench/run-bench.sh BIN_DIR [CALIBRATION_SOURCE] [REPEATS]" >&2
    exit 1
fi
bin=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)

# The calibration loop in the nearest folder above the build, or above this
# script, that holds shared/bench/.
find_calibration_source() {
    local start dir
    for start in "$bin" "$here"; do
        dir=$start
        while [ "$dir" != / ]; do
            dir=$(dirname "$dir")
            if [ -f "$dir/shared/bench/calibrate_pair_loop.cpp" ]; then
                echo "$dir/shared/bench/calibrate_pair_loop.cpp"
                return
            fi
        done
    done
    echo "No shared/bench/calibrate_pair_loop.cpp above $bin or $here; give CALIBRATION_SOURCE." >&2
    return 1
}
calibrationSource=${2:-$(find_calibration_source)}
trainingGoal=1.5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

g++ -O2 -march=native -ffp-contract=off -o "$work/calibrate" "$calibrationSource"

generate() { # name snps subjects
    "$bin/generate_data" --snps "$2" --subjects "$3" --seed 7 --prefix "$work/$1" >/dev/null
}

# The calibration loop times all pairs of its SNPs: about 1.2e9 subject-pairs,
# a second or so, at any subject count.
calibrate() { # subjects
    "$work/calibrate" "$(awk -v n="$1" 'BEGIN { printf "%d", 1100 * sqrt(2000 / n) + 0.5 }')" "$1"
}

# Seconds and peak resident kilobytes of one vorq run on a generated set.
run_vorq() { # name options...
    local name=$1
    shift
    /usr/bin/time -f '%e %M' -o "$work/time" "$bin/vorq" --cpu --seed 1 --geno "$work/$name-genotype.txt" \
        --pheno "$work/$name-phenotype.txt" --map "$work/$name-map.txt" --out "$work/$name-result.txt" "$@" \
        >/dev/null
    cat "$work/time"
}

# vorq's pair scan in subject-pairs per second, reading included. The
# generated phenotype file holds two traits, each scanned.
vorq_pair_rate() {
    local seconds peak
    read -r seconds peak < <(run_vorq pairs --dim 2 --perm-pow 1)
    awk -v s="$seconds" 'BEGIN { printf "%.4g", 2 * 1999000 * 2000 / s }'
}

# The core's training rate of pairs or triples; keeps core_bench's
# description of the figure for the summary.
core_training_rate() { # figure subjects
    "$bin/core_bench" "$1" "$2" >"$work/core.out"
    head -n 1 "$work/core.out" | cut -d, -f1 >"$work/$1-$2.label"
    awk '/subject-combinations per second/ { print $3 }' "$work/core.out"
}

figure_rate() { # figure subjects
    if [[ $1 == vorq ]]; then
        vorq_pair_rate
    else
        core_training_rate "$1" "$2"
    fi
}

# Times the figures of one subject count, each between two calibration runs
# (the run after one figure is the run before the next); appends
# "rate calibration-before calibration-after" to the figure's rounds.
interleave() { # subjects figures...
    local subjects=$1 figure before after rate
    shift
    before=$(calibrate "$subjects")
    for figure in "$@"; do
        rate=$(figure_rate "$figure" "$subjects")
        after=$(calibrate "$subjects")
        echo "$rate $before $after" >>"$work/$figure-$subjects.rounds"
        before=$after
    done
}

# awk: the median of v[1..n], sorting v in place.
medianFunction='function median(v, n,   i, j, t) {
    for (i = 2; i <= n; i++)
        for (j = i; j > 1 && v[j - 1] > v[j]; j--) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
    return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
}'

# One line per figure: best rates, their ratio (against the goal if one is
# given), the median of the per-round ratios and every round's ratio.
summarize() { # label rounds-file [goal]
    awk -v label="$1" -v goal="${3:-}" "$medianFunction"'
        {
            ratio[NR] = $1 / (($2 + $3) / 2)
            rounds = rounds sprintf(" %.2f", ratio[NR])
            core = $1 > core ? $1 : core
            calibration = $2 > calibration ? $2 : calibration
            calibration = $3 > calibration ? $3 : calibration
        }
        END {
            best = core / calibration
            verdict = goal == "" ? "" : sprintf(" (goal %s x: %s)", goal, best >= goal ? "met" : "NOT met")
            printf "  %s: best %.3g, calibration best %.3g, best ratio %.2f x%s; median ratio %.2f x; rounds:%s\n",
                label, core, calibration, best, verdict, median(ratio, NR), rounds
        }' "$2"
}

generate pairs 2000 2000
echo "Each figure timed between two calibration runs at its subject count, in each of $repeats rounds"
for ((round = 1; round <= repeats; round++)); do
    echo "round $round of $repeats" >&2
    interleave 1000 pairs triples
    interleave 2000 pairs triples vorq
    interleave 4000 pairs triples
    "$bin/core_bench" testing 2000 >>"$work/testing.out"
done

echo "Training rates (core: subject-combinations/s; calibration loop: subject-pairs/s)"
for figure in pairs triples; do
    for subjects in 1000 2000 4000; do
        summarize "core $(cat "$work/$figure-$subjects.label")" "$work/$figure-$subjects.rounds" "$trainingGoal"
    done
done
echo "vorq's pair scan, reading included (subject-pairs/s)"
# vorq chooses its training as the core does on the same sizes, those of the
# core's pairs at 2,000 subjects.
vorqTraining=$(sed 's/^2-SNP training \(.*\):.*/\1/' "$work/pairs-2000.label")
summarize "vorq --dim 2 --perm-pow 1, 2000 SNPs x 2000 subjects, 2 traits, training $vorqTraining" \
    "$work/vorq-2000.rounds"

echo "Testing rates ($(sed -n '1s/^2-SNP testing: //p' "$work/testing.out"); subject-permutations/s)"
for kind in shuffled pairwise; do
    awk -v kind="$kind:" "$medianFunction"'
        $1 == kind { rate[++n] = $4 + 0; best = rate[n] > best ? rate[n] : best }
        END { printf "  %s best %.3g, median %.3g\n", kind, best, median(rate, n) }' "$work/testing.out"
done

mib() { awk -v bytes="$1" 'BEGIN { printf "%.2f", bytes / 1048576 }'; }

# Seconds and peak memory of one vorq run beside the goal's bound: twice the
# packed genotype (2 bits per genotype, each subject's row padded to bytes),
# plus what does not grow with the SNPs: the program itself and the part
# proportional to the subjects, both measured as the peak of the same run on
# 20 SNPs of the same subjects.
memory() { # name snps options...
    local name=$1 snps=$2 seconds peak small packed
    shift 2
    read -r seconds peak < <(run_vorq "$name" "$@" 2>/dev/null)
    read -r _ small < <(run_vorq few "$@" 2>/dev/null)
    packed=$((2000 * ((snps + 3) / 4)))
    echo "  vorq $*, $snps SNPs x 2000 subjects: $seconds s, peak $(mib $((peak * 1024))) MiB;" \
        "on 20 SNPs $(mib $((small * 1024))) MiB; bound 2 x packed ($(mib "$packed") MiB) + that =" \
        "$(mib $((2 * packed + small * 1024))) MiB: $( ((peak * 1024 <= 2 * packed + small * 1024)) && echo met ||
            echo NOT met)"
}

echo "Peak memory (one run each)"
generate few 20 2000
generate wide 50000 2000
memory wide 50000 --dim 1
generate widest 200000 2000
memory widest 200000 --dim 1
rm -f "$work"/widest-*
memory wide 50000 --from-dim 1 --to-dim 2 --cut 2 --num-sel-each-train 200 --cvc 1 --perm-pow 1
# With --cvc 1 every SNP of the first stage's result lines is in the second stage.
echo "  second stage on $(awk -F'\t' '/^Trait/ { if (n) printf "%d, ", n; n = 0 } NF == 5 && $1 != "Chr" { n++ }
    END { printf "%d", n }' "$work/wide-result.txt") SNPs (one count per trait)"
