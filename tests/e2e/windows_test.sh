#!/usr/bin/env bash
# vantrel.exe under wine: piped runs and the command line give the same bytes, statuses and
# messages as on Linux, and the dialogue in an 80x25 terminal shows the same screen, drawn
# through the console API. Wine's console cannot show everything a Windows console does
# (README: Windows).
# Usage: windows_test.sh VANTREL.EXE SETTINGS WINE_RUN PREFIX
VANTREL=$1
WINE=("$3" "$4")
source "$(dirname "$0")/lib.sh"
source "$2"

wine_vantrel() { "${WINE[@]}" "$VANTREL" "$@"; }

# Sources whose bytes a text-mode stream would change: LF and CR LF inside and at the end of
# lines, Ctrl+Z, bytes above 7Fh, a last line without its end.
piped_table() {
    local cases=(
        "empty||"
        "one|A\r\n|A"
        "three|first line\r\nsecond, with a comma\r\nthird\r\n|first line|second, with a comma|third"
        "lone LF stays in its line|a\nb\r\nc\r\n|a\nb|c"
        "Ctrl+Z ends the data|kept\r\n\032lost\r\n|kept"
        "code page bytes|\260\261\262\333\r\n\202t\202\r\n|\260\261\262\333|\202t\202"
        "no last line end|one\r\ntwo|one|two"
    )
    local entry name bytes lines
    for entry in "${cases[@]}"; do
        IFS='|' read -r name bytes lines <<< "$entry"
        local expected=()
        IFS='|' read -r -a expected <<< "${entry#*|*|}"
        [ -z "${entry#*|*|}" ] && expected=()
        find "$E2E_DIR" -mindepth 1 -delete
        printf "$bytes" > "$E2E_DIR/in.txt"
        (cd "$E2E_DIR" && printf 'in.txt\nout.ans\n' | wine_vantrel > log 2> err)
        expect_eq "piped, $name: status" 0 "$?"
        local line want=()
        for line in "${expected[@]}"; do want+=("$(printf "$line")"); done
        expect_file "piped, $name" "$E2E_DIR/out.ans" <(expected_ansi "${want[@]}")
        grep -q "^Done writing ANSI file - out.ans$" "$E2E_DIR/log" ||
            e2e_fail "piped, $name: no closing line in the log: $(cat -A "$E2E_DIR/log")"
        if grep -q $'\r' "$E2E_DIR/log"; then e2e_fail "piped, $name: CR in the log"; fi
    done
}

piped_failure() {
    find "$E2E_DIR" -mindepth 1 -delete
    (cd "$E2E_DIR" && printf 'missing.txt\nout.ans\n' | wine_vantrel > log 2> err)
    expect_eq "piped, missing source: status" 0 "$?"
    grep -qx "Writing out.ansAn Error has occoured in Vantrel4.0" "$E2E_DIR/log" &&
        grep -qx "$CALL_LINE" "$E2E_DIR/log" ||
        e2e_fail "piped, missing source: the two lines: $(cat "$E2E_DIR/log")"
    [ ! -e "$E2E_DIR/out.ans" ] || e2e_fail "piped, missing source: the target was created"
}

command_line() {
    find "$E2E_DIR" -mindepth 1 -delete
    source_file in.txt "first" "second"
    (cd "$E2E_DIR" && wine_vantrel in.txt out.ans 2> err)
    expect_eq "command line: status" 0 "$?"
    expect_file "command line" "$E2E_DIR/out.ans" <(expected_ansi first second)
    (cd "$E2E_DIR" && wine_vantrel in.txt - > stdout.ans 2> err)
    expect_eq "command line to standard output: status" 0 "$?"
    expect_file "command line to standard output" "$E2E_DIR/stdout.ans" <(expected_ansi first second)

    # A failure keeps the target that was there, and leaves no temporary file beside it.
    printf 'KEEP\r\n' > "$E2E_DIR/kept.ans"
    (cd "$E2E_DIR" && wine_vantrel missing.txt kept.ans 2> err)
    expect_eq "command line, missing source: status" 1 "$?"
    expect_eq "command line, missing source: message" \
        "vantrel: missing.txt: No such file or directory" "$(tr -d '\r' < "$E2E_DIR/err")"
    expect_file "command line, missing source: target kept" "$E2E_DIR/kept.ans" <(printf 'KEEP\r\n')
    expect_eq "command line: files left" "err in.txt kept.ans out.ans stdout.ans" \
        "$(cd "$E2E_DIR" && echo *)"

    # An existing target is replaced whole, through the temporary file.
    (cd "$E2E_DIR" && wine_vantrel in.txt kept.ans 2> err)
    expect_eq "command line, replaced target: status" 0 "$?"
    expect_file "command line, replaced target" "$E2E_DIR/kept.ans" <(expected_ansi first second)

    # The same file as source and target is refused by its identity, under another name.
    (cd "$E2E_DIR" && wine_vantrel in.txt ./IN.TXT 2> err)
    expect_eq "command line, same file: status" 1 "$?"
    expect_file "command line, same file: source kept" "$E2E_DIR/in.txt" \
        <(printf 'first\r\nsecond\r\n')

    wine_vantrel --frobnicate > /dev/null 2> "$E2E_DIR/err"
    expect_eq "command line, bad option: status" 2 "$?"
}

missing_source_dialogue() {
    e2e_start "" "${WINE[*]}"
    dialogue missing.txt out.ans
    expect_eq "dialogue, missing source: status" 0 "$(wait_exit 20)"
    expect_screen_ended "dialogue, missing source" "$BANNER" <<SCREEN
Vantrel - V4.0
$NOTICE
$SUPPORT_LINE
Name of file to transfer to ANSI>missing.txt
Name of file to be created (ANSI)>out.ans
Writing out.ansAn Error has occoured in Vantrel4.0
$CALL_LINE
SCREEN
    [ ! -e "$E2E_DIR/out.ans" ] || e2e_fail "dialogue, missing source: the target was created"
}

# The editing keys in the forms wine takes from the terminal: tmux's own for Left, Right,
# Backspace, Delete, Insert and Escape; Home and End as ESC [ H and ESC [ F, since wine does not
# know tmux's ESC [ 1 ~ and ESC [ 4 ~. Each key is checked by the name it leaves.
editing_keys() {
    e2e_start "" "${WINE[*]}"
    source_file in.txt "edited"
    wait_for "Name of file to transfer to ANSI>" || return
    tm send-keys -t 0 -l "junk"
    tm send-keys -t 0 Escape                  # ""
    sleep 0.5  # a key soon after Esc would reach wine as the same key with Alt
    tm send-keys -t 0 -l "n.tyx"
    tm send-keys -t 0 -H 1b 5b 48             # Home
    tm send-keys -t 0 Insert
    tm send-keys -t 0 -l "i"                  # "in.tyx"
    tm send-keys -t 0 -H 1b 5b 46             # End
    tm send-keys -t 0 Left Right Left BSpace  # "in.tx", before the x
    tm send-keys -t 0 Delete                  # "in.t"
    tm send-keys -t 0 -l "xt"                 # "in.txt"
    tm send-keys -t 0 Enter
    wait_for "Name of file to be created (ANSI)>" && type_line out.ans
    expect_eq "editing keys: status" 0 "$(wait_exit 20)"
    expect_file "editing keys" "$E2E_DIR/out.ans" <(expected_ansi "edited")
}

break_at_prompt() {
    e2e_start "" "${WINE[*]}"
    wait_for "Name of file to transfer to ANSI>" || return
    tm send-keys -t 0 -l "typed"
    sleep 0.3
    tm send-keys -t 0 C-c
    wait_for "Hit any key to return to system" 20 || return
    screen_text | grep -qx "Name of file to transfer to ANSI>typed\*Break\*" ||
        e2e_fail "break: '*Break*' after the typed text: $(screen_text)"
    press_any_key
    expect_eq "break: status" 0 "$(wait_exit 10)"
}

piped_table
piped_failure
command_line
three_line_run dialogue "${WINE[*]}"
missing_source_dialogue
editing_keys
break_at_prompt
e2e_finish
