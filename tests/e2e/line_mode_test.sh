#!/usr/bin/env bash
# Piped runs: answers from standard input, the screen as plain text on standard output.
source "$(dirname "$0")/lib.sh"
VANTREL=$1
source "$2"

# piped NAME INPUT [WRAPPER [ERRORS]]: runs vantrel in $E2E_DIR with INPUT on standard input,
# under the command WRAPPER; the log in $E2E_DIR/log. Standard error must hold ERRORS, the line
# that names the cause of a trapped failure, and nothing else.
piped() {
    local status
    (cd "$E2E_DIR" && printf '%b' "$2" | timeout 20 ${3:-} "$VANTREL" > log 2> errors)
    status=$?
    expect_eq "$1: status" 0 "$status"
    expect_eq "$1: standard error" "${4:-}" "$(cat "$E2E_DIR/errors")"
    grep -q $'\033' "$E2E_DIR/log" && e2e_fail "$1: the log holds an escape sequence"
}

HEAD="$BANNER
Vantrel - V4.0
$NOTICE
$SUPPORT_LINE"

conversion() {
    find "$E2E_DIR" -mindepth 1 -delete
    source_file in.txt "one" "two, three" "four"
    piped "conversion" 'in.txt\nout.ans\n'
    expect_file "conversion" "$E2E_DIR/out.ans" <(expected_ansi "one" "two, three" "four")
    expect_file "conversion log" "$E2E_DIR/log" <(cat <<LOG
$HEAD
Name of file to transfer to ANSI>in.txt
Name of file to be created (ANSI)>out.ans
Writing out.ans....
Done writing ANSI file - out.ans


LOG
)
}

refused_reply_then_crlf_answers() {
    find "$E2E_DIR" -mindepth 1 -delete
    source_file "in.txt" "x"
    piped "redo" 'in.txt,b\r\n"in.txt"\r\nab.ans\r\n'
    expect_file "redo" "$E2E_DIR/ab.ans" <(expected_ansi "x")
    expect_file "redo log" "$E2E_DIR/log" <(cat <<LOG
$HEAD
Name of file to transfer to ANSI>in.txt,b

Redo from start
>"in.txt"
Name of file to be created (ANSI)>ab.ans
Writing ab.ans..
Done writing ANSI file - ab.ans


LOG
)
}

missing_source() {
    find "$E2E_DIR" -mindepth 1 -delete
    piped "missing source" 'nothing.txt\nout.ans\n' "" \
        "vantrel: nothing.txt: No such file or directory"
    [ -e "$E2E_DIR/out.ans" ] && e2e_fail "missing source: the ANSI file was created"
    expect_file "missing source log" "$E2E_DIR/log" <(cat <<LOG
$HEAD
Name of file to transfer to ANSI>nothing.txt
Name of file to be created (ANSI)>out.ans
Writing out.ans$ERROR_LINE
$CALL_LINE
LOG
)
}

input_ends_before_the_second_name() {
    find "$E2E_DIR" -mindepth 1 -delete
    source_file in.txt "x"
    piped "input ends" 'in.txt\n' "" \
        "vantrel: standard input ended before the reply was complete"
    expect_file "input ends log" "$E2E_DIR/log" <(cat <<LOG
$HEAD
Name of file to transfer to ANSI>in.txt
Name of file to be created (ANSI)>$ERROR_LINE
$CALL_LINE
LOG
)
}

full_disk() {
    find "$E2E_DIR" -mindepth 1 -delete
    local lines=() i
    for ((i = 1; i <= 200; i++)); do lines+=("$(printf 'Line %015d' "$i")"); done
    source_file in.txt "${lines[@]}"
    # As in the terminal: record 78 overflows a limit of four blocks and 252 bytes.
    piped "full disk" 'in.txt\nfull.ans\n' "prlimit --fsize=2300" \
        "vantrel: full.ans: write error: File too large"
    expect_file "full disk" "$E2E_DIR/full.ans" <(expected_ansi "${lines[@]}" | head -c 2300)
    expect_file "full disk log" "$E2E_DIR/log" <(cat <<LOG
$HEAD
Name of file to transfer to ANSI>in.txt
Name of file to be created (ANSI)>full.ans
Writing full.ans$(dots_after 78)$ERROR_LINE
$CALL_LINE
LOG
)
}

target_in_a_missing_folder() {
    find "$E2E_DIR" -mindepth 1 -delete
    source_file in.txt "x"
    piped "missing folder" 'in.txt\nnone/out.ans\n' "" \
        "vantrel: none/out.ans: No such file or directory"
    expect_file "missing folder log" "$E2E_DIR/log" <(cat <<LOG
$HEAD
Name of file to transfer to ANSI>in.txt
Name of file to be created (ANSI)>none/out.ans
Writing none/out.ans$ERROR_LINE
$CALL_LINE
LOG
)
}

# Standard error names a file as the host does, in UTF-8, and shows an empty name as ''. Each
# case: the replies and the line on standard error.
names_on_standard_error() {
    local cases=(
        "\nout.ans\n|vantrel: '': Bad file name"
        "in.txt\n\n|vantrel: '': Bad file name"
        "caf\x82 \xe1.txt\nout.ans\n|vantrel: café ß.txt: No such file or directory"
    )
    local case replies errors
    for case in "${cases[@]}"; do
        IFS='|' read -r replies errors <<< "$case"
        find "$E2E_DIR" -mindepth 1 -delete
        source_file in.txt "x"
        piped "names on standard error: $replies" "$replies" "" "$errors"
    done
}

# With SIGPIPE ignored when it starts, a reader of the screen that goes away is a write failure
# of the screen: the run ends through the trap, with status 0 and the cause on standard error.
screen_to_a_pipe_that_closes_with_sigpipe_ignored() {
    local name="screen to a closed pipe, SIGPIPE ignored" status
    find "$E2E_DIR" -mindepth 1 -delete
    awk 'BEGIN { for (i = 1; i <= 100000; i++) printf "Line %d\r\n", i }' > "$E2E_DIR/in.txt"
    status=$(cd "$E2E_DIR" && trap '' PIPE &&
        printf 'in.txt\nout.ans\n' | timeout 20 "$VANTREL" 2> errors | head -c 10 > /dev/null &&
        echo "${PIPESTATUS[1]}")
    expect_eq "$name: status" 0 "$status"
    expect_eq "$name: standard error" \
        "vantrel: the screen cannot be written to standard output: Broken pipe" \
        "$(cat "$E2E_DIR/errors")"
}

# What the screen cannot say goes to standard error: a Unix text read as one line, NUL bytes
# dropped, bytes after a Ctrl+Z. The screen is that of any conversion. Each case: the source's
# bytes (printf's), the dots the copy shows, and standard error.
notices_on_standard_error() {
    local unix="vantrel: notes.txt: Unix line ends (LF) kept inside one line; --line-ends=any gives each line its own colour"
    local cases=(
        "one\\ntwo\\n|..|$unix"
        "one\\r\\ntwo\\n|...|"
        "one\\ntwo\\nthree\\x1a\\r\\n|..|vantrel: notes.txt: the text ends at a Ctrl+Z on line 1; 2 bytes after it not converted
$unix"
        "a\\0\\0b\\r\\nc\\r\\n\\x1aend|...|vantrel: notes.txt: 2 NUL bytes dropped
vantrel: notes.txt: the text ends at a Ctrl+Z on line 3; 3 bytes after it not converted"
    )
    local case bytes dots errors
    for case in "${cases[@]}"; do
        IFS='|' read -r -d '' bytes dots errors <<< "$case"
        errors=${errors%$'\n'}
        find "$E2E_DIR" -mindepth 1 -delete
        printf "$bytes" > "$E2E_DIR/notes.txt"
        piped "notices: $bytes" 'notes.txt\nnotes.ans\n' "" "$errors"
        expect_file "notices: $bytes: log" "$E2E_DIR/log" <(cat <<LOG
$HEAD
Name of file to transfer to ANSI>notes.txt
Name of file to be created (ANSI)>notes.ans
Writing notes.ans$dots
Done writing ANSI file - notes.ans


LOG
)
    done
    # A Unix text longer than a line may be fails, and the notice says why its line is so long.
    find "$E2E_DIR" -mindepth 1 -delete
    seq 10000 > "$E2E_DIR/notes.txt"
    piped "notices: a long Unix text" 'notes.txt\nnotes.ans\n' "" \
        "vantrel: notes.txt: line 1 is longer than 32766 bytes
$unix"
}

e2e_cases conversion names_on_standard_error notices_on_standard_error full_disk \
    target_in_a_missing_folder screen_to_a_pipe_that_closes_with_sigpipe_ignored \
    refused_reply_then_crlf_answers missing_source input_ends_before_the_second_name
e2e_finish
