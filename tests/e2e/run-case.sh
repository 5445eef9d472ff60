#!/usr/bin/env bash
# Runs one end-to-end case: the command of <case>/cmd in a fresh work directory
# holding a copy of <case>/in/, then compares the exit status, standard output,
# standard error and the files of <case>/out/ exactly. Elapsed minutes are the
# only text masked, since they depend on the clock.
#
# A case directory holds:
#   cmd       the command line, with the program name first (vorq or filter)
#   in/       input files (optional)
#   setup     shell lines run in the work directory first (optional)
#   status    the expected exit status (0 when absent)
#   stdout, stderr   the expected console output (not compared when absent)
#   out/      files that the run must leave, compared byte for byte
#   absent    names of files that the run must not leave, one per line
# The command and the setup see the case directory as $CASE_DIR.
set -euo pipefail
case_dir=$1
bin_dir=$2
work=$3

export CASE_DIR=$case_dir
rm -rf "$work"
mkdir -p "$work"
if [ -d "$case_dir/in" ]; then
    cp -R "$case_dir/in/." "$work/"
fi
cd "$work"
if [ -f "$case_dir/setup" ]; then
    bash "$case_dir/setup"
fi

set +e
PATH="$bin_dir:$PATH" eval "$(cat "$case_dir/cmd")" >"$work/.stdout" 2>"$work/.stderr"
status=$?
set -e

mask() {
    sed -E -e 's/Time Elapsed [0-9.e+-]+ minute/Time Elapsed # minute/' \
           -e 's/(Complete reading data, )[0-9.e+-]+( minute)/\1#\2/' "$1"
}

failed=0
expected_status=0
if [ -f "$case_dir/status" ]; then
    expected_status=$(cat "$case_dir/status")
fi
if [ "$status" != "$expected_status" ]; then
    echo "exit status: expected $expected_status, got $status"
    failed=1
fi
for stream in stdout stderr; do
    if [ -f "$case_dir/$stream" ] && ! diff -u <(mask "$case_dir/$stream") <(mask "$work/.$stream"); then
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
if [ "$failed" != 0 ]; then
    echo "--- stdout"; cat "$work/.stdout"; echo "--- stderr"; cat "$work/.stderr"
fi
exit "$failed"
