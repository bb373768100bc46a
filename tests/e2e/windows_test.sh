#!/usr/bin/env bash
# vantrel.exe under wine: piped runs and the command line give the same bytes, statuses and
# messages as on Linux, and the dialogue in an 80x25 terminal shows the same screen, drawn
# through the console API. Wine's console cannot show everything a Windows console does
# (doc/windows.md).
# Usage: windows_test.sh VANTREL.EXE SETTINGS HOLD_FILE.EXE WINE_RUN PREFIX
source "$(dirname "$0")/lib.sh"
VANTREL=$1
HOLD_FILE=$3
WINE=("$4" "$5")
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
    wait_for "Name of file to transfer to ANSI>junk" || return
    # A key soon after Esc would reach wine as the same key with Alt: the next waits for Esc's
    # erasing.
    tm send-keys -t 0 Escape                  # ""
    wait_for_line "Name of file to transfer to ANSI>" || return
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
    wait_for "Name of file to transfer to ANSI>typed" || return
    tm send-keys -t 0 C-c
    wait_for "Hit any key to return to system" 20 || return
    screen_text | grep -qx "Name of file to transfer to ANSI>typed\*Break\*" ||
        e2e_fail "break: '*Break*' after the typed text: $(screen_text)"
    press_any_key
    expect_eq "break: status" 0 "$(wait_exit 10)"
}

# In the test's folder, with what it writes on standard error as text without CRs.
in_dir() {
    (cd "$E2E_DIR" && wine_vantrel "$@" 2> err.raw)
    local status=$?
    tr -d '\r' < "$E2E_DIR/err.raw" > "$E2E_DIR/err"
    rm -f "$E2E_DIR/err.raw"
    return $status
}
files_in() { (cd "$E2E_DIR/$1" && LC_ALL=C ls -A | tr '\n' ' ' | sed 's/ $//'); }
# The folder as Windows names it: wine's Z: is the root.
windows_dir() { printf 'Z:%s' "${E2E_DIR//\//\\}"; }

# '\', '/' and a drive end a folder: the target lands beside its source, or in the target
# directory under the source's base name, and no other file is touched.
windows_names() {
    find "$E2E_DIR" -mindepth 1 -delete
    mkdir -p "$E2E_DIR/notes.old" "$E2E_DIR/sub" "$E2E_DIR/out" "$E2E_DIR/out2"
    source_file notes.old/readme "note"
    source_file sub/a.txt "sub a"
    source_file a.txt "plain a"
    printf 'UNRELATED\r\n' > "$E2E_DIR/notes.ans"
    local entry args expected target
    local cases=(
        "-v notes.old\\readme|notes.old\\readme -> notes.old\\readme.ans (code page 437)|notes.old/readme.ans|note"
        "-v -t out sub\\a.txt|sub\\a.txt -> out\\a.ans (code page 437)|out/a.ans|sub a"
        "-v -t out $(windows_dir)\\a.txt|$(windows_dir)\\a.txt -> out\\a.ans (code page 437)|out/a.ans|plain a"
        "-v -t out2\\ a.txt|a.txt -> out2\\a.ans (code page 437)|out2/a.ans|plain a"
    )
    for entry in "${cases[@]}"; do
        IFS='|' read -r args expected target content <<< "$entry"
        rm -f "$E2E_DIR/$target"
        # shellcheck disable=SC2086 # the arguments are words without blanks
        in_dir $args
        expect_eq "names, $args: status" 0 "$?"
        expect_eq "names, $args: told" "$expected" "$(cat "$E2E_DIR/err")"
        expect_file "names, $args: target" "$E2E_DIR/$target" <(expected_ansi "$content")
    done
    expect_file "names: the unrelated file kept" "$E2E_DIR/notes.ans" <(printf 'UNRELATED\r\n')

    # Names that are not ASCII reach the file system whole, and are told as they are.
    source_file "café.txt" "accent"
    source_file "漢字.txt" "han"
    in_dir -v "café.txt"
    expect_eq "names, café: status and message" "0 café.txt -> café.ans (code page 437)" "$? $(cat "$E2E_DIR/err")"
    expect_file "names, café" "$E2E_DIR/café.ans" <(expected_ansi accent)
    in_dir "漢字.txt" "漢字 out.ans"
    expect_eq "names, han: status" 0 "$?"
    expect_file "names, han" "$E2E_DIR/漢字 out.ans" <(expected_ansi han)
    in_dir missing-é.txt
    expect_eq "names, missing: message" "vantrel: missing-é.txt: No such file or directory" \
        "$(cat "$E2E_DIR/err")"
}

# Standard output appended to the source is refused at once, though wine's handle for the
# redirection tells no volume.
same_file_redirected() {
    find "$E2E_DIR" -mindepth 1 -delete
    source_file in.txt "first" "second"
    (cd "$E2E_DIR" && timeout 20 "${WINE[@]}" "$VANTREL" in.txt - >> in.txt 2> err)
    expect_eq "appended to the source: status" 1 "$?"
    expect_eq "appended to the source: message" "vantrel: -: is the same file as the source" \
        "$(tr -d '\r' < "$E2E_DIR/err")"
    expect_file "appended to the source: kept" "$E2E_DIR/in.txt" <(printf 'first\r\nsecond\r\n')
    (cd "$E2E_DIR" && "${WINE[@]}" "$VANTREL" in.txt - >> other.ans 2> err)
    expect_eq "appended to another file: status" 0 "$?"
    expect_file "appended to another file" "$E2E_DIR/other.ans" <(expected_ansi first second)
}

# Wildcards in a SOURCE are expanded as Windows programs do: sorted by name whatever the case; a
# pattern that matches nothing is a missing file; one SOURCE without -t must be one file.
wildcards() {
    find "$E2E_DIR" -mindepth 1 -delete
    mkdir -p "$E2E_DIR/bulletins" "$E2E_DIR/screens"
    local name
    for name in b C a; do source_file "bulletins/$name.txt" "$name"; done
    source_file bulletins/notes.doc "not matched"
    in_dir -v -t screens 'bulletins\*.txt' nothing*.txt
    expect_eq "wildcards: status" 1 "$?"
    expect_eq "wildcards: told in order" "bulletins\a.txt -> screens\a.ans (code page 437)
bulletins\b.txt -> screens\b.ans (code page 437)
bulletins\C.txt -> screens\C.ans (code page 437)
vantrel: nothing*.txt: No such file or directory" "$(cat "$E2E_DIR/err")"
    for name in a b C; do
        expect_file "wildcards, $name" "$E2E_DIR/screens/$name.ans" <(expected_ansi "$name")
    done
    expect_eq "wildcards: files written" "C.ans a.ans b.ans" "$(files_in screens)"
    in_dir 'bulletins/?.txt'
    expect_eq "wildcards, several without -t: status" 2 "$?"
    head -n 1 "$E2E_DIR/err" | grep -qx "vantrel: 'bulletins/?.txt' matches 3 files; .*" ||
        e2e_fail "wildcards, several without -t: $(cat "$E2E_DIR/err")"
    in_dir 'bulletins/n*.doc'
    expect_eq "wildcards, one match without -t: status" 0 "$?"
    expect_file "wildcards, one match" "$E2E_DIR/bulletins/notes.ans" <(expected_ansi "not matched")
}

# A target that another program holds open: replaced where it shares deleting, as a viewer on
# Windows does; otherwise kept after about a second of retries, with the reason told and no
# temporary file left.
held_target() {
    local sharing status
    for sharing in r rw rwd; do
        find "$E2E_DIR" -mindepth 1 -delete
        source_file in.txt "new"
        printf 'OLD\r\n' > "$E2E_DIR/a.ans"
        (cd "$E2E_DIR" && exec "${WINE[@]}" "$HOLD_FILE" a.ans "$sharing" 4000 > held) &
        local holder=$! tries=0
        until grep -q held "$E2E_DIR/held" 2> /dev/null || [ $((tries += 1)) -gt 200 ]; do
            sleep 0.1
        done
        in_dir in.txt a.ans
        status=$?
        if [ "$sharing" = rwd ]; then
            expect_eq "held ($sharing): status" 0 "$status"
            expect_file "held ($sharing): replaced" "$E2E_DIR/a.ans" <(expected_ansi new)
        else
            expect_eq "held ($sharing): status" 1 "$status"
            expect_eq "held ($sharing): message" "vantrel: a.ans: in use by another program" \
                "$(cat "$E2E_DIR/err")"
            expect_file "held ($sharing): kept" "$E2E_DIR/a.ans" <(printf 'OLD\r\n')
        fi
        wait "$holder"
        expect_eq "held ($sharing): files left" "a.ans err held in.txt" "$(files_in .)"
    done
}

# Paths longer than MAX_PATH are written whole, and so are targets of a short name just short
# of it, whose temporary file's name is longer; no temporary file is left beside either.
long_paths() {
    find "$E2E_DIR" -mindepth 1 -delete
    source_file in.txt "long"
    local base length folder target
    base=$(windows_dir)
    for length in 250 259 300; do
        folder="d$length"
        while [ $((${#base} + 1 + ${#folder} + 6)) -lt "$length" ]; do
            local room=$((length - ${#base} - 1 - ${#folder} - 6 - 1))
            folder+="/$(printf 'f%.0s' $(seq $((room < 60 ? room : 60))))"
        done
        target="$folder/a.ans"
        mkdir -p "$E2E_DIR/$folder"
        in_dir in.txt "$target"
        expect_eq "long path ($length): status" 0 "$?"
        expect_eq "long path ($length): its length" "$length" $((${#base} + 1 + ${#target}))
        expect_file "long path ($length)" "$E2E_DIR/$target" <(expected_ansi long)
        expect_eq "long path ($length): files" "a.ans" "$(files_in "$folder")"
    done
}

# A device name on the command line names no file: refused, before anything is read or made.
device_names() {
    find "$E2E_DIR" -mindepth 1 -delete
    source_file in.txt "text"
    local args
    for args in "in.txt nul.ans" "in.txt aux.txt" "in.txt COM1" "aux.txt" "-t . con.txt" "in.txt sub\\LPT9.x.ans"; do
        # shellcheck disable=SC2086
        in_dir $args < /dev/null
        expect_eq "device name, $args: status" 1 "$?"
        local named=${args##* }
        expect_eq "device name, $args: message" "vantrel: $named: names a Windows device" \
            "$(cat "$E2E_DIR/err")"
    done
    expect_eq "device names: files left" "err in.txt" "$(files_in .)"
}

# In the dialogue, Windows' own device names without a colon name no file: refused as a bad file
# name, with the reason on standard error, and no device written.
dialogue_device_names() {
    local name
    for name in aux.ans com1 CONOUT\$; do
        find "$E2E_DIR" -mindepth 1 -delete
        source_file in.txt "text"
        (cd "$E2E_DIR" && printf 'in.txt\n%s\n' "$name" | wine_vantrel > log 2> err.raw)
        expect_eq "dialogue, $name: status" 0 "$?"
        grep -qx "Writing ${name}An Error has occoured in Vantrel4.0" "$E2E_DIR/log" ||
            e2e_fail "dialogue, $name: the error lines: $(cat "$E2E_DIR/log")"
        expect_eq "dialogue, $name: the reason" "vantrel: $name: names a Windows device" \
            "$(tr -d '\r' < "$E2E_DIR/err.raw")"
        grep -q "Done writing" "$E2E_DIR/log" && e2e_fail "dialogue, $name: told as written"
    done
}

# Names no Windows file can have are told so, and a name too long as too long; a source that
# another program holds without sharing as a held target is. Nothing is left behind.
refused_names() {
    find "$E2E_DIR" -mindepth 1 -delete
    source_file in.txt "text"
    local name long
    long=$(printf 'n%.0s' $(seq 256))
    for name in 'a<b.ans' 'a|b.ans' '*.ans'; do
        in_dir in.txt "$name"
        expect_eq "name $name: status" 1 "$?"
        expect_eq "name $name: message" "vantrel: $name: is not a name Windows can hold" \
            "$(cat "$E2E_DIR/err")"
    done
    for name in "$long.ans" "$long/a.ans"; do
        in_dir in.txt "$name"
        expect_eq "a name of 256: status" 1 "$?"
        grep -qix "vantrel: $name: file *name too long" "$E2E_DIR/err" ||
            e2e_fail "a name of 256: $(cat "$E2E_DIR/err")"
    done
    in_dir "$long.txt"
    grep -qix "vantrel: $long.txt: file *name too long" "$E2E_DIR/err" ||
        e2e_fail "a source name of 256: $(cat "$E2E_DIR/err")"
    (cd "$E2E_DIR" && exec "${WINE[@]}" "$HOLD_FILE" in.txt - 4000 > held) &
    local holder=$! tries=0
    until grep -q held "$E2E_DIR/held" 2> /dev/null || [ $((tries += 1)) -gt 200 ]; do
        sleep 0.1
    done
    in_dir in.txt a.ans
    expect_eq "held source: status" 1 "$?"
    expect_eq "held source: message" "vantrel: in.txt: in use by another program" \
        "$(cat "$E2E_DIR/err")"
    wait "$holder"
    expect_eq "refused names: files left" "err held in.txt" "$(files_in .)"
}

# Ctrl+C on the command line, as the console's control event: the run ends at once with 130
# wherever it waits (a FIFO with no data, the -i question), every target as it was and no
# temporary file left.
command_line_break() {
    local case
    for case in fifo question; do
        tm kill-server 2> /dev/null
        E2E_RUNS=$((E2E_RUNS + 1))
        E2E_SERVER="$E2E_SERVER_BASE-$E2E_RUNS"
        find "$E2E_DIR" -mindepth 1 -delete
        source_file in.txt "text"
        printf 'OLD\r\n' > "$E2E_DIR/out.ans"
        local args="-i in.txt out.ans" ready="replace 'out.ans'?"
        if [ "$case" = fifo ]; then
            mkfifo "$E2E_DIR/in.fifo"
            exec 3<> "$E2E_DIR/in.fifo"
            printf 'first\r\n' >&3
            args="in.fifo out.ans" ready=""
        fi
        tm -f /dev/null new-session -d -x 80 -y 25 -c "$E2E_DIR" \
            "${WINE[*]} '$VANTREL' $args; echo \$? > .status; exec sleep 600"
        tm set-option -g status off
        if [ -n "$ready" ]; then
            wait_for "$ready" 20 || continue
        else
            local tries=0  # the run has begun its target
            until compgen -G "$E2E_DIR/.vantrel-*" > /dev/null || [ $((tries += 1)) -gt 400 ]; do
                sleep 0.05
            done
        fi
        tm send-keys -t 0 C-c
        expect_eq "Ctrl+C ($case): status" 130 "$(wait_exit 5)"
        expect_file "Ctrl+C ($case): target kept" "$E2E_DIR/out.ans" <(printf 'OLD\r\n')
        compgen -G "$E2E_DIR/.vantrel-*" > /dev/null &&
            e2e_fail "Ctrl+C ($case): a temporary file left: $(files_in .)"
        exec 3>&- 2> /dev/null
    done
    tm kill-server 2> /dev/null
}

# Standard output in a console shows the file's text as its encoding means it, as do the
# messages on standard error, whatever the console's code page.
console_output() {
    tm kill-server 2> /dev/null
    E2E_RUNS=$((E2E_RUNS + 1))
    E2E_SERVER="$E2E_SERVER_BASE-$E2E_RUNS"
    find "$E2E_DIR" -mindepth 1 -delete
    printf '\260\261\262 caf\202\r\n' > "$E2E_DIR/cp.txt"
    local run="${WINE[*]} '$VANTREL'"
    tm -f /dev/null new-session -d -x 80 -y 25 -c "$E2E_DIR" \
        "$run --to=utf-8 cp.txt -; $run cp.txt -; $run missing-é.txt; echo END; exec sleep 600"
    tm set-option -g status off
    wait_for END 30 || return
    expect_eq "console output" "░▒▓ café
░▒▓ café
vantrel: missing-é.txt: No such file or directory
END" "$(screen_text | grep .)"
}

# CONS: in the dialogue: the file's text after "Writing CONS:", the dialogue below it, each
# line once, the status row never copied into the text.
console_as_target() {
    e2e_start "" "${WINE[*]}"
    source_file in.txt "Welcome aboard!" "Second line"
    dialogue in.txt CONS:
    expect_eq "CONS:: status" 0 "$(wait_exit 20)"
    local text
    text=$(tm capture-pane -p -t 0 -S - | sed 's/ *$//')
    local line at previous=0
    for line in "Name of file to be created (ANSI)>CONS:" "Writing CONS:Welcome aboard!" \
        "Second line" "Done writing ANSI file - CONS:"; do
        expect_eq "CONS:: '$line' shown" 1 "$(grep -cxF -- "$line" <<< "$text")"
        at=$(grep -nxF -- "$line" <<< "$text" | head -1 | cut -d: -f1)
        ((${at:-0} > previous)) || e2e_fail "CONS:: '$line' out of order"
        previous=${at:-0}
    done
    expect_eq "CONS:: the status row's copies" 0 "$(grep -c "^$BANNER" <<< "$text")"
}

e2e_cases piped_table piped_failure command_line console_output console_as_target windows_names \
    same_file_redirected wildcards held_target long_paths device_names dialogue_device_names \
    refused_names command_line_break
e2e_case "dialogue" && three_line_run dialogue "${WINE[*]}"
e2e_cases missing_source_dialogue editing_keys break_at_prompt
e2e_finish
