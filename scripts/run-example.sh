#!/usr/bin/env bash
# Installs the dependencies, builds the programs and runs vorq on the example
# data set; the result is written to example-result.txt.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh build
build/bin/vorq --cpu --from-dim 1 --to-dim 2 --seed 1 \
    --geno examples/example-genotype.txt --pheno examples/example-phenotype.txt \
    --map examples/example-map.txt --out example-result.txt
echo
cat example-result.txt
