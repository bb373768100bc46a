#!/usr/bin/env bash
# The rows that are not the dialogue's, in a terminal that reflows its lines (tmux) and in one
# that keeps its rows (xterm under Xvfb): a table of resizes as users treat their windows, each
# from the bottom of 80x25 below 40 numbered shell lines, at a question, during a copy fed
# through a FIFO and during a copy to CONS:. Afterwards every shell line and the command line are
# on the screen or in the scrollback once and in order, with at most one blank row between the
# command line and the dialogue's first line; the reply typed is in view; no line of the copy is
# lost. Then suspends with the shell's lines between them, and kill -9 at any moment, after
# which the shell's text has the terminal's own colours and a cursor of its own shape.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/terminals.sh"
VANTREL=$1
source "$2"

mapfile -t SHELL_LINES < <(seq -f 'shell %g' 1 40)
COMMAND_LINE='$ ./vantrel'

# Twenty sizes, one every 50 ms, from a fixed draw.
RANDOM_SIZES=(57x14 143x33 91x8 30x52 188x21 64x40 112x6 75x29 160x58 39x17
              80x11 126x45 48x24 99x37 200x9 33x30 71x60 150x19 86x26 80x25)

# act STEP...: a size to resize to, "sleep:S", or "random" (RANDOM_SIZES, a key of the reply
# typed after every seventh at a question).
act() {
    local step i=0 size
    for step; do
        case $step in
        sleep:*) sleep "${step#sleep:}" ;;
        random)
            for size in "${RANDOM_SIZES[@]}"; do
                term_resize "$size"
                i=$((i + 1))
                [ "$PHASE" = question ] && ((i % 7 == 0)) && term_type "${TYPED_LATER:$((i / 7 - 1)):1}"
                sleep 0.05
            done
            ;;
        *) term_resize "$step" ;;
        esac
    done
}

ended() { ! term_vantrel_pid > /dev/null; }

# started: a shell of 80x25 that printed the 40 lines, then vantrel started at the bottom,
# waiting at its first question.
started() {
    term_start 80x25 || return 1
    ln -s "$(realpath "$VANTREL")" "$E2E_DIR/vantrel"
    source_file in.txt "only line"
    term_line "clear; seq -f 'shell %g' 40"
    wait_until "the shell's lines" term_shows "shell 40" || return 1
    term_line ./vantrel
    wait_until "the first question" term_shows "Name of file to transfer to ANSI>"
}

# expect_shell_kept NAME: the shell's lines and the command line once each, in order, and at
# most one blank row between the command line and the next line that holds text.
expect_shell_kept() {
    local name=$1 lines after
    ALL_LINES=term_lines expect_once_in_order "$name" "${SHELL_LINES[@]}" "$COMMAND_LINE"
    lines=$(term_lines)
    after=$(awk -v line="$COMMAND_LINE" 'found && $0 != "" {print NR - found - 1; exit}
        $0 == line {found = NR}' <<< "$lines")
    ((${after:-0} <= 1)) || e2e_fail "$name: $after blank rows above the dialogue"
}

# resized NAME TERMINAL PHASE STEP...: the steps taken at the first question while the reply is
# typed, or during the copy to out.ans or to CONS: (PHASE question, copy or cons).
resized() {
    local name=$1
    TERMINAL=$2 PHASE=$3
    shift 3
    started || return
    local target=out.ans typed="in." reply
    [ "$PHASE" = cons ] && target=CONS:
    TYPED_LATER=
    if [ "$PHASE" = question ]; then
        [[ " $* " == *" random "* ]] && typed=i TYPED_LATER=n.
        term_type "$typed"
        wait_until "$name: the typed reply" term_shows "ANSI>$typed" || return
        act "$@"
        wait_until "$name: the reply in view" term_shows "ANSI>in." || return
        term_line txt
        wait_until "$name: the second question" term_shows "(ANSI)>" || return
        term_line "$target"
    else
        fifo_open src
        term_line src
        wait_until "$name: the second question" term_shows "(ANSI)>" || return
        term_line "$target"
        fifo_lines 1 5
        if [ "$PHASE" = cons ]; then
            wait_until "$name: the copy under way" term_has_line "Line 5" || return
        else
            wait_until "$name: the copy under way" term_shows "Writing out.ans" || return
        fi
        act "$@"
        fifo_lines 6 8
        fifo_close
    fi
    wait_until "$name: the run's end" ended || return
    expect_shell_kept "$name"
    term_lines | grep -qF "Done writing ANSI file" || e2e_fail "$name: the last line not shown"
    case $PHASE in
    question) expect_file "$name" "$E2E_DIR/out.ans" <(expected_ansi "only line") ;;
    copy) expect_file "$name" "$E2E_DIR/out.ans" <(expected_ansi Line\ {1..8}) ;;
    cons)
        ALL_LINES=term_lines expect_once_in_order "$name: the text shown" \
            "$(term_lines | grep -o '^Writing CONS:.*Line 1$')" Line\ {2..8}
        ;;
    esac
}

# name | steps
SEQUENCES='narrower to 60|60x25
narrower to 40|40x25
narrower to 30|30x25
wider|120x25
narrowed and back within 50 ms|50x25 sleep:.05 80x25
80x10 then 80x30|80x10 sleep:.2 80x30
80x20 and back twice|80x20 sleep:.2 80x25 sleep:.2 80x20 sleep:.2 80x25
twenty random resizes in a second|random
maximised and restored|200x60 sleep:1 80x25
30x5 at once|30x5'

for terminal in tmux xterm; do
    for phase in question copy cons; do
        while IFS='|' read -r sequence steps; do
            name="$terminal, $phase, $sequence"
            read -ra steps <<< "$steps"
            e2e_case "$name" && resized "$name" "$terminal" "$phase" "${steps[@]}"
        done <<< "$SEQUENCES"
    done
done

# suspended NAME TERMINAL: five times Ctrl+Z at the question, a command that prints three
# lines, and fg: each time those lines are on the screen above the dialogue drawn anew, with at
# most one blank row above it, and the scrollback gains no blank rows.
suspended() {
    local name=$1 round lines
    TERMINAL=$2
    started || return
    term_type "in."
    for round in 1 2 3 4 5; do
        term_key C-z
        wait_until "$name: stopped" term_shows "Stopped" || return
        term_line "seq -f 'between $round.%g' 3"
        wait_until "$name: the shell's lines" term_shows "between $round.3" || return
        term_line fg
        wait_until "$name: drawn anew" screen_after "between $round.3" "ANSI>in." || return
    done
    lines=$(term_lines)
    local blank
    blank=$(grep -c '^$' <<< "$lines")
    # One blank row above each screen drawn (the first and five after fg) at most.
    ((blank <= 6)) || e2e_fail "$name: $blank blank rows in the scrollback"
    term_line txt
    wait_until "$name: the second question" term_shows "(ANSI)>" && term_line out.ans
    wait_until "$name: the run's end" ended || return
    expect_shell_kept "$name"
    expect_file "$name" "$E2E_DIR/out.ans" <(expected_ansi "only line")
}

# screen_after FIRST LATER: the screen shows FIRST and, on a row below it, LATER.
screen_after() {
    term_screen | awk -v a="$1" -v b="$2" 'index($0, a) {seen = 1} seen && index($0, b) {ok = 1}
        END {exit !ok}'
}

for terminal in tmux xterm; do
    e2e_case "$terminal, five suspends" && suspended "$terminal, five suspends" "$terminal"
done

# killed NAME TERMINAL WHEN: kill -9 at the question, after Ins there, or during the copy; the
# shell's next line is drawn in the terminal's own colours, the cursor shown in its own shape.
killed() {
    local name=$1 when=$3
    TERMINAL=$2
    started || return
    case $when in
    question) ;;
    insert) term_key Insert && term_type "in" ;;
    copy)
        fifo_open src
        term_line src
        wait_until "$name: the second question" term_shows "(ANSI)>" || return
        term_line out.ans
        fifo_lines 1 5
        wait_until "$name: the copy under way" term_shows "Writing out.ans" || return
        ;;
    esac
    kill -KILL "$(term_vantrel_pid)"
    wait_until "$name: killed" term_shows "Killed" || return
    term_line "stty sane; clear; echo after"
    wait_until "$name: the shell's line" term_shows "after" || return
    if [ "$TERMINAL" = tmux ]; then
        expect_eq "$name: the cursor shown" 1 "$(tm display -p -t 0 '#{cursor_flag}')"
        expect_eq "$name: the shell's line in its own colours" "after" \
            "$(tm capture-pane -p -e -t 0 -S 0 -E 0 | sed 's/ *$//')"
    else
        # xterm's default: black on white; the line on the first row, and a block cursor on the
        # third cell of the prompt below it.
        xwd -silent -id "$XTERM_WINDOW" > "$E2E_DIR/screen.xwd"
        local light dark
        read -r light dark < <(python3 "$(dirname "$0")/xwd_cells.py" "$E2E_DIR/screen.xwd" \
            80 25 1: 2:3 | tr '\n' ' ')
        awk -v s="$light" 'BEGIN {exit !(s > 0.8)}' ||
            e2e_fail "$name: the shell's line not in the terminal's colours ($light light)"
        # A block fills most of its cell; a bar or an underline a sixth of it, at most.
        awk -v s="$dark" 'BEGIN {exit !(s > 0.5)}' ||
            e2e_fail "$name: no block cursor after the prompt ($dark dark)"
    fi
}

for terminal in tmux xterm; do
    for when in "at the question:question" "after Ins:insert" "during the copy:copy"; do
        e2e_case "$terminal, kill -9 ${when%:*}" &&
            killed "$terminal, kill -9 ${when%:*}" "$terminal" "${when#*:}"
    done
done

e2e_finish
