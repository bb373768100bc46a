#!/usr/bin/env bash
# Piped runs: answers from standard input, the screen as plain text on standard output.
VANTREL=$1
source "$(dirname "$0")/lib.sh"
source "$2"

# piped NAME INPUT: runs vantrel in $E2E_DIR with INPUT on standard input; the log in $E2E_DIR/log.
piped() {
    local status
    (cd "$E2E_DIR" && printf '%b' "$2" | timeout 20 "$VANTREL" > log 2> errors)
    status=$?
    expect_eq "$1: status" 0 "$status"
    [ -s "$E2E_DIR/errors" ] && e2e_fail "$1: wrote to standard error: $(cat "$E2E_DIR/errors")"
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
    piped "missing source" 'nothing.txt\nout.ans\n'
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
    piped "input ends" 'in.txt\n'
    expect_file "input ends log" "$E2E_DIR/log" <(cat <<LOG
$HEAD
Name of file to transfer to ANSI>in.txt
Name of file to be created (ANSI)>$ERROR_LINE
$CALL_LINE
LOG
)
}

conversion
refused_reply_then_crlf_answers
missing_source
input_ends_before_the_second_name
e2e_finish
