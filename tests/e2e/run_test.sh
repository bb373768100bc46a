#!/usr/bin/env bash
# Whole conversions in an 80x25 terminal: the screen, the ANSI file and the exit status.
source "$(dirname "$0")/lib.sh"
VANTREL=$1
source "$2"

three_line_source() { three_line_run "three lines"; }

empty_source() {
    e2e_start
    : > "$E2E_DIR/empty.txt"
    dialogue empty.txt empty.ans
    expect_eq "empty source: status" 0 "$(wait_exit)"
    expect_screen "empty source" <<SCREEN
$SUPPORT_LINE
Name of file to transfer to ANSI>empty.txt
Name of file to be created (ANSI)>empty.ans
Writing empty.ans.
Done writing ANSI file - empty.ans
SCREEN
    expect_file "empty source" "$E2E_DIR/empty.ans" <(printf '\033[0;1m\033[0m\r\n')
}

forty_lines() {
    local lines=() i
    for ((i = 1; i <= 40; i++)); do lines+=("Line number $i"); done
    e2e_start
    source_file forty.txt "${lines[@]}"
    dialogue forty.txt forty.ans
    expect_eq "forty lines: status" 0 "$(wait_exit)"
    expect_file "forty lines" "$E2E_DIR/forty.ans" <(expected_ansi "${lines[@]}")
    # 41 dots: stretches of 14, 13 and 13 are wiped; the 41st stands after the blank cell.
    expect_screen "forty lines" <<SCREEN
$SUPPORT_LINE
Name of file to transfer to ANSI>forty.txt
Name of file to be created (ANSI)>forty.ans
Writing forty.ans .
Done writing ANSI file - forty.ans
SCREEN
}

names_with_blanks() {
    e2e_start
    source_file "my file.txt" "only line"
    dialogue "   my file.txt   " "  my out.ans  "
    expect_eq "blanks: status" 0 "$(wait_exit)"
    expect_screen "blanks around names" <<SCREEN
$SUPPORT_LINE
Name of file to transfer to ANSI>   my file.txt
Name of file to be created (ANSI)>  my out.ans
Writing my out.ans..
Done writing ANSI file - my out.ans
SCREEN
    expect_file "blanks around names" "$E2E_DIR/my out.ans" <(expected_ansi "only line")
}

start_on_the_status_row() {
    e2e_start "seq 1 30"
    source_file in.txt "a" "b"
    dialogue in.txt out.ans
    expect_eq "row 25 start: status" 0 "$(wait_exit)"
    expect_screen "row 25 start" <<SCREEN
$(seq 18 30)

Vantrel - V4.0
$NOTICE
$SUPPORT_LINE
Name of file to transfer to ANSI>in.txt
Name of file to be created (ANSI)>out.ans
Writing out.ans...
Done writing ANSI file - out.ans
SCREEN
    expect_eq "row 25 start: cursor" "0,23" "$(cursor)"
}

enter_alone_at_the_first_prompt() {
    e2e_start
    dialogue "" out.ans
    expect_eq "empty name: status" 0 "$(wait_exit)"
    expect_screen_ended "empty name" "$BANNER" <<SCREEN
Vantrel - V4.0
$NOTICE
$SUPPORT_LINE
Name of file to transfer to ANSI>
Name of file to be created (ANSI)>out.ans
Writing out.ans$ERROR_LINE
$CALL_LINE

SCREEN
    [ -e "$E2E_DIR/out.ans" ] && e2e_fail "empty name: the ANSI file was created"
}

source_named_again_as_target() {
    e2e_start
    source_file same.txt "keep me" "and me"
    cp "$E2E_DIR/same.txt" "$E2E_DIR/same.orig"
    dialogue same.txt ./same.txt
    expect_eq "same file: status" 0 "$(wait_exit)"
    expect_screen_ended "same file" "$BANNER" <<SCREEN
Vantrel - V4.0
$NOTICE
$SUPPORT_LINE
Name of file to transfer to ANSI>same.txt
Name of file to be created (ANSI)>./same.txt
Writing ./same.txt$ERROR_LINE
$CALL_LINE

SCREEN
    expect_file "same file: source unchanged" "$E2E_DIR/same.txt" "$E2E_DIR/same.orig"
}

e2e_cases three_line_source empty_source forty_lines names_with_blanks start_on_the_status_row \
    enter_alone_at_the_first_prompt source_named_again_as_target
e2e_finish
