#!/usr/bin/env bash
# Reads the example files of the README's section "Input files" with
# print_data, which reads with vorq's input options and prints what it read,
# and checks that each is read as the section says.
#
# Usage: check-readme-input-files.sh README.md BIN_DIR WORK_DIR
#
# An example is a fenced block of that section whose info string is "text"
# followed by the file's name; a block inside a list item may be indented,
# and its lines lose the indentation of its fence.
set -euo pipefail
readme=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
bin_dir=$(cd "$2" && pwd)
work=$3

rm -rf "$work"
mkdir -p "$work"
cd "$work"
work=$(pwd)

awk -v dir="$work" '
    /^## / { in_section = ($0 == "## Input files"); next }
    !in_section { next }
    file == "" && match($0, /^ *```text [^ ]+ *$/) {
        indent = index($0, "`") - 1
        split(substr($0, indent + 1), words, " ")
        file = dir "/" words[2]
        printf "" >file
        next
    }
    file != "" && $0 ~ /^ *```$/ { close(file); file = ""; next }
    file != "" { print substr($0, indent + 1) >>file }
' "$readme"

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

for name in geno.txt geno-alleles.txt map.txt pheno.txt data.txt map-muldavre.txt \
            pheno-no-id.txt geno-two-names.txt pheno-minus-9.txt geno-dosages.txt; do
    [ -s "$name" ] || { echo "FAIL: the README has no example $name" >&2; exit 1; }
done

# read NAME ARGUMENTS...: print_data's standard output in NAME.out, its
# standard error in NAME.err and its exit status in NAME.status.
read_data() {
    local name=$1
    shift
    local status=0
    "$bin_dir/print_data" "$@" >"$name.out" 2>"$name.err" || status=$?
    echo "$status" >"$name.status"
}

# expect NAME LINE...: each line is a whole line of NAME.out.
expect() {
    local name=$1 line
    shift
    for line in "$@"; do
        grep -Fxq -- "$line" "$name.out" || fail "$name: no line '$line'"
    done
}

expect_status() {
    [ "$(cat "$1.status")" = "$2" ] || fail "$1: exit status $(cat "$1.status"), expected $2"
}

# The lines of a part of print_data's output, its heading included: from the
# line that begins with the text given to the next heading.
section() {
    awk -v heading="$2" '
        /^(Genotype text|SNPs|Subjects and codes|Phenotypes)/ { inside = (index($0, heading) == 1) }
        inside' "$1.out"
}
same_section() {
    [ "$(section "$1" "$3")" = "$(section "$2" "$3")" ] || fail "$1 and $2 differ in '$3'"
    [ -n "$(section "$1" "$3")" ] || fail "$1: no '$3'"
}

codes=("0 S1 01" "1 S2 13" "2 S3 21" "3 S4 02")
phenotypes=(
    "Phenotypes: 3, covariates: 1"
    "#age quantitative; values by subject index (* read as missing): S1=40 S2=51 S3=51* S4=62"
    "bmi quantitative; values by subject index (* read as missing): S1=22 S2=27* S3=27 S4=32"
    "cc case/control, threshold 1.5; values by subject index (* read as missing): S1=1 S2=2 S3=2 S4=2*")

# The genotypes in codes and in alleles, the map and the phenotypes.
read_data native --geno geno.txt --pheno pheno.txt --map map.txt
expect_status native 0
expect native "Genotype text: codes, subject rows" "${codes[@]}" \
    "0 rs1 1 752566 0 1 2 ." "1 rs2 2 1005806 0 1 2 ." "${phenotypes[@]}"

read_data alleles --geno geno-alleles.txt
expect_status alleles 0
expect alleles "Genotype text: alleles" "${codes[@]}" "0 rs1 0 0 AA AG GG 00" "1 rs2 0 0 CC CT TT 00"

# The Muldavre-like files hold the same data.
read_data muldavre --muldavre-data data.txt --muldavre-map map-muldavre.txt
expect_status muldavre 0
same_section native muldavre "SNPs"
same_section native muldavre "Subjects and codes"
same_section native muldavre "Phenotypes"
expect muldavre "${phenotypes[@]}"

# Without a map every SNP is on chromosome 0 at position 0; --map wins over
# --muldavre-map.
read_data no-map --geno geno.txt
expect no-map "0 rs1 0 0 0 1 2 ." "1 rs2 0 0 0 1 2 ."
read_data both-maps --geno geno.txt --map map.txt --muldavre-map missing-file.txt
expect_status both-maps 0
expect both-maps "0 rs1 1 752566 0 1 2 ."

# Any other first token of a genotype file stops the run.
sed '1s/^#Ind/#IND/' geno.txt >geno-bad-first-token.txt
read_data bad-first-token --geno geno-bad-first-token.txt
expect_status bad-first-token 1
grep -Fq "The first column must be #Mk, #Ind, #Mk-Allele or #Ind-Allele." bad-first-token.err ||
    fail "bad-first-token: no message on the first column"

# The mistakes.
read_data no-id --geno geno.txt --pheno pheno-no-id.txt
expect_status no-id 0
expect no-id "Phenotypes: 2, covariates: 1" \
    "cc quantitative; values by subject index (* read as missing): S1=22 S2=27* S3=27 S4=32" \
    "#age case/control, threshold 1.5; values by subject index (* read as missing): S1=1 S2=2 S3=2 S4=2*"

read_data two-names --geno geno-two-names.txt
expect_status two-names 0
expect two-names "0 F1 30" "1 F2 31"

read_data minus-9 --geno geno.txt --pheno pheno-minus-9.txt
expect_status minus-9 0
expect minus-9 "cc quantitative; values by subject index (* read as missing): S1=1 S2=0 S3=-9 S4=1"

sed 's/-9/NA/' pheno-minus-9.txt >pheno-na.txt
read_data na --geno geno.txt --pheno pheno-na.txt
expect_status na 1
grep -Fq "'NA' is not a valid phenotype value." na.err || fail "na: no message on NA"

read_data dosages --geno geno-dosages.txt
expect_status dosages 0
expect dosages "0 S1 33" "1 S2 33"

if [ "$failures" -gt 0 ]; then
    echo "$failures check(s) failed; the outputs are in $work" >&2
    exit 1
fi
echo "The README's input file examples are read as it says."
