#!/usr/bin/env bash
# The console in a real terminal: a start below earlier output, a refused reply and the
# editing keys as the terminal sends them.
source "$(dirname "$0")/lib.sh"
VANTREL=$1
source "$2"

start_mid_screen_refused_reply_and_editing_keys() {
    e2e_start "seq 1 10"
    source_file input.txt "only line"
    wait_for "Name of file to transfer to ANSI>"
    type_line "a,b"
    wait_for "Redo from start"
    # Backspace, Home and overtype, End, Left and insert: "ab.tx" becomes "input.txt".
    tm send-keys -t 0 -l "ab.tx"
    tm send-keys -t 0 BSpace BSpace
    tm send-keys -t 0 -l "txt"
    tm send-keys -t 0 Home
    tm send-keys -t 0 -l "in"
    tm send-keys -t 0 End
    tm send-keys -t 0 -l "x"
    tm send-keys -t 0 BSpace Left Left Left Left IC
    tm send-keys -t 0 -l "put"
    tm send-keys -t 0 Enter
    # Esc erases the reply; Del removes the character under the cursor.
    wait_for "Name of file to be created (ANSI)>"
    tm send-keys -t 0 -l "garbage"
    wait_for "Name of file to be created (ANSI)>garbage"
    # A key directly after Esc would make Alt and that key: the next waits for Esc's erasing.
    tm send-keys -t 0 Escape
    wait_for_line "Name of file to be created (ANSI)>"
    tm send-keys -t 0 -l "oout.ans"
    tm send-keys -t 0 Home DC Enter
    expect_eq "editing: status" 0 "$(wait_exit)"
    # The window scrolled once for the banner and twice at the end.
    expect_screen "editing" <<SCREEN
$(seq 4 10)

Vantrel - V4.0
$NOTICE
$SUPPORT_LINE
Name of file to transfer to ANSI>a,b

Redo from start
>input.txt
Name of file to be created (ANSI)>out.ans
Writing out.ans..
Done writing ANSI file - out.ans
SCREEN
    expect_file "editing" "$E2E_DIR/out.ans" <(expected_ansi "only line")
    expect_eq "editing: cursor" "0,23" "$(cursor)"
}

e2e_cases start_mid_screen_refused_reply_and_editing_keys
e2e_finish
