#!/usr/bin/env bash
# Every way out of a run: the failure message, the break at a prompt, signals; each ends with
# status 0 (or the signal's death) and the terminal as it was.
source "$(dirname "$0")/lib.sh"
VANTREL=$1
source "$2"

TOP="Vantrel - V4.0
$NOTICE
$SUPPORT_LINE"

vantrel_pid() { pgrep -P "$(tm display -p -t 0 '#{pane_pid}')" -x vantrel; }

source_that_does_not_exist() {
    e2e_start
    dialogue missing.txt out.ans
    expect_eq "missing source: status" 0 "$(wait_exit)"
    expect_screen_ended "missing source" "$BANNER" <<SCREEN
$TOP
Name of file to transfer to ANSI>missing.txt
Name of file to be created (ANSI)>out.ans
Writing out.ans$ERROR_LINE
$CALL_LINE
SCREEN
    [ -e "$E2E_DIR/out.ans" ] && e2e_fail "missing source: the ANSI file was created"
    terminal_given_back "missing source"
}

target_that_cannot_be_created() {
    e2e_start
    source_file in.txt "x"
    dialogue in.txt no/such/folder/out.ans
    expect_eq "uncreatable target: status" 0 "$(wait_exit)"
    expect_screen_ended "uncreatable target" "$BANNER" <<SCREEN
$TOP
Name of file to transfer to ANSI>in.txt
Name of file to be created (ANSI)>no/such/folder/out.ans
Writing no/such/folder/out.ans$ERROR_LINE
$CALL_LINE
SCREEN
}

full_disk_during_the_copy() {
    local lines=() i
    for ((i = 1; i <= 200; i++)); do lines+=("$(printf 'Line %015d' "$i")"); done
    # 2,300 bytes: four blocks of 512 and 252 bytes of the fifth, which record 78 overflows
    # (a header of 6 bytes, records of 33).
    e2e_start "" "prlimit --fsize=2300"
    source_file in.txt "${lines[@]}"
    dialogue in.txt full.ans
    expect_eq "full disk: status" 0 "$(wait_exit)"
    expect_screen_ended "full disk" "$BANNER" <<SCREEN
$TOP
Name of file to transfer to ANSI>in.txt
Name of file to be created (ANSI)>full.ans
Writing full.ans$(dots_after 78)$ERROR_LINE
$CALL_LINE
SCREEN
    expect_file "full disk: what the disk took" "$E2E_DIR/full.ans" \
        <(expected_ansi "${lines[@]}" | head -c 2300)
    terminal_given_back "full disk"
}

break_at_the_first_prompt() {
    e2e_start
    wait_for "Name of file to transfer to ANSI>"
    tm send-keys -t 0 -l "half typed"
    tm send-keys -t 0 Left Left C-c
    wait_for "Hit any key to return to system"
    expect_screen "break" "$BANNER" <<SCREEN
$TOP
Name of file to transfer to ANSI>half typed*Break*
Hit any key to return to system
SCREEN
    press_any_key
    expect_eq "break: status" 0 "$(wait_exit)"
    expect_eq "break: cursor below the banner" "0,24" "$(cursor)"
    [ -n "$(find "$E2E_DIR" -mindepth 1 -not -name '.*')" ] && e2e_fail "break: a file was created"
    terminal_given_back "break"
}

# Keys from the terminal but the screen to a file: nobody sees a key prompt, so none is waited
# for; the break still ends the run at once with status 0.
break_with_the_screen_to_a_file() {
    e2e_start "" "sh -c '\"\$0\" > out.log'"
    local i
    for ((i = 0; i < 200; i++)); do
        grep -qF "Name of file to transfer to ANSI>" "$E2E_DIR/out.log" 2>/dev/null && break
        sleep 0.05
    done
    tm send-keys -t 0 -l "typed"
    tm send-keys -t 0 C-c
    expect_eq "break, screen to a file: status" 0 "$(wait_exit 5)"
    expect_eq "break, screen to a file: the log's last line" \
        "Name of file to transfer to ANSI>typed*Break*" "$(tail -n 1 "$E2E_DIR/out.log")"
    grep -q "Hit any key" "$E2E_DIR/out.log" && e2e_fail "break, screen to a file: a key was asked for"
    terminal_given_back "break, screen to a file"
}

break_during_the_copy_does_nothing() {
    e2e_start
    fifo_open src
    dialogue src out.ans
    fifo_lines 1 5
    wait_for "Writing out.ans......"
    tm send-keys -t 0 C-c C-c
    fifo_lines 6 8
    fifo_close
    expect_eq "break in copy: status" 0 "$(wait_exit)"
    expect_file "break in copy" "$E2E_DIR/out.ans" <(expected_ansi Line\ {1..8})
    wait_for "Done writing ANSI file - out.ans"
}

terminated_during_the_copy() {
    e2e_start
    fifo_open src
    dialogue src out.ans
    fifo_lines 1 5
    wait_for "Writing out.ans......"
    kill -TERM "$(vantrel_pid)"
    expect_eq "SIGTERM: dies of the signal" 143 "$(wait_exit)"
    fifo_close
    # Every record finished before the signal, written out when the files were closed.
    expect_file "SIGTERM" "$E2E_DIR/out.ans" <(expected_ansi Line\ {1..5} | head -c -6)
    terminal_given_back "SIGTERM"
}

# Signals ignored when the program starts (nohup, `trap ''`) stay ignored: the copy goes on.
ignored_signals_during_the_copy() {
    e2e_start "" "sh -c 'trap \"\" HUP TERM; exec \"\$0\"'"
    fifo_open src
    dialogue src out.ans
    fifo_lines 1 5
    wait_for "Writing out.ans......"
    kill -HUP "$(vantrel_pid)"
    kill -TERM "$(vantrel_pid)"
    fifo_lines 6 8
    fifo_close
    expect_eq "ignored signals in copy: status" 0 "$(wait_exit)"
    expect_file "ignored signals in copy" "$E2E_DIR/out.ans" <(expected_ansi Line\ {1..8})
    wait_for "Done writing ANSI file - out.ans"
    terminal_given_back "ignored signals in copy"
}

e2e_cases source_that_does_not_exist target_that_cannot_be_created full_disk_during_the_copy \
    break_at_the_first_prompt break_with_the_screen_to_a_file break_during_the_copy_does_nothing \
    terminated_during_the_copy ignored_signals_during_the_copy
e2e_finish
