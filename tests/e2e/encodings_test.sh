#!/usr/bin/env bash
# Encodings and the SAUCE record, read back by real clients: an ANSI viewer's picture, its
# SAUCE reader and a terminal emulator's screen; and the messages and statuses around them.
source "$(dirname "$0")/lib.sh"
VANTREL=$1
source "$2"
HERE=$(dirname "$0")
export LC_ALL=C.UTF-8

expect_errors() {
    expect_eq "$1: standard error" "$2" "$(cat "$E2E_DIR/errors")"
}

# The picture of a box drawn in UTF-8: each cell of a horizontal line shows a stroke across the
# whole cell, each cell of a vertical one a stroke down it, in the line's bright colour (bold
# blue, yellow, blue for the first three colours of the series).
box_drawn_by_a_viewer() {
    fresh
    printf '\u250c\u2500\u2500\u2500\u2500\u2510\n\u2502 Hi \u2502\n\u2514\u2500\u2500\u2500\u2500\u2518\n' \
        > "$E2E_DIR/box.txt"
    run "box" 0 --from=utf-8 box.txt
    expect_errors "box" ""
    ansilove -o "$E2E_DIR/box.png" "$E2E_DIR/box.ans" > /dev/null ||
        e2e_fail "box: ansilove failed"
    expect_eq "box: strokes" "ohhhho 5555ff|v.oo.v ffff55|ohhhho 5555ff" \
        "$(python3 "$HERE/png_strokes.py" "$E2E_DIR/box.png" 8 16 | paste -sd '|' | cut -d '|' -f 1-3)"
    # Without --from the same bytes are code page 437 text, three glyphs a character, and the
    # picture shows no box: what the conversion is for.
    run "box as code page 437" 0 box.txt
    ansilove -o "$E2E_DIR/box.png" "$E2E_DIR/box.ans" > /dev/null
    local strokes
    strokes=$(python3 "$HERE/png_strokes.py" "$E2E_DIR/box.png" 8 16)
    [[ $strokes == "ohhhho "* ]] && e2e_fail "box as code page 437: drawn as a box"
}

# Code page 437 text turned into UTF-8 shows its glyphs when cat in a terminal.
glyphs_in_a_terminal() {
    fresh
    printf '\xda\xc4\xc4\xbf caf\x82\r\n\xb3\xb0\xb1\xb2\xb3 \xe1\xab\r\n\xc0\xc4\xc4\xd9\r\n' \
        > "$E2E_DIR/old.txt"
    run "to UTF-8" 0 --to=utf-8 old.txt
    tm kill-server 2>/dev/null
    tm -f /dev/null new-session -d -x 80 -y 25 -c "$E2E_DIR" "cat old.ans; exec sleep 600"
    wait_for "caf" || return
    expect_eq "to UTF-8: screen" $'\u250c\u2500\u2500\u2510 caf\u00e9|\u2502\u2591\u2592\u2593\u2502 \u00df\u00bd|\u2514\u2500\u2500\u2518' \
        "$(screen_text | head -3 | paste -sd '|')"
    tm kill-server
}

# The viewer's SAUCE reader finds every field of a converted file.
sauce_read_by_a_viewer() {
    fresh
    printf 'one\ntwo\nthree\n' > "$E2E_DIR/notes.txt"
    SOURCE_DATE_EPOCH=1798070399 run "sauce" 0 --author=Ann --group="The Group" notes.txt
    local fields
    fields=$(ansilove -s "$E2E_DIR/notes.ans" | grep -E '^(Title|Author|Group|Date|Datatype|Filetype|Tinfo1|Tinfo2|Tinfos):' |
        sed 's/ *$//' | paste -sd '|')
    expect_eq "sauce: fields" "Title: notes|Author: Ann|Group: The Group|Date: 20261223|Datatype: 1|Filetype: 1|Tinfo1: 80|Tinfo2: 3|Tinfos: IBM VGA" "$fields"
    # What comes before the record is the file a plain conversion writes, and the record's
    # FileSize is its size.
    run "sauce: plain" 0 notes.txt plain.ans
    local size
    size=$(stat -c %s "$E2E_DIR/plain.ans")
    expect_eq "sauce: size" "$((size + 129))" "$(stat -c %s "$E2E_DIR/notes.ans")"
    expect_file "sauce: text before the record" <(head -c "$size" "$E2E_DIR/notes.ans") \
        "$E2E_DIR/plain.ans"
    expect_eq "sauce: FileSize" "$(printf '%08x' "$size" | sed 's/\(..\)\(..\)\(..\)\(..\)/\4\3\2\1/')" \
        "$(tail -c 129 "$E2E_DIR/notes.ans" | od -An -tx1 -j 91 -N 4 | tr -d ' \n')"
    # Standard input has no name to give the title.
    printf 'x\n' | (cd "$E2E_DIR" && "$VANTREL" --sauce - > stdin.ans)
    expect_eq "sauce: title of standard input" "Title:" \
        "$(ansilove -s "$E2E_DIR/stdin.ans" | grep '^Title:' | sed 's/ *$//')"
}

# Replacements are reported, once where the first one is and once with their number.
replacements_reported() {
    fresh
    printf 'ok\n5 \xe2\x98\x83 and \xe2\x98\x83\n\xff\n' > "$E2E_DIR/in.txt"
    run "replaced" 0 --from=utf-8 in.txt
    expect_errors "replaced" "vantrel: in.txt: line 2, column 3: U+2603 has no code page 437 form, written as '?'
vantrel: in.txt: 3 characters replaced by '?'"
    expect_file "replaced: file" "$E2E_DIR/in.ans" <(expected_ansi "ok" "5 ? and ?" "?")
    run "replaced, to UTF-8" 0 --from=utf-8 --to=UTF8 in.txt out.ans
    expect_errors "replaced, to UTF-8" "vantrel: in.txt: line 3, column 1: byte FFh is not valid UTF-8, written as U+FFFD
vantrel: in.txt: 1 character replaced by U+FFFD"
    # --strict: a replacement fails the file, and no target is left; an old one stays.
    printf 'old' > "$E2E_DIR/kept.ans"
    run "strict" 1 --strict --from=utf-8 in.txt kept.ans
    expect_eq "strict: old target kept" "old" "$(cat "$E2E_DIR/kept.ans")"
    run "strict, new target" 1 --strict --from=utf-8 in.txt new.ans
    [ -e "$E2E_DIR/new.ans" ] && e2e_fail "strict: a target was left"
    ls "$E2E_DIR" | grep -v -e '^in.txt$' -e '^in.ans$' -e '^out.ans$' -e '^kept.ans$' \
        -e '^out$' -e '^errors$' | grep -q . && e2e_fail "strict: a temporary file was left"
}

usage_errors() {
    fresh
    printf 'x\n' > "$E2E_DIR/in.txt"
    local title40=ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn

    while IFS='|' read -r args message; do
        # shellcheck disable=SC2086
        run "usage $args" 2 $args in.txt
        expect_errors "usage $args" "vantrel: $message
Try 'vantrel --help' for more information."
        [ -e "$E2E_DIR/in.ans" ] && e2e_fail "usage $args: a target was written"
    done <<CASES
--title=$title40|--title: 40 characters, the field holds 35
--author=123456789012345678901|--author: 21 characters, the field holds 20
--group=$title40|--group: 40 characters, the field holds 20
--sauce --to=utf-8|--sauce with --to=utf-8: a SAUCE record describes a code page 437 file
--title=x --to=utf-8|--sauce with --to=utf-8: a SAUCE record describes a code page 437 file
--from=latin1|invalid argument 'latin1' for '--from' (valid: 'auto', 'cp437', 'utf-8')
--to=|invalid argument '' for '--to' (valid: 'cp437', 'utf-8')
--title=snow☃man|--title: column 5: U+2603 has no code page 437 form
--author=☺ --near-forms=no|--author: column 1: U+263A would be the control code 01h in code page 437
--author=Łukasz --strict|--author: column 1: U+0141 has no code page 437 form but the near 'L'
--comment=ok --comment=café☃|--comment: column 5: U+2603 has no code page 437 form
CASES
    # A field holds code page 437 characters: an e acute is one of them.
    run "title of 35 characters" 0 "--title=$(printf '\u00e9%.0s' {1..35})" in.txt
    expect_eq "title of 35 characters" "$(printf '\x82%.0s' {1..35})" \
        "$(tail -c 121 "$E2E_DIR/in.ans" | head -c 35)"
    SOURCE_DATE_EPOCH=yesterday run "bad SOURCE_DATE_EPOCH" 2 --sauce in.txt
    expect_errors "bad SOURCE_DATE_EPOCH" "vantrel: SOURCE_DATE_EPOCH: not a number of seconds
Try 'vantrel --help' for more information."
}

# Every character from U+00A0 to U+FFFF, one a line, through Vantrel with near forms (the
# default) and without them, and through glibc's iconv -t CP437//TRANSLIT: wherever iconv gives a form other than
# '?', Vantrel gives one too, iconv's or a better one of a single character; the page's own
# characters stay themselves; without near forms the rest is '?'.
near_forms_against_iconv() {
    fresh
    python3 -c '
import sys
with open(sys.argv[1], "w", encoding="utf-8") as f:
    f.writelines(chr(p) + "\n" for p in range(0xA0, 0x10000) if not 0xD800 <= p <= 0xDFFF)
' "$E2E_DIR/all.txt"
    # iconv ends with status 1 for the characters it writes as '?'.
    iconv -f UTF-8 -t CP437//TRANSLIT "$E2E_DIR/all.txt" > "$E2E_DIR/iconv.txt"
    [ "$(wc -l < "$E2E_DIR/iconv.txt")" = 63328 ] || e2e_fail "near forms: iconv wrote $(wc -l < "$E2E_DIR/iconv.txt") lines"
    run "near forms" 0 --from=utf-8 all.txt near.ans
    cp "$E2E_DIR/errors" "$E2E_DIR/near-errors"
    run "no near forms" 0 --from=utf-8 --near-forms=no all.txt plain.ans
    local checked count
    checked=$(python3 "$HERE/near_forms.py" "$E2E_DIR/near.ans" "$E2E_DIR/plain.ans" \
        "$E2E_DIR/iconv.txt" 00A0)
    grep -qx 'faults: 0' <<< "$checked" || e2e_fail "near forms against iconv:"$'\n'"$checked"
    count=${checked##*near forms: }
    ((count >= 1900)) || e2e_fail "near forms: only $count"
    expect_eq "near forms: standard error" "vantrel: all.txt: line 7, column 1: U+00A6 written as '|'" \
        "$(head -1 "$E2E_DIR/near-errors")"
    grep -qx "vantrel: all.txt: $count characters written in a near form" "$E2E_DIR/near-errors" ||
        e2e_fail "near forms: the count is not $count: $(cat "$E2E_DIR/near-errors")"

    # The dialogue writes them too; --strict fails on a near form; a value it does not know.
    printf '\u201cNews\u201d \u2014 caf\u00e9 Re\u0301sume\u0301\r\n' > "$E2E_DIR/in.txt"
    (cd "$E2E_DIR" && printf 'in.txt\nout.ans\n' | timeout 20 "$VANTREL" --from=utf-8 \
        > log 2> errors)
    expect_file "near forms: dialogue" "$E2E_DIR/out.ans" <(expected_ansi $'"News" -- caf\x82 R\x82sum\x82')
    expect_errors "near forms: dialogue" "vantrel: in.txt: line 1, column 1: U+201C written as '\"'
vantrel: in.txt: 5 characters written in a near form
vantrel: in.txt: line 1 is 1 column wider than written (near forms); --near-forms=narrow keeps the widths
vantrel: in.txt: 1 line wider than written"
    run "near forms: strict" 1 --from=utf-8 --near-forms=yes --strict in.txt strict.ans
    expect_errors "near forms: strict" "vantrel: in.txt: not written: 5 characters replaced (--strict)"
    [ -e "$E2E_DIR/strict.ans" ] && e2e_fail "near forms: strict: a target was left"
    run "near forms: bad value" 2 --near-forms=maybe in.txt
    expect_errors "near forms: bad value" "vantrel: invalid argument 'maybe' for '--near-forms' (valid: 'yes', 'narrow', 'no')
Try 'vantrel --help' for more information."
}

# The SAUCE texts take the text's near forms, told once on standard error as the text's are;
# narrow ones with --near-forms=narrow. Read back byte by byte from the record and the comment
# block.
sauce_texts_in_near_forms() {
    fresh
    printf 'x\r\n' > "$E2E_DIR/in.txt"
    run "sauce near forms" 0 --title=$'\u201cNews\u201d \u2014 week' --author=$'\u0141ukasz' \
        --group=$'Stra\u00dfe' --comment=$'na\u00efve \u2122' in.txt
    local record
    record=$(tail -c 128 "$E2E_DIR/in.ans" | od -An -c -w128 -N 82 | tr -s ' ')
    expect_eq "sauce near forms: title, author, group" \
        "$(printf 'SAUCE00%-35s%-20s%-20s' '"News" -- week' 'Lukasz' $'Stra\xe1e' | od -An -c -w128 | tr -s ' ')" \
        "$record"
    expect_eq "sauce near forms: comment" "$(printf 'COMNT%-64s' $'na\x8bve (TM)' | od -An -c -w128)" \
        "$(tail -c $((128 + 69)) "$E2E_DIR/in.ans" | head -c 69 | od -An -c -w128)"
    expect_errors "sauce near forms" "vantrel: --title: column 1: U+201C written as '\"'
vantrel: --title: 3 characters written in a near form
vantrel: --author: column 1: U+0141 written as 'L'
vantrel: --author: 1 character written in a near form
vantrel: --comment: column 7: U+2122 written as '(TM)'
vantrel: --comment: 1 character written in a near form"
    run "sauce narrow forms" 0 --near-forms=narrow --title=$'\u201cNews\u201d \u2014 week' in.txt
    expect_eq "sauce narrow forms: title" "$(printf '%-35s' '"News" - week')" \
        "$(tail -c 121 "$E2E_DIR/in.ans" | head -c 35)"
}

# le BYTES VALUE: VALUE as BYTES little-endian bytes, as printf escapes.
le() {
    local i
    for ((i = 0; i < $1; i++)); do printf '\\x%02x' $((($2 >> (8 * i)) & 255)); done
}

# The comment block, the font and the two hints of TFlags, byte for byte against a record made
# here, and as the viewer's SAUCE reader shows them; the dialogue takes the same options.
sauce_in_full() {
    fresh
    printf 'one\r\ntwo\r\nthree\r\n' > "$E2E_DIR/notes.txt"
    local full
    full=$(printf 'x%.0s' {1..64})
    SOURCE_DATE_EPOCH=1798070399 run "full record" 0 --comment='Drawn for the board' \
        --comment= --comment="$full" --comment=$'caf\u00e9' --font='ibm vga 850' \
        --letter-spacing=9 --aspect=stretch notes.txt
    expect_errors "full record" ""
    run "full record: plain" 0 notes.txt plain.ans
    local size
    size=$(stat -c %s "$E2E_DIR/plain.ans")
    # shellcheck disable=SC2059
    expect_file "full record: bytes" "$E2E_DIR/notes.ans" <(
        cat "$E2E_DIR/plain.ans"
        printf '\x1aCOMNT%-64s%64s%s%-64s' 'Drawn for the board' '' "$full" $'caf\x82'
        printf 'SAUCE00%-35s%-20s%-20s20261223' notes '' ''
        printf "$(le 4 "$size")"'\x01\x01\x50\x00\x03\x00\x00\x00\x00\x00\x04\x0c'
        printf 'IBM VGA 850'
        head -c 11 /dev/zero
    )
    expect_eq "full record: read by the viewer" "Flags: 0b00001100|Tinfos: IBM VGA 850|Comments: Drawn for the board||$full|café" \
        "$(ansilove -s "$E2E_DIR/notes.ans" | iconv -f CP437 -t UTF-8 | sed 's/ *$//' |
            sed -n '/^Flags:/p; /^Tinfos:/p; /^Comments:/,+3p' | paste -sd '|')"

    # Each hint on its own implies the record and leaves the other one and the font as they are.
    local args flags
    while IFS='|' read -r args flags; do
        run "hint $args" 0 "$args" notes.txt hint.ans
        expect_eq "hint $args: size" "$((size + 129))" "$(stat -c %s "$E2E_DIR/hint.ans")"
        expect_eq "hint $args: TFlags and font" "$flags 49424d20564741000000" \
            "$(tail -c 23 "$E2E_DIR/hint.ans" | od -An -tx1 | tr -d ' \n' | sed 's/^\(..\)/\1 /' | head -c 23)"
    done <<CASES
--letter-spacing=8|02
--letter-spacing=9|04
--aspect=stretch|08
--aspect=square|10
--font=IBM VGA|00
CASES

    # A file of PCBoard's codes says so; the others are of the ANSi kind.
    local format type
    for format in ansi pipe ctrl-a pcboard; do
        run "file type of $format" 0 --format="$format" --sauce notes.txt typed.ans
        type=$(ansilove -s "$E2E_DIR/typed.ans" | sed -n 's/^Filetype: //p')
        expect_eq "file type of $format" "$([ $format = pcboard ] && echo 4 || echo 1)" "$type"
    done

    # The dialogue writes the same record.
    (cd "$E2E_DIR" && printf 'notes.txt\ndialogue.ans\n' | SOURCE_DATE_EPOCH=1798070399 timeout 20 \
        "$VANTREL" --comment='Drawn for the board' --comment= --comment="$full" \
        --comment=$'caf\u00e9' --font='IBM VGA 850' --letter-spacing=9 --aspect=stretch > log)
    expect_file "dialogue: full record" "$E2E_DIR/dialogue.ans" "$E2E_DIR/notes.ans"

    # What the comment block and the hints refuse.
    printf 'x\n' > "$E2E_DIR/in.txt"
    local long=${full}y
    while IFS='|' read -r args message; do
        run "usage $args" 2 "$args" in.txt
        expect_errors "usage $args" "vantrel: $message
Try 'vantrel --help' for more information."
        [ -e "$E2E_DIR/in.ans" ] && e2e_fail "usage $args: a target was written"
    done <<CASES
--comment=$long|--comment: 65 characters, the field holds 64
--comment=snow☃|--comment: column 5: U+2603 has no code page 437 form
--comment=$(printf 'tab\there')|--comment: column 4: U+0009 is a control code
--letter-spacing=10|invalid argument '10' for '--letter-spacing' (valid: '8', '9')
--aspect=wide|invalid argument 'wide' for '--aspect' (valid: 'stretch', 'square')
CASES
    run "usage --comment with --to=utf-8" 2 --comment=x --to=utf-8 in.txt
    expect_errors "usage --comment with --to=utf-8" "vantrel: --sauce with --to=utf-8: a SAUCE record describes a code page 437 file
Try 'vantrel --help' for more information."
    run "usage --font" 2 --font=Terminus in.txt
    [[ $(head -1 "$E2E_DIR/errors") == "vantrel: invalid argument 'Terminus' for '--font' (valid: 'IBM VGA', 'IBM VGA50', "*", 'Atari ATASCII')" ]] ||
        e2e_fail "usage --font: $(cat "$E2E_DIR/errors")"
    local -a many=()
    for ((i = 0; i < 256; i++)); do many+=("--comment=line $i"); done
    run "256 comments" 2 "${many[@]}" in.txt
    expect_errors "256 comments" "vantrel: --comment: more than 255 lines, the block holds 255
Try 'vantrel --help' for more information."
    run "255 comments" 0 "${many[@]:1}" in.txt
    expect_eq "255 comments" "$((255 * 64 + 5 + 128))" \
        "$(($(stat -c %s "$E2E_DIR/in.ans") - $(grep -abo $'\x1a' "$E2E_DIR/in.ans" | head -1 | cut -d: -f1) - 1))"
}

# The record's texts are plain text: a control code in one is refused as a character without a
# form is, and a title taken from a file name says what it could not keep.
sauce_texts_are_plain_text() {
    fresh
    printf 'x\n' > "$E2E_DIR/in.txt"
    local -a cases=(
        $'--title=esc\e[31m\x01\x7f' "--title: column 4: U+001B is a control code"
        $'--author=a\nb' "--author: column 2: U+000A is a control code"
        $'--group=\r' "--group: column 1: U+000D is a control code"
        $'--title=del\x7f' "--title: column 4: U+007F is a control code"
        $'--title=\u2603\x01' "--title: column 1: U+2603 has no code page 437 form"
        $'--title=\x01\u2603' "--title: column 1: U+0001 is a control code"
    )
    local i
    for ((i = 0; i < ${#cases[@]}; i += 2)); do
        run "plain text ${cases[i]@Q}" 2 "${cases[i]}" in.txt
        expect_errors "plain text ${cases[i]@Q}" "vantrel: ${cases[i + 1]}
Try 'vantrel --help' for more information."
        [ -e "$E2E_DIR/in.ans" ] && e2e_fail "plain text ${cases[i]@Q}: a target was written"
    done

    # The name is told as the messages tell names; what follows it is the same for every name.
    local bad
    bad=$(printf 'bad\xff.txt')
    printf 'x\n' > "$E2E_DIR/$bad"
    run "title of bad\\xff.txt" 0 --sauce "$bad" out.ans
    expect_eq "title of bad\\xff.txt" "bad? " "$(tail -c 121 "$E2E_DIR/out.ans" | head -c 5)"
    expect_eq "title of bad\\xff.txt: standard error" \
        "SAUCE title, column 4: byte FFh is not valid UTF-8, written as '?'|SAUCE title: 1 character replaced by '?'" \
        "$(LC_ALL=C sed 's/^vantrel: .*: SAUCE/SAUCE/' "$E2E_DIR/errors" | paste -sd '|')"
    run "title of bad\\xff.txt, strict" 1 --sauce --strict "$bad" strict.ans
    [ -e "$E2E_DIR/strict.ans" ] && e2e_fail "title of bad\\xff.txt, strict: a target was left"
    printf 'x\n' > "$E2E_DIR/café☃.txt"
    run "title of café☃.txt" 0 --sauce café☃.txt out.ans
    expect_errors "title of café☃.txt" "vantrel: café☃.txt: SAUCE title, column 5: U+2603 has no code page 437 form, written as '?'
vantrel: café☃.txt: SAUCE title: 1 character replaced by '?'"
    expect_eq "title of café☃.txt" $'caf\x82? ' "$(tail -c 121 "$E2E_DIR/out.ans" | head -c 6)"
    # A title of its own leaves the name's characters unsaid.
    run "title given" 0 --title=Cafe café☃.txt out.ans
    expect_errors "title given" ""

    SOURCE_DATE_EPOCH=253402300799 run "the last day of 9999" 0 --sauce in.txt
    expect_eq "the last day of 9999" "99991231" "$(tail -c 46 "$E2E_DIR/in.ans" | head -c 8)"
    SOURCE_DATE_EPOCH=253402300800 run "after the year 9999" 2 --sauce in.txt out.ans
    expect_errors "after the year 9999" "vantrel: SOURCE_DATE_EPOCH: 253402300800 is after the year 9999
Try 'vantrel --help' for more information."
}

# The dialogue takes the same options; its screen is unchanged, and a warning goes to standard
# error when that is not the screen's terminal.
dialogue_with_options() {
    fresh
    printf 'caf\xc3\xa9 \xe2\x98\x83\r\n' > "$E2E_DIR/in.txt"
    (cd "$E2E_DIR" && printf 'in.txt\nout.ans\n' | timeout 20 "$VANTREL" --from=utf-8 --title=Menu \
        > log 2> errors)
    expect_eq "dialogue: status" 0 "$?"
    grep -q '^Done writing ANSI file - out.ans$' "$E2E_DIR/log" || e2e_fail "dialogue: no closing message"
    expect_errors "dialogue" "vantrel: in.txt: line 1, column 6: U+2603 has no code page 437 form, written as '?'
vantrel: in.txt: 1 character replaced by '?'"
    expect_file "dialogue: file" <(head -c -129 "$E2E_DIR/out.ans") <(expected_ansi $'caf\x82 ?')
    expect_eq "dialogue: title" "Menu" "$(tail -c 121 "$E2E_DIR/out.ans" | head -c 4)"
}

# In a terminal the screen stays exactly as ever: the warning goes to standard error only when
# that is not the screen's terminal.
dialogue_on_a_terminal() {
    local redirect
    for redirect in "" " 2>errors.log"; do
        e2e_start "" "sh -c 'exec \"\$0\" --from=utf-8$redirect'"
        printf 'caf\xc3\xa9 \xe2\x98\x83\r\n' > "$E2E_DIR/in.txt"
        dialogue in.txt out.ans
        expect_eq "terminal${redirect}: status" 0 "$(wait_exit)"
        expect_screen "terminal${redirect}" <<SCREEN
$SUPPORT_LINE
Name of file to transfer to ANSI>in.txt
Name of file to be created (ANSI)>out.ans
Writing out.ans..
Done writing ANSI file - out.ans
SCREEN
        expect_file "terminal${redirect}: file" "$E2E_DIR/out.ans" <(expected_ansi $'caf\x82 ?')
    done
    expect_eq "terminal, errors redirected" "vantrel: in.txt: line 1, column 6: U+2603 has no code page 437 form, written as '?'
vantrel: in.txt: 1 character replaced by '?'" "$(cat "$E2E_DIR/errors.log")"
    tm kill-server
}

e2e_cases box_drawn_by_a_viewer glyphs_in_a_terminal dialogue_on_a_terminal \
    sauce_read_by_a_viewer replacements_reported usage_errors near_forms_against_iconv \
    sauce_in_full sauce_texts_are_plain_text dialogue_with_options sauce_texts_in_near_forms
e2e_finish
