#!/usr/bin/env bash
# The terminal changing under a run, as a table: resizes (single, close together, in bursts),
# the suspend key and fg, stops and continues from outside in bursts, from the bottom of 80x25
# and the middle of 200x60, at the first prompt and during a copy fed slowly through a FIFO.
# Afterwards the screen and the scrollback hold every line printed before the run once and in
# order and every line of the dialogue once and in order, and whenever the program waits for
# a key the typed reply is in view. Then SCRN: as the target on terminals of few rows, kill -9
# at a prompt, and the suspend key where no shell could continue the program.
source "$(dirname "$0")/lib.sh"
VANTREL=$1
source "$2"

PRINTED="seq -f 'before %g' 1 30"  # the shell's lines before the run
mapfile -t BEFORE < <(seq -f 'before %g' 1 30)
TITLE=("Vantrel - V4.0" "$NOTICE" "$SUPPORT_LINE")

# drawn_or_stopped: after the last fg, the program stopped again or drew its screen again, which
# it does only once every stop that came has been taken; during a copy to CONS: (the caller's
# target) nothing is drawn, the bytes go on: there it runs again.
drawn_or_stopped() {
    since_fg | grep -qF -e "Stopped" -e "$NOTICE" && return 0
    [ "${target:-}" = CONS: ] && ! ps -o stat= -p "$(vantrel_pid)" | grep -q T
}
since_fg() { all_lines | awk '$0 == "$ fg" {n = 0; next} {l[++n] = $0} END {for (i = 1; i <= n; i++) print l[i]}'; }

BURST=(60x15 80x8 100x30 70x25 80x12 120x40 50x20 80x25 90x10 80x30
       40x12 80x20 110x25 80x6 60x25 80x40 75x18 80x25 95x22 80x25)
run_ended() { ! vantrel_pid > /dev/null; }
bell_rang() { [ "$(tm display -p -t 0 '#{window_bell_flag}')" = 1 ]; }
resize() { tm resize-window -t 0 -x "${1%x*}" -y "${1#*x}"; }

# copies_after WIDTH...: how often tmux may show a dialogue row after narrowings to these widths:
# each narrowing below the widest row above the cursor may leave a copy of the rows above it.
copies_after() {
    local copies=1 width previous=${START_COLUMNS:-80}
    for width in "$@"; do
        ((width < previous && width < ${#SUPPORT_LINE})) && copies=$((copies + 1))
        previous=$width
    done
    echo "$copies"
}

# act ACTION...: each a size to resize to, "sleep:S", "burst" (20 resizes 50 ms apart), "ctrl-z"
# (the suspend key, then fg) or "tstp-cont" (five stops and continues sent at once, then fg).
act() {
    local step i
    for step in "$@"; do
        case $step in
        sleep:*) sleep "${step#sleep:}" ;;
        burst)
            for i in "${BURST[@]}"; do
                resize "$i"
                sleep 0.05
            done
            ;;
        ctrl-z | tstp-cont)
            if [ "$step" = ctrl-z ]; then
                tm send-keys -t 0 C-z
            else
                local pid
                pid=$(vantrel_pid)
                for i in 1 2 3 4 5; do kill -TSTP "$pid"; kill -CONT "$pid"; done
                kill -TSTP "$pid"
            fi
            wait_for "Stopped" || return 1
            # A stop of a burst may still come after the shell took the terminal: fg again.
            for i in 1 2 3; do
                type_line fg
                wait_until "fg" drawn_or_stopped || return 1
                since_fg | grep -q "Stopped" || break
            done
            ;;
        *) resize "$step" ;;
        esac
    done
}

# changed NAME START PHASE ACTION...: the run started at START (the terminal's size, the
# screen at its bottom after the shell's lines, or in the middle of a tall one), the actions
# taken at the first prompt while a reply is typed or during the copy; then the run goes on to
# its end.
changed() {
    local name=$1 start=$2 phase=$3
    shift 3
    job_shell "$start"
    source_file in.txt "only line"
    fifo_open src
    type_line "clear; $PRINTED"
    wait_for "before 30" || return
    type_line "'$VANTREL'"
    wait_for "Name of file to transfer to ANSI>" || return
    local dialogue target=out.ans
    [ "$phase" = "copy to CONS:" ] && target=CONS:
    if [ "$phase" = prompt ]; then
        tm send-keys -t 0 -l "in."
        wait_for "ANSI>in." || return
        act "$@" || return
        # The reply typed so far is in view, and what is typed next shows.
        wait_for "in." 5 || e2e_fail "$name: the reply not in view"
        tm send-keys -t 0 -l "txt"
        wait_for "txt" 5 || e2e_fail "$name: what is typed not in view"
        tm send-keys -t 0 Enter
        wait_for "(ANSI)>" && type_line "$target"
        dialogue=("Name of file to transfer to ANSI>in.txt")
    else
        type_line src
        wait_for "(ANSI)>" && type_line "$target"
        fifo_lines 1 5
        if [ "$target" = CONS: ]; then
            wait_for "Line 5" || return
        else
            wait_for "Writing out.ans......" || return
        fi
        act "$@" || return
        fifo_lines 6 8
        dialogue=("Name of file to transfer to ANSI>src")
    fi
    fifo_close
    # On a terminal of two rows the line may be in the scrollback already.
    local i
    for ((i = 0; i < 200; i++)); do
        all_lines | grep -qxF "Done writing ANSI file - $target" && break
        sleep 0.05
    done
    ((i < 200)) || { e2e_fail "$name: the run did not end"; return; }
    wait_until "$name: the program ended" run_ended
    local columns=${start%x*} step
    for step in "$@"; do [[ $step == *x* ]] && columns=${step%x*}; done
    local line expected=()
    for line in "${TITLE[@]}" "${dialogue[@]}" "Name of file to be created (ANSI)>$target" \
        "Done writing ANSI file - $target"; do
        expected+=("$(cut_to "$columns" "$line" | sed 's/ *$//')")
    done
    # After a stop the screen is drawn anew below what the shell printed, once however many
    # stops came: the lines from the last fg on hold the dialogue once.
    # A stop during a copy to CONS: is taken at once; the file's text goes on below what the
    # shell printed, and the screen's rows from the text on after it.
    local shown=all_lines
    if [[ " $* " == *" ctrl-z "* || " $* " == *" tstp-cont "* ]]; then
        expect_once_in_order "$name" "${BEFORE[@]}"
        if [ "$target" = CONS: ]; then
            expect_once_in_order "$name" "Line 5" "$ fg" "Line 6" "Line 8" \
                "Done writing ANSI file - CONS:"
        else
            shown=since_fg
        fi
    fi
    local widths=()
    for step in "$@"; do
        [[ $step == *x* ]] && widths+=("${step%x*}")
        [ "$step" = burst ] && widths+=("${BURST[@]%x*}")
    done
    [ "$shown" = all_lines ] && expect_once_in_order "$name" "${BEFORE[@]}"
    ALL_LINES=$shown COPIES=$(START_COLUMNS=${start%x*} copies_after "${widths[@]}") \
        expect_once_in_order "$name" "${expected[@]}"
    expect_eq "$name: one row of dots" 1 "$($shown | grep -c "^Writing $target")"
    if [ "$target" = CONS: ]; then
        expect_eq "$name: the file's lines once" 1 "$(all_lines | grep -c 'Line 8')"
    else
        [ "$phase" = prompt ] && expect_file "$name" "$E2E_DIR/out.ans" <(expected_ansi "only line")
        [ "$phase" = copy ] && expect_file "$name" "$E2E_DIR/out.ans" <(expected_ansi Line\ {1..8})
    fi
}

# name | start | phase | actions
while IFS='|' read -r name start phase actions; do
    [ -n "$name" ] || continue
    read -ra steps <<< "$actions"
    e2e_case "$name" && changed "$name" "$start" "$phase" "${steps[@]}"
done << 'TABLE'
shorter at a prompt|80x25|prompt|80x20
far shorter and back at a prompt|80x25|prompt|80x5 80x25
two rows at a prompt|80x25|prompt|80x2
narrower and back at a prompt|80x25|prompt|30x25 80x25
narrow and short at a prompt|80x25|prompt|40x10
close together at a prompt|80x25|prompt|80x10 sleep:.05 80x25
a burst at a prompt|80x25|prompt|burst
suspend key at a prompt|80x25|prompt|ctrl-z
stops and continues at a prompt|80x25|prompt|tstp-cont
smaller from the middle at a prompt|200x60|prompt|80x22
a burst from the middle at a prompt|200x60|prompt|burst
suspend key from the middle at a prompt|200x60|prompt|ctrl-z
close together during the copy|80x25|copy|80x10 sleep:.05 80x25
a burst during the copy|80x25|copy|burst
smaller and back during the copy|80x25|copy|60x12 80x25
suspend key during the copy|80x25|copy|ctrl-z
stops and continues during the copy|80x25|copy|tstp-cont
smaller and back during a copy to CONS:|80x25|copy to CONS:|60x12 80x25
suspend key during a copy to CONS:|80x25|copy to CONS:|ctrl-z
close together from the middle during the copy|200x60|copy|80x10 sleep:.05 200x60
suspend key from the middle during the copy|200x60|copy|ctrl-z
TABLE

# SCRN: as the target of a long source, on terminals of few rows: every row that leaves the
# top reaches the scrollback once, in order, as the lines a program prints would.
screen_as_target() {
    local size=$1 name="SCRN: on $1"
    E2E_SIZE=$size e2e_start "clear; $PRINTED"
    # Within the scrollback's 2000 lines: each record shows as about two rows.
    seq -f 'Line %g' 1 400 | sed 's/$/\r/' > "$E2E_DIR/long.txt"
    # The questions may be shown from where the typing goes on.
    wait_for "ANSI>" && type_line long.txt
    wait_for "(ANSI)>" && type_line SCRN:
    expect_eq "$name: status" 0 "$(wait_exit 60)"
    # A record that reaches past column 80 goes on in the next row.
    expect_eq "$name: every line once, in order" "$(seq -f 'Line %g' 1 400)" \
        "$(all_lines | tr -d '\n' | grep -o 'Line [0-9]*')"
    expect_once_in_order "$name" "${BEFORE[@]}"
}
for size in 80x5 80x3; do e2e_case "SCRN: on $size" && screen_as_target "$size"; done

# kill -9 at a prompt leaves nothing of the program's but the modes a shell sets anyway: the
# whole terminal scrolls, so the banner goes up with the shell's next lines.
killed_at_a_prompt() {
    local name="kill -9 at a prompt"
    job_shell 80x25
    type_line "clear; $PRINTED; '$VANTREL'"
    wait_for "Name of file to transfer to ANSI>" || return
    kill -KILL "$(vantrel_pid)"
    wait_for "Killed" || return
    type_line "stty sane; seq -f 'after %g' 1 40"
    wait_for "after 40" || return
    expect_eq "$name: the whole terminal scrolls" "0-24" \
        "$(tm display -p -t 0 '#{scroll_region_upper}-#{scroll_region_lower}')"
    expect_eq "$name: the cursor shows" 1 "$(tm display -p -t 0 '#{cursor_flag}')"
    expect_eq "$name: the banner went up with the lines" "" \
        "$(screen_text | grep -F "${BANNER:0:20}")"
}

# Where no shell could continue the program, the suspend key rings the bell and the program
# goes on with the screen as it was.
suspend_without_job_control() {
    local name="suspend key without job control"
    e2e_start "clear; $PRINTED"
    source_file in.txt "only line"
    wait_for "Name of file to transfer to ANSI>" || return
    tm send-keys -t 0 -l "in."
    wait_for "ANSI>in." || return
    tm send-keys -t 0 C-z
    wait_until "$name: the bell" bell_rang
    tm send-keys -t 0 -l "txt"
    tm send-keys -t 0 Enter
    wait_for "(ANSI)>" && type_line out.ans
    expect_eq "$name: status" 0 "$(wait_exit)"
    expect_once_in_order "$name" "${BEFORE[@]}" "${TITLE[@]}" \
        "Name of file to transfer to ANSI>in.txt" "Done writing ANSI file - out.ans"
    expect_file "$name" "$E2E_DIR/out.ans" <(expected_ansi "only line")
}

e2e_cases killed_at_a_prompt suspend_without_job_control

e2e_finish
