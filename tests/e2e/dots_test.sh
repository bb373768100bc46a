#!/usr/bin/env bash
# The running dots behind "Writing <name>", watched while the copy waits on a pipe for its
# next line: after N advances, N - 1 lines have been copied and the run waits for line N.
source "$(dirname "$0")/lib.sh"
VANTREL=$1
source "$2"

TOP="Vantrel - V4.0
$NOTICE
$SUPPORT_LINE
Name of file to transfer to ANSI>src"

start_copy() {  # start_copy TARGET [shell command before vantrel]
    e2e_start "${2:-}"
    fifo_open src
    dialogue src "$1"
}

end_copy() {  # end_copy NAME LINES: the pipe closed, the run ends with a complete file
    fifo_close
    expect_eq "$1: status" 0 "$(wait_exit)"
    local lines=() i
    for ((i = 1; i <= $2; i++)); do lines+=("Line $i"); done
    expect_file "$1" "$E2E_DIR/d.ans" <(expected_ansi "${lines[@]}")
}

stretch_of_thirteen_and_its_wipe() {
    start_copy d.ans
    fifo_lines 1 12
    expect_screen_soon "13 advances" "$BANNER" <<SCREEN
$TOP
Name of file to be created (ANSI)>d.ans
Writing d.ans.............
SCREEN
    expect_eq "13 advances: cursor" "26,5" "$(cursor)"

    fifo_lines 13 13
    expect_screen_soon "14 advances" "$BANNER" <<SCREEN
$TOP
Name of file to be created (ANSI)>d.ans
Writing d.ans
SCREEN
    # On the second cell after the name: "Writing d.ans" takes columns 1 to 13.
    expect_eq "14 advances: cursor" "14,5" "$(cursor)"

    fifo_lines 14 25
    expect_screen_soon "26 advances" "$BANNER" <<SCREEN
$TOP
Name of file to be created (ANSI)>d.ans
Writing d.ans ............
SCREEN

    fifo_lines 26 26
    expect_screen_soon "27 advances" "$BANNER" <<SCREEN
$TOP
Name of file to be created (ANSI)>d.ans
Writing d.ans
SCREEN
    expect_eq "27 advances: cursor" "14,5" "$(cursor)"
    end_copy "27 advances" 26
}

dots_across_the_right_edge() {
    local name
    name="$(printf 'n%.0s' {1..62}).ans"  # "Writing " and the name take 74 columns
    start_copy "$name"
    fifo_lines 1 12
    expect_screen_soon "across the edge, 13 advances" "$BANNER" <<SCREEN
$TOP
Name of file to be created (ANSI)>${name:0:46}
${name:46}
Writing $name......
.......
SCREEN
    expect_eq "across the edge: cursor" "7,7" "$(cursor)"

    fifo_lines 13 13
    expect_screen_soon "across the edge, wiped on both rows" "$BANNER" <<SCREEN
$TOP
Name of file to be created (ANSI)>${name:0:46}
${name:46}
Writing $name
SCREEN
    expect_eq "across the edge, wiped: cursor" "75,6" "$(cursor)"
    fifo_close
    expect_eq "across the edge: status" 0 "$(wait_exit)"
}

wipe_that_scrolls_the_window() {
    local name
    name="$(printf 'w%.0s' {1..54}).ans"  # the 14th dot lands in column 80
    start_copy "$name" "seq 1 30"
    fifo_lines 1 12
    expect_screen_soon "row 24, 13 advances" "$BANNER" <<SCREEN
$(seq 15 30)

$TOP
Name of file to be created (ANSI)>${name:0:46}
${name:46}
Writing $name.............
SCREEN

    # The 14th dot fills column 80 of row 24, so the wipe's first step makes a line end there:
    # the window scrolls and the stretch is wiped on row 23.
    fifo_lines 13 13
    expect_screen_soon "row 24, wiped after a scroll" "$BANNER" <<SCREEN
$(seq 16 30)

$TOP
Name of file to be created (ANSI)>${name:0:46}
${name:46}
Writing $name
SCREEN
    expect_eq "row 24, wiped: cursor" "67,22" "$(cursor)"
    fifo_close
    expect_eq "row 24: status" 0 "$(wait_exit)"
}

e2e_cases stretch_of_thirteen_and_its_wipe dots_across_the_right_edge \
    wipe_that_scrolls_the_window
e2e_finish
