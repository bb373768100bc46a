#!/usr/bin/env bash
# The columns of a converted text: near forms as wide as what they stand for, tabs as blanks.
source "$(dirname "$0")/lib.sh"
VANTREL=$1
source "$2"
HERE=$(dirname "$0")
export LC_ALL=C.UTF-8

# Every character from U+00A0 to U+FFFF, one a line: with --near-forms=narrow each line written
# in a near form takes the columns of its character, and nothing is told of a line made wider;
# with yes, the first line made wider and the count are told, as the forms' widths give them,
# and --strict does not fail on the widths alone.
narrow_near_forms_keep_every_width() {
    fresh
    python3 -c '
import sys
with open(sys.argv[1], "w", encoding="utf-8") as f:
    f.writelines(chr(p) + "\n" for p in range(0xA0, 0x10000) if not 0xD800 <= p <= 0xDFFF)
' "$E2E_DIR/all.txt"
    run "narrow" 0 --from=utf-8 --near-forms=narrow all.txt narrow.ans
    local checked
    checked=$(python3 "$HERE/widths.py" "$E2E_DIR/narrow.ans" 00A0 narrow)
    grep -qx 'faults: 0' <<< "$checked" || e2e_fail "narrow:"$'\n'"$checked"
    ((${checked##*near forms: } >= 1600)) || e2e_fail "narrow: only ${checked##*near forms: } near forms"
    grep -q 'wider than written' "$E2E_DIR/errors" && e2e_fail "narrow: a line told wider: $(cat "$E2E_DIR/errors")"

    run "widened" 0 --from=utf-8 all.txt near.ans
    checked=$(python3 "$HERE/widths.py" "$E2E_DIR/near.ans" 00A0 yes)
    local line=${checked#*first: line } wider
    wider=${line#*, }
    line=${line%%,*}
    wider=${wider%%$'\n'*}
    expect_eq "widened: first" "vantrel: all.txt: line $line is $wider columns wider than written (near forms); --near-forms=narrow keeps the widths" \
        "$(grep 'wider than written (' "$E2E_DIR/errors")"
    local count=${checked#*wider: }
    expect_eq "widened: count" "vantrel: all.txt: ${count%%$'\n'*} lines wider than written" \
        "$(grep 'lines wider than written$' "$E2E_DIR/errors")"

    printf '\u2500\u2500 caf\u00e9 \u2500\u2500\n' > "$E2E_DIR/wide.txt"
    printf '\u2500\u2500 \u2122 \u2500\u2500\n' > "$E2E_DIR/wider.txt"
    run "strict, no near form" 0 --from=utf-8 --strict wide.txt
    run "strict, a wider line" 1 --from=utf-8 --strict wider.txt
    expect_eq "strict, a wider line: standard error" "vantrel: wider.txt: not written: 1 character replaced (--strict)" \
        "$(cat "$E2E_DIR/errors")"
}

# --expand-tabs=N writes a line's tabs as `expand -t N` does, in the ANSI file and a BBS
# format; --wrap then counts the blanks.
tabs_expanded_as_expand_does() {
    fresh
    printf 'a\tb\tc\n\tlead\n1234567\t8\t\t|\nno tabs\ncaf\x82\t\xc4\xc4\t|\n\n\t\n' > "$E2E_DIR/tabs.txt"
    local n
    for n in 1 4 8; do
        run "expand $n" 0 --expand-tabs="$n" tabs.txt tabs$n.ans
        mapfile -t lines < <(expand -t "$n" "$E2E_DIR/tabs.txt")
        expect_file "expand $n" "$E2E_DIR/tabs$n.ans" <(expected_ansi "${lines[@]}")
        run "expand $n, pipe" 0 --expand-tabs="$n" --format=pipe tabs.txt tabs$n.asc
        grep -q $'\t' "$E2E_DIR/tabs$n.asc" && e2e_fail "expand $n, pipe: a tab is left"
        grep -qF "$(expand -t "$n" <<< $'1234567\t8\t\t|')" "$E2E_DIR/tabs$n.asc" ||
            e2e_fail "expand $n, pipe: not the blanks of expand"
    done
    run "expand, default" 0 --expand-tabs tabs.txt default.ans
    expect_file "expand, default" "$E2E_DIR/default.ans" "$E2E_DIR/tabs8.ans"
    printf 'word\tword\tword\tend\n' > "$E2E_DIR/wrap.txt"
    run "expand, wrap" 0 --expand-tabs=8 --wrap=20 wrap.txt
    # Both pieces in the line's colour.
    expect_file "expand, wrap" "$E2E_DIR/wrap.ans" \
        <(printf '\033[0;1m\033[%sm%s\r\n' "${COLOURS[0]}" "word    word    " "${COLOURS[0]}" "word    end"
          printf '\033[0;1m\033[0m\r\n')
    run "tabs kept" 0 tabs.txt kept.ans
    mapfile -t lines < "$E2E_DIR/tabs.txt"
    expect_file "tabs kept" "$E2E_DIR/kept.ans" <(expected_ansi "${lines[@]}")
}

# --wrap in a UTF-8 file counts what a terminal shows: a combining mark stays with its letter at
# the break, a wide character takes two columns and goes whole to the next piece; tmux shows
# each piece on a row of its own, none wrapped.
wrap_in_the_columns_of_utf8() {
    fresh
    local marks wide
    marks=$(printf '%019d' 0)$'e\u0301\u0302xyz'
    wide=$(printf '%019d' 0)$'\u65e5\u672c'
    printf '%s\n%s\n' "$marks" "$wide" > "$E2E_DIR/wide.txt"
    run "wrap" 0 --wrap=20 wide.txt
    expect_file "wrap" "$E2E_DIR/wide.ans" \
        <(printf '\033[0;1m'
          printf '\033[%sm%s\r\n\033[0;1m' "${COLOURS[0]}" "${marks:0:22}" "${COLOURS[0]}" "xyz" \
              "${COLOURS[1]}" "${wide:0:19}" "${COLOURS[1]}" $'\u65e5\u672c'
          printf '\033[0m\r\n')
    E2E_SIZE=20x10 e2e_start "printf '%s\n%s\n' '$marks' '$wide' > wide.txt" \
        "sh -c '\"\$0\" --wrap=20 wide.txt 2> /dev/null && cat wide.ans && echo end'"
    wait_for end || return
    expect_eq "wrap: rows" "${marks:0:22}|xyz|${wide:0:19}|"$'\u65e5\u672c' \
        "$(screen_text | head -4 | paste -sd '|')"
    tm kill-server
}

# The progress line of a source named in wide characters, longer than the pane: one row, cut
# to the pane's columns as the terminal counts them, and gone at the end.
progress_line_of_a_wide_name() {
    local name
    name=$(printf '\u65e5\u672c\u8a9e%.0s' {1..10}).txt
    E2E_SIZE=40x10 e2e_start "mkfifo '$name'; { for i in \$(seq 30); do printf 'line %d\\n' \$i; sleep 0.1; done; } > '$name' & :" \
        "sh -c '\"\$0\" \"$name\" out.ans'"
    local seen="" i
    for ((i = 0; i < 100; i++)); do
        seen=$(screen_text | grep 'vantrel: ')
        [ -n "$seen" ] && break
        sleep 0.05
    done
    expect_eq "wide name: status" 0 "$(wait_exit)"
    [ -n "$seen" ] || e2e_fail "wide name: no progress line"
    # 39 columns: the last is left free, so that the line never wraps.
    expect_eq "wide name: one row" "vantrel: $(printf '\u65e5\u672c\u8a9e%.0s' {1..5})" "$seen"
    screen_text | grep -q 'vantrel: ' && e2e_fail "wide name: the line is still there at the end"
    tm kill-server
}

# The width table in the tree is what tools/character-widths makes of the installed Unicode
# character database.
width_table_is_the_tools() {
    if [ ! -r /usr/share/unicode/EastAsianWidth.txt ]; then
        e2e_skip "no unicode-data"
        return
    fi
    python3 "$HERE/../../tools/character-widths" "$E2E_DIR/table.inc" ||
        e2e_fail "width table: the tool failed"
    expect_file "width table" "$E2E_DIR/table.inc" "$HERE/../../text/CharacterWidthTable.inc"
}

e2e_cases width_table_is_the_tools narrow_near_forms_keep_every_width tabs_expanded_as_expand_does \
    wrap_in_the_columns_of_utf8 progress_line_of_a_wide_name
e2e_finish
