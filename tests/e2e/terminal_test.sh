#!/usr/bin/env bash
# The terminal as people use it: every way out from several start positions, resizes at a
# prompt and during the copy, a stop and continue from the shell, CONS: as the target, KYBD: as
# the source and a terminal narrowed after the run. The screen and the scrollback are checked
# for every line printed before the run exactly once and in order, every dialogue line once, in
# order and without blank rows between, and no row shared by the shell's text and the banner.
source "$(dirname "$0")/lib.sh"
VANTREL=$1
source "$2"

# expect_adjacent NAME LINE...: the lines follow each other with no row between them.
expect_adjacent() {
    local name=$1 first
    shift
    first=$(all_lines | grep -nxF -- "$1" | tail -1 | cut -d: -f1)
    if [ -z "$first" ]; then
        e2e_fail "$name: '$1' not shown"
        return
    fi
    local expected actual
    expected=$(printf '%s\n' "$@")
    actual=$(all_lines | tail -n +"$first" | head -n $#)
    [ "$expected" = "$actual" ] || e2e_fail "$name: dialogue rows not together:
$actual"
}

# The banner is on a row of its own, whole: the shell never writes on the banner's row.
expect_banner_alone() {
    expect_eq "$1: rows that are the banner" 1 "$(all_lines | grep -cxF -- "$BANNER")"
    local shared
    shared=$(all_lines | grep -F "${BANNER:4}" | grep -vxF -- "$BANNER")
    [ -z "$shared" ] || e2e_fail "$1: the banner shares a row: $shared"
}

# copies_after WIDTH...: how often tmux may show a dialogue row after narrowings to these widths:
# each narrowing below the widest row above the cursor may leave a copy of the rows above it.
copies_after() {
    local copies=1 width previous=80
    for width in "$@"; do
        ((width < previous && width < ${#SUPPORT_LINE})) && copies=$((copies + 1))
        previous=$width
    done
    echo "$copies"
}

cursor_column_is() { [ "$(tm display -p -t 0 '#{cursor_x}')" = "$1" ]; }

PRINTED="seq -f 'before %g' 1 30"  # the shell's lines before the run
mapfile -t BEFORE < <(seq -f 'before %g' 1 30)
TITLE=("Vantrel - V4.0" "$NOTICE" "$SUPPORT_LINE")

# Every way out, from each start position: the shell's next text lands below the banner. SIGQUIT
# ends the run as SIGTERM does; kill -INT at a question is the break key.
way_out() {
    local where=$1 size=$2 action=$3 name="$1, $3"
    E2E_SIZE=$size e2e_start "clear; $PRINTED"
    source_file in.txt "x"
    case $action in
    trap)
        dialogue missing.txt out.ans
        wait_exit > /dev/null
        ;;
    "Ctrl+C and a key" | "kill -INT and a key")
        wait_for "Name of file to transfer to ANSI>" || return
        if [ "$action" = "Ctrl+C and a key" ]; then
            tm send-keys -t 0 C-c
        else
            kill -INT "$(vantrel_pid)"  # from another process, as the break key
        fi
        wait_for "Hit any key to return to system" || return
        press_any_key
        wait_exit > /dev/null
        ;;
    SIGTERM | SIGHUP | SIGQUIT)
        wait_for "Name of file to transfer to ANSI>" || return
        kill -"${action#SIG}" "$(vantrel_pid)"
        local status
        status=$(wait_exit)
        [ "$status" = $((128 + $(kill -l "${action#SIG}"))) ] ||
            e2e_fail "$name: status $status"
        ;;
    esac
    expect_banner_alone "$name"
    terminal_given_back "$name"
    expect_banner_alone "$name"
    expect_once_in_order "$name" "${BEFORE[@]}" "${TITLE[@]}" 40
}

for start in "bottom of 80x25:80x25" "bottom of 80x24:80x24" "middle of 200x60:200x60"; do
    for action in trap "Ctrl+C and a key" "kill -INT and a key" SIGTERM SIGHUP SIGQUIT; do
        e2e_case "${start%%:*}, $action" && way_out "${start%%:*}" "${start#*:}" "$action"
    done
done

# A window that scrolls far: what leaves its top goes up into the scrollback with everything
# above it, never destroyed, from the bottom of a terminal or from the middle of a tall one.
scrolled_window() {
    local name="$1, scrolled window" i
    E2E_SIZE=$2 e2e_start "clear; $PRINTED"
    for ((i = 0; i < 12; i++)); do
        wait_for ">" || return
        type_line "a,b"
    done
    type_line "missing.txt"
    wait_for "Name of file to be created (ANSI)>" && type_line out.ans
    wait_exit > /dev/null
    expect_once_in_order "$name" "${BEFORE[@]}" "${TITLE[@]}" \
        "Name of file to transfer to ANSI>a,b" "Name of file to be created (ANSI)>out.ans"
    expect_eq "$name: every refusal shown" 12 "$(all_lines | grep -cxF "Redo from start")"
    expect_banner_alone "$name"
}
e2e_case "bottom of 80x25, scrolled window" && scrolled_window "bottom of 80x25" 80x25
e2e_case "middle of 200x60, scrolled window" && scrolled_window "middle of 200x60" 200x60

# A resize at the first prompt, from the bottom of 80x25: the 25 rows at the bottom of the new
# size, the first reply typed after it accepted, and the run ending on the second-to-last row.
resize_at_a_prompt() {
    local to=$1 name="resize to $1 at a prompt" columns=${1%x*} rows=${1#*x}
    e2e_start "clear; $PRINTED"
    source_file in.txt "only line"
    wait_for "Name of file to transfer to ANSI>" || return
    tm send-keys -t 0 -l "in."
    # Resized once the keys are shown: output still in flight when the terminal changes size
    # lands where the old layout put it, and so does the cursor the new layout is found from.
    wait_for "Name of file to transfer to ANSI>in." || return
    tm resize-window -t 0 -x "$columns" -y "$rows"
    expect_eq "$name: size" "$to" "$(size)"
    wait_until "$name: banner on the last row" row_is $((rows - 1)) "$(cut_to "$columns" "$BANNER")"
    tm send-keys -t 0 -l "txt"
    tm send-keys -t 0 Enter
    wait_for "Name of file to be created (ANSI)>" && type_line out.ans
    expect_eq "$name: status" 0 "$(wait_exit)"
    expect_file "$name" "$E2E_DIR/out.ans" <(expected_ansi "only line")
    local dialogue=("${TITLE[@]}" "Name of file to transfer to ANSI>in.txt"
                    "Name of file to be created (ANSI)>out.ans" "Writing out.ans.."
                    "Done writing ANSI file - out.ans")
    local cut=() line
    for line in "${dialogue[@]}"; do cut+=("$(cut_to "$columns" "$line" | sed 's/ *$//')"); done
    expect_once_in_order "$name" "${BEFORE[@]}"
    COPIES=$(copies_after "$columns") expect_once_in_order "$name" "${cut[@]}"
    expect_adjacent "$name" "${cut[@]}"
    expect_eq "$name: ends on the second-to-last row" "0,$((rows - 2))" "$(cursor)"
    # The status row blanked, the window scrolled twice: two blank rows between.
    expect_eq "$name: the run's last line above it" "$(cut_to "$columns" "${dialogue[6]}")" \
        "$(tm capture-pane -p -t 0 -S $((rows - 5)) -E $((rows - 5)) | sed 's/ *$//')"
    terminal_given_back "$name"
}

# A resize while the copy waits for more of a FIFO: one row of dots, redrawn at the new place.
resize_during_the_copy() {
    local to=$1 name="resize to $1 during the copy" columns=${1%x*} rows=${1#*x}
    e2e_start "clear; $PRINTED"
    fifo_open src
    dialogue src out.ans
    fifo_lines 1 5
    wait_for "Writing out.ans......" || return
    tm resize-window -t 0 -x "$columns" -y "$rows"
    # Laid anew while the copy still waits for the FIFO, and kept so as the copy goes on.
    wait_until "$name: banner on the last row" row_is $((rows - 1)) "$(cut_to "$columns" "$BANNER")"
    fifo_lines 6 8
    wait_for "Writing out.ans........." || return
    expect_eq "$name: banner on the last row" "$(cut_to "$columns" "$BANNER")" \
        "$(tm capture-pane -p -t 0 -S $((rows - 1)) -E $((rows - 1)) | sed 's/ *$//')"
    expect_eq "$name: one row of dots" 1 "$(all_lines | grep -c '^Writing out.ans')"
    fifo_close
    expect_eq "$name: status" 0 "$(wait_exit)"
    expect_file "$name" "$E2E_DIR/out.ans" <(expected_ansi Line\ {1..8})
    expect_once_in_order "$name" "${BEFORE[@]}" "$(cut_to "$columns" "$SUPPORT_LINE")" \
        "Name of file to transfer to ANSI>src" "Done writing ANSI file - out.ans"
    expect_eq "$name: ends on the second-to-last row" "0,$((rows - 2))" "$(cursor)"
    terminal_given_back "$name"
}

for to in 80x35 80x22 60x25 100x30; do
    e2e_case "resize to $to at a prompt" && resize_at_a_prompt "$to"
    e2e_case "resize to $to during the copy" && resize_during_the_copy "$to"
done

# A stop from outside while a reply is typed: the shell gets the terminal in its own modes, and
# after fg the reply goes on where it was and is accepted.
stop_and_continue() {
    local name="TSTP, seq, fg"
    job_shell 80x25
    source_file input.txt "only line"
    type_line "clear; $PRINTED; stty -g > .stty.before; '$VANTREL'; stty -g > .stty.after"
    wait_for "Name of file to transfer to ANSI>" || return
    tm send-keys -t 0 -l "inp"
    wait_for "ANSI>inp" || return
    kill -TSTP "$(vantrel_pid)"
    wait_for "Stopped" || return
    # Given back as at the end of a run: the whole terminal scrolls, the cursor shows.
    expect_eq "$name: while stopped" "1 0-24" \
        "$(tm display -p -t 0 '#{cursor_flag} #{scroll_region_upper}-#{scroll_region_lower}')"
    type_line "stty -g > .stty.stopped; seq 101 103"
    wait_for "103" || return
    cmp -s "$E2E_DIR/.stty.before" "$E2E_DIR/.stty.stopped" ||
        e2e_fail "$name: the shell got the terminal in other modes while stopped"
    type_line "fg"
    wait_for "ANSI>inp" || return
    tm send-keys -t 0 -l "ut.txt"
    tm send-keys -t 0 Enter
    wait_for "Name of file to be created (ANSI)>" && type_line out.ans
    wait_for "Done writing ANSI file - out.ans" || return
    expect_file "$name" "$E2E_DIR/out.ans" <(expected_ansi "only line")
    wait_until "$name: modes written" test -s "$E2E_DIR/.stty.after"
    cmp -s "$E2E_DIR/.stty.before" "$E2E_DIR/.stty.after" ||
        e2e_fail "$name: terminal modes not restored"
    expect_once_in_order "$name" "${BEFORE[@]}" "101" "102" "103" "$ fg" \
        "Name of file to transfer to ANSI>input.txt" "Done writing ANSI file - out.ans"
    expect_banner_alone "$name"
    expect_eq "$name: typed once" 0 "$(all_lines | grep -c 'ut.txt.*ut.txt\|^ut.txt')"
}

# Stopped from outside (kill -STOP), the modes set in the shell meanwhile (stty sane), then
# continued: raw mode is taken back, so an editing key acts at once instead of waiting in a
# line the terminal edits.
stopped_from_outside() {
    local name="STOP, stty sane, fg"
    job_shell 80x25
    source_file input.txt "only line"
    type_line "clear; '$VANTREL'"
    wait_for "Name of file to transfer to ANSI>" || return
    tm send-keys -t 0 -l "inp"
    wait_for "ANSI>inp" || return
    kill -STOP "$(vantrel_pid)"
    wait_for "Stopped" || return
    type_line "stty sane; fg"
    wait_for "ANSI>inp" || return
    tm send-keys -t 0 -l "ut"
    wait_for "ANSI>input" || return
    tm send-keys -t 0 Home
    wait_until "$name: Home at the reply's start" cursor_column_is 33
    tm send-keys -t 0 -l "input.txt"
    tm send-keys -t 0 Enter
    wait_for "Name of file to be created (ANSI)>" && type_line out.ans
    wait_for "Done writing ANSI file - out.ans" || return
    expect_file "$name" "$E2E_DIR/out.ans" <(expected_ansi "only line")
}

# CONS: as the target: the file's text after "Writing CONS:", the dialogue after the text.
console_as_target() {
    local name="CONS:"
    e2e_start "clear; $PRINTED"
    source_file in.txt "Welcome aboard!" "Second line"
    dialogue in.txt CONS:
    expect_eq "$name: status" 0 "$(wait_exit)"
    expect_once_in_order "$name" "${BEFORE[@]}" "Name of file to be created (ANSI)>CONS:" \
        "Second line" "Done writing ANSI file - CONS:"
    local text
    text=$(all_lines)
    grep -q '^Writing CONS:.*Welcome aboard!$' <<< "$text" ||
        e2e_fail "$name: the file's first line not after 'Writing CONS:'"
    expect_eq "$name: the file's lines once" 1 "$(grep -c 'Welcome aboard!' <<< "$text")"
    terminal_given_back "$name"
}

# KYBD: as the source: the dots are up to date and the cursor shows while a line is awaited.
keyboard_as_source() {
    local name="KYBD:"
    e2e_start "clear; $PRINTED"
    dialogue KYBD: out.ans
    wait_for "Writing out.ans." || return
    expect_eq "$name: cursor shown while waiting" 1 "$(tm display -p -t 0 '#{cursor_flag}')"
    # A line's CR is told from CR LF by the next key.
    tm send-keys -t 0 -l "hello"
    tm send-keys -t 0 Enter
    tm send-keys -t 0 -l "wor"
    wait_for "Writing out.ans.." || return
    expect_eq "$name: cursor shown while waiting" 1 "$(tm display -p -t 0 '#{cursor_flag}')"
    expect_eq "$name: a dot for the line awaited" "Writing out.ans.." \
        "$(all_lines | grep '^Writing out.ans')"
    tm send-keys -t 0 Enter C-z
    expect_eq "$name: status" 0 "$(wait_exit)"
    expect_file "$name" "$E2E_DIR/out.ans" <(expected_ansi "hello" "wor")
}

# A terminal that reflows its lines narrowed after the run: rows were never padded with blanks,
# so none folds into two.
narrowed_after_the_run() {
    local name="narrowed after the run"
    e2e_start "clear; $PRINTED"
    source_file in.txt "only line"
    dialogue in.txt out.ans
    expect_eq "$name: status" 0 "$(wait_exit)"
    tm resize-window -t 0 -x 50 -y 25
    expect_adjacent "$name" "Name of file to transfer to ANSI>in.txt" \
        "Name of file to be created (ANSI)>out.ans" "Writing out.ans.." \
        "Done writing ANSI file - out.ans"
}

e2e_cases stop_and_continue stopped_from_outside console_as_target keyboard_as_source \
    narrowed_after_the_run

e2e_finish
