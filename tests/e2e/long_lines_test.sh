#!/usr/bin/env bash
# Lines of any length: the command line converts each whole, a line longer than its blocks in
# pieces, so that its memory stays flat; the dialogue keeps its limit of 32,766 bytes and its
# error.
source "$(dirname "$0")/lib.sh"
VANTREL=$1
source "$2"
export LC_ALL=C

# long_source BYTES: in.txt of three CR LF lines, the second BYTES of words and single blanks.
long_source() {
    python3 - "$1" "$E2E_DIR/in.txt" << 'PY'
import random, sys
size = int(sys.argv[1])
pick = random.Random(size)
words = ' '.join(''.join(pick.choice('abcdefghij') for _ in range(pick.randint(1, 12)))
                 for _ in range(2000))
line = (words + ' ') * (size // (len(words) + 1) + 1)
line = line[:size - 1] + 'z'
with open(sys.argv[2], 'w') as source:
    source.write('short\r\n' + line + '\r\nafter\r\n')
PY
}

# expected_file OPTIONS...: what in.txt converts to with OPTIONS, made from the conversion of
# a source of the same name with a short marker for the long line: the marker's record becomes
# the long line, and with --wrap=79 the records of `fold -s -w 79` in its colour.
expected_file() {
    mkdir -p "$E2E_DIR/marker"
    printf 'short\r\nMARKER\r\nafter\r\n' > "$E2E_DIR/marker/in.txt"
    (cd "$E2E_DIR/marker" && "$VANTREL" "$@" in.txt ../marker.ans) ||
        e2e_fail "$CASE: the marker file"
    python3 - "$E2E_DIR" "$*" << 'PY'
import re, subprocess, sys
folder, options = sys.argv[1], sys.argv[2]
line = open(folder + '/in.txt', 'rb').read().split(b'\r\n')[1]
marked = open(folder + '/marker.ans', 'rb').read()
assert marked.count(b'MARKER') == 1, 'the marker is not once in its file'
before, after = marked.split(b'MARKER')
text = line
if '--wrap=79' in options:
    colour = re.search(rb'\x1b\[[0-9;]*m$', before).group(0)
    record_end = b'\r\n\x1b[0;1m'
    assert after.startswith(record_end)
    pieces = subprocess.run(['fold', '-s', '-w', '79'], input=line, capture_output=True,
                            check=True).stdout.split(b'\n')
    text = (record_end + colour).join(pieces)
open(folder + '/expected.ans', 'wb').write(before + text + after)
PY
}

# long_line BYTES OPTIONS...: the line of BYTES converted whole with OPTIONS; a line of ten
# million bytes within 8 MiB, measured as the peak of the process's memory.
long_line() {
    local bytes=$1
    shift
    fresh
    long_source "$bytes"
    expected_file "$@"
    (cd "$E2E_DIR" && timeout 60 /usr/bin/time -f %M -o memory "$VANTREL" "$@" in.txt out.ans \
        2> errors)
    expect_eq "$CASE: status" 0 "$?"
    expect_eq "$CASE: standard error" "" "$(cat "$E2E_DIR/errors")"
    expect_file "$CASE" "$E2E_DIR/out.ans" "$E2E_DIR/expected.ans"
    local peak
    peak=$(tail -n 1 "$E2E_DIR/memory")
    if ((bytes >= 10000000 && peak >= 8192)); then
        e2e_fail "$CASE: a peak of $peak KiB, not under 8 MiB"
    fi
}

for bytes in 32767 200000 10000000; do
    for options in "" "--wrap=79" "--format=html"; do
        CASE="a line of $bytes bytes ${options:-as it stands}"
        e2e_case "$CASE" && long_line "$bytes" $options
    done
done

# The SAUCE record counts the rows of a line in pieces as a viewer draws them at 80 columns,
# and its FileSize is that of the same file without the record.
sauce_rows_of_a_long_line() {
    CASE="sauce rows of a long line"
    fresh
    long_source 200000
    expected_file
    run "$CASE" 0 --sauce --title=Long in.txt out.ans
    python3 - "$E2E_DIR" << 'PY' || e2e_fail "$CASE"
import struct, sys
folder = sys.argv[1]
written = open(folder + '/out.ans', 'rb').read()
expected = open(folder + '/expected.ans', 'rb').read()
record = written[-128:]
size, = struct.unpack('<I', record[90:94])
rows, = struct.unpack('<H', record[98:100])
assert written[:len(expected) + 1] == expected + b'\x1a', 'the text before the record differs'
assert size == len(expected), f'FileSize {size}, not {len(expected)}'
assert rows == 1 + 200000 // 80 + 1, f'{rows} rows, not {1 + 200000 // 80 + 1}'
PY
}

# The dialogue, piped in line mode, converts a line of 32,766 bytes and fails at one more, as
# it always has.
dialogue_line() {
    local bytes=$1 status=$2 errors=$3 shown=$4
    fresh
    awk -v n="$bytes" 'BEGIN { printf "short\r\n"; for (i = 0; i < n; i++) printf "x"; printf "\r\n" }' \
        > "$E2E_DIR/in.txt"
    (cd "$E2E_DIR" && printf 'in.txt\nout.ans\n' | timeout 20 "$VANTREL" > log 2> errors)
    expect_eq "$CASE: status" "$status" "$?"
    expect_eq "$CASE: standard error" "$errors" "$(cat "$E2E_DIR/errors")"
    grep -qF "$shown" "$E2E_DIR/log" || e2e_fail "$CASE: the log does not show '$shown'"
    if [ -z "$errors" ]; then
        local line
        printf -v line '%*s' "$bytes" ''
        expect_file "$CASE" "$E2E_DIR/out.ans" <(expected_ansi short "${line// /x}")
    fi
}
while IFS='|' read -r bytes status errors shown; do
    CASE="the dialogue, a line of $bytes bytes"
    e2e_case "$CASE" && dialogue_line "$bytes" "$status" "$errors" "$shown"
done << 'CASES'
32766|0||Done writing ANSI file - out.ans
32767|0|vantrel: in.txt: line 2 is longer than 32766 bytes|An Error has occoured in Vantrel4.0
CASES

e2e_cases sauce_rows_of_a_long_line
e2e_finish
