#!/usr/bin/env bash
# Runs one end-to-end case: the command of <case>/cmd in a fresh work directory
# holding a copy of <case>/in/, then compares the exit status, standard output,
# standard error and the files of <case>/out/ exactly. Elapsed minutes are the
# only text masked, since they depend on the clock.
#
# A case directory holds:
#   cmd       the command line, with the program name first (vorq or filter)
#   in/       input files (optional)
#   setup     shell lines run in the work directory first (optional); a
#             setup that ends with status 77 skips the case, for a machine
#             that cannot give what the case needs (such as another user)
#   status    the expected exit status (0 when absent)
#   stdout, stderr   the expected console output (not compared when absent)
#   out/      files that the run must leave, compared byte for byte
#   absent    names of files that the run must not leave, one per line
#   written   names of files that the run must leave not empty, one per line;
#             their content is not compared
# The command and the setup see the case directory as $CASE_DIR, and the
# programs of the bin directory first on their PATH.
#
# With VORQ_E2E_LAUNCHER set, say to "qemu-x86_64 -cpu Nehalem", the command
# finds the programs of the bin directory behind wrappers of the same names
# that run them through it.
#
# A directory with a file named table holds one case per line of it instead of
# cmd, status, stdout and stderr; each is run on its own, with the directory's
# other files, when its name is given as the fourth argument. A line reads
#   name | arguments | status | stdout | stderr
# The command is the program (the name of the folder above the directory)
# followed by the arguments. An expected output is written with \n between its
# lines (the escapes of printf's %b) and ends in a line feed unless it is
# empty, or as @name, the file of that name in the directory, for an output
# too long for a line; a missing stderr field expects no standard error. The
# fields are trimmed of the spaces around them and hold no "|". Lines that
# begin with # and blank lines are no cases.
set -euo pipefail
case_dir=$1
bin_dir=$2
work=$3
row=${4:-}

# Field k of the table line of the case named row.
row_field() {
    awk -F '|' -v name="$row" -v k="$1" '
        function trim(s) { sub(/^[ \t]+/, "", s); sub(/[ \t]+$/, "", s); return s }
        !/^#/ && trim($1) == name { print trim($k); found = 1; exit }
        END { if (!found) exit 1 }' "$case_dir/table"
}

# The table line of the case as the files of a case directory.
write_row_files() {
    local program arguments output stream k
    program=$(basename "$(dirname "$case_dir")")
    arguments=$(row_field 2)
    echo "$program $arguments" >"$expected/cmd"
    row_field 3 >"$expected/status"
    k=4
    for stream in stdout stderr; do
        output=$(row_field $k)
        if [[ $output == @* ]]; then
            cp "$case_dir/${output#@}" "$expected/$stream"
        elif [ -n "$output" ]; then
            printf '%b\n' "$output" >"$expected/$stream"
        else
            : >"$expected/$stream"
        fi
        k=$((k + 1))
    done
}

expected=$case_dir
if [ -n "$row" ]; then
    expected=$work.expected
    rm -rf "$expected"
    mkdir -p "$expected"
    if ! row_field 1 >/dev/null; then
        echo "no case named $row in $case_dir/table"
        exit 1
    fi
    write_row_files
elif [ ! -f "$case_dir/cmd" ]; then
    echo "no cmd and no table in $case_dir"
    exit 1
fi

export CASE_DIR=$case_dir
if [ -n "${VORQ_E2E_LAUNCHER:-}" ]; then
    launched=$work.launched
    rm -rf "$launched"
    mkdir -p "$launched"
    for program in "$bin_dir"/*; do
        if [ -f "$program" ] && [ -x "$program" ]; then
            printf '#!/bin/sh\nexec %s %q "$@"\n' "$VORQ_E2E_LAUNCHER" "$program" >"$launched/${program##*/}"
            chmod +x "$launched/${program##*/}"
        fi
    done
    bin_dir=$launched
fi
rm -rf "$work"
mkdir -p "$work"
if [ -d "$case_dir/in" ]; then
    cp -R "$case_dir/in/." "$work/"
fi
cd "$work"
if [ -f "$case_dir/setup" ]; then
    PATH="$bin_dir:$PATH" bash "$case_dir/setup"
fi

set +e
PATH="$bin_dir:$PATH" eval "$(cat "$expected/cmd")" >"$work/.stdout" 2>"$work/.stderr"
status=$?
set -e

mask() {
    sed -E -e 's/Time Elapsed [0-9.e+-]+ minute/Time Elapsed # minute/' \
           -e 's/(Complete reading data, )[0-9.e+-]+( minute)/\1#\2/' "$1"
}

failed=0
expected_status=0
if [ -f "$expected/status" ]; then
    expected_status=$(cat "$expected/status")
fi
if [ "$status" != "$expected_status" ]; then
    echo "exit status: expected $expected_status, got $status"
    failed=1
fi
for stream in stdout stderr; do
    if [ -f "$expected/$stream" ] && ! diff -u <(mask "$expected/$stream") <(mask "$work/.$stream"); then
        echo "$stream differs"
        failed=1
    fi
done
if [ -d "$case_dir/out" ]; then
    while IFS= read -r -d '' expected; do
        name=${expected#"$case_dir/out/"}
        if [ ! -f "$work/$name" ]; then
            echo "missing output file: $name"
            failed=1
        elif ! cmp -s "$expected" "$work/$name"; then
            diff -u "$expected" "$work/$name" | head -40
            echo "output file differs: $name"
            failed=1
        fi
    done < <(find "$case_dir/out" -type f -print0)
fi
if [ -f "$case_dir/absent" ]; then
    while IFS= read -r name; do
        if [ -n "$name" ] && [ -e "$work/$name" ]; then
            echo "file should not exist: $name"
            failed=1
        fi
    done <"$case_dir/absent"
fi
if [ -f "$case_dir/written" ]; then
    while IFS= read -r name; do
        if [ -n "$name" ] && [ ! -s "$work/$name" ]; then
            echo "file missing or empty: $name"
            failed=1
        fi
    done <"$case_dir/written"
fi
if [ "$failed" != 0 ]; then
    echo "--- stdout"; cat "$work/.stdout"; echo "--- stderr"; cat "$work/.stderr"
fi
exit "$failed"
