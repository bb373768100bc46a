#!/usr/bin/env bash
# --from=auto, the command line's default: which encoding a source is taken to be in, what its
# ANSI file is written in for each reader, and what is told of it.
source "$(dirname "$0")/lib.sh"
VANTREL=$1
source "$2"
export LC_ALL=C.UTF-8
export SOURCE_DATE_EPOCH=1798070399

# The four kinds of source: UTF-8 after a byte order mark, UTF-8 without one (box drawing,
# accents, curly quotes), ASCII, and code page 437 art (box drawing and shades).
sources() {
    printf '\xef\xbb\xbfCaf\xc3\xa9 news\r\n\xe2\x80\x9cquoted\xe2\x80\x9d\r\n' > "$E2E_DIR/bom.txt"
    printf '\u2554\u2550\u2550\u2557 Caf\u00e9 \u201cx\u201d \u2014 \u2122\n\u2551\u2591\u2592\u2593\u2551\n\u255a\u2550\u2550\u255d\n' \
        > "$E2E_DIR/utf8.txt"
    printf 'Just ASCII.\nTwo lines.\n' > "$E2E_DIR/ascii.txt"
    printf '\xc9\xcd\xcd\xbb \xb0\xb1\xb2\xdb\r\n\xba caf\x82 \xba\r\n\xc8\xcd\xcd\xbc\r\n' > "$E2E_DIR/art.txt"
}

# guessed SOURCE FORMAT ENCODING: the file that the guess writes for SOURCE with the FORMAT's
# options is the one that the forced encodings write: for UTF-8, the text's own bytes in a
# plain ANSI file and a page, code page 437 with near forms for a BBS format, a board's file in
# escape sequences and a SAUCE record; code page 437 as it is for the rest. -v names the
# encodings taken.
guessed() {
    local source=$1 format=$2 encoding=$3 forced told
    case $encoding/$format in
    utf-8/plain | utf-8/html) forced="--from=utf-8 --to=utf-8" told="UTF-8" ;;
    utf-8/*) forced="--from=utf-8" told="UTF-8 to code page 437" ;;
    *) forced="--from=cp437" told="code page 437" ;;
    esac
    local options=()
    case $format in
    pipe) options=(--format=pipe) ;;
    bbs) options=(--bbs=generic) ;;
    sauce) options=(--sauce) ;;
    html) options=(--format=html) ;;
    esac
    fresh
    sources
    run "$source $format: forced" 0 $forced "${options[@]}" "$source.txt" forced.out
    run "$source $format: guessed" 0 -v "${options[@]}" "$source.txt" guessed.out
    expect_file "$source $format" "$E2E_DIR/guessed.out" "$E2E_DIR/forced.out"
    expect_eq "$source $format: -v" "$source.txt -> guessed.out ($told)" "$(head -1 "$E2E_DIR/errors")"
    # The same through a pipe, the source's whole text in its first block.
    (cd "$E2E_DIR" && timeout 20 "$VANTREL" "${options[@]}" - piped.out < <(cat "$source.txt") 2> /dev/null)
    expect_file "$source $format: a pipe" "$E2E_DIR/piped.out" \
        <(cd "$E2E_DIR" && "$VANTREL" $forced "${options[@]}" - - < "$source.txt" 2> /dev/null)
}

for source in bom:utf-8 utf8:utf-8 ascii:cp437 art:cp437; do
    for format in plain pipe sauce html bbs; do
        e2e_case "guess ${source%:*} $format" && guessed "${source%:*}" "$format" "${source#*:}"
    done
done

# A text valid UTF-8 for its first 200 KB and not after: as a file, code page 437 throughout,
# since the file is judged on all its bytes; as a pipe, UTF-8 from its first block, the
# invalid bytes told as --from=utf-8 tells them, and that the guess was made from the start.
valid_only_at_the_start() {
    fresh
    python3 -c '
import sys
line = "Caf\u00e9 \u2500\u2500 \u201cnews\u201d of the week, line %06d\n"
with open(sys.argv[1], "wb") as f:
    written, n = 0, 0
    while written < 200 * 1024:
        text = (line % n).encode()
        f.write(text)
        written += len(text)
        n += 1
    f.write(b"caf\x82 in code page 437\n")
' "$E2E_DIR/late.txt"
    run "late: as a file" 0 late.txt file.ans
    run "late: forced" 0 --from=cp437 late.txt cp437.ans
    expect_file "late: as a file" "$E2E_DIR/file.ans" "$E2E_DIR/cp437.ans"
    expect_eq "late: as a file: standard error" "" "$(cat "$E2E_DIR/errors")"
    (cd "$E2E_DIR" && cat late.txt | timeout 20 "$VANTREL" - pipe.ans 2> errors)
    expect_eq "late: as a pipe: status" 0 "$?"
    (cd "$E2E_DIR" && "$VANTREL" --from=utf-8 --to=utf-8 late.txt utf8.ans 2> forced-errors)
    expect_file "late: as a pipe" "$E2E_DIR/pipe.ans" "$E2E_DIR/utf8.ans"
    local line
    line=$(($(wc -l < "$E2E_DIR/late.txt")))
    expect_eq "late: as a pipe: standard error" "vantrel: -: line $line, column 4: byte 82h is not valid UTF-8, written as U+FFFD
vantrel: -: 1 character replaced by U+FFFD
vantrel: -: the encoding was guessed as UTF-8 from the start of the stream; --from=cp437 keeps the bytes" \
        "$(cat "$E2E_DIR/errors")"
}

# Where the guess writes a named ANSI file in UTF-8, a standard error that is a terminal is
# told once that BBS packages and viewers read code page 437; not when standard error is a
# file, nor for code page 437, standard output or --to=utf-8.
utf8_target_told_on_a_terminal() {
    local arguments expected
    for arguments in "utf8.txt bom.txt -t out:yes" "utf8.txt:yes" "art.txt:no" "utf8.txt -:no" \
        "--to=utf-8 utf8.txt:no" "--format=pipe utf8.txt:no"; do
        expected=${arguments#*:}
        arguments=${arguments%:*}
        e2e_start "mkdir out; $(declare -f sources); E2E_DIR=.; sources" \
            "sh -c '\"\$0\" $arguments > /dev/null; echo ended'"
        wait_for ended || return
        local told
        # Lines that the pane wrapped joined again.
        told=$(tm capture-pane -p -J -t 0 | grep -c 'BBS packages and ANSI viewers read code page 437')
        if [ "$expected" = yes ]; then
            expect_eq "$arguments: told once" 1 "$told"
            tm capture-pane -p -J -t 0 | grep -q "^vantrel: \(out/\)\?utf8.ans: written in UTF-8; BBS packages and ANSI viewers read code page 437, which --to=cp437 writes *$" ||
                e2e_fail "$arguments: not the line: $(screen_text)"
        else
            expect_eq "$arguments: not told" 0 "$told"
        fi
    done
    fresh
    sources
    (cd "$E2E_DIR" && "$VANTREL" utf8.txt 2> errors)
    expect_eq "standard error a file" "" "$(cat "$E2E_DIR/errors")"
}

# The dialogue takes the bytes as they are, and tells on a standard error that is not its screen
# that a source looks like UTF-8; not for code page 437, nor when --from is given.
dialogue_tells_of_utf8() {
    fresh
    sources
    local source expected
    for source in utf8 art; do
        (cd "$E2E_DIR" && printf '%s.txt\nout.ans\n' "$source" | timeout 20 "$VANTREL" > log 2> errors)
        expected=""
        [ $source = utf8 ] && expected="vantrel: utf8.txt: looks like UTF-8 and was written byte for byte; --from=utf-8 converts it"
        expect_eq "dialogue, $source" "$expected" "$(grep -v 'Unix line ends' "$E2E_DIR/errors")"
        cmp -s "$E2E_DIR/out.ans" <(cd "$E2E_DIR" && "$VANTREL" --line-ends=dos --from=cp437 $source.txt - 2> /dev/null) ||
            e2e_fail "dialogue, $source: not the bytes as they are"
    done
    (cd "$E2E_DIR" && printf 'utf8.txt\nout.ans\n' | timeout 20 "$VANTREL" --from=cp437 > log 2> errors)
    expect_eq "dialogue, --from=cp437" "" "$(grep -v 'Unix line ends' "$E2E_DIR/errors")"
    run "dialogue, --from=auto" 2 --from=auto
    expect_eq "dialogue, --from=auto: standard error" "vantrel: --from=auto needs a SOURCE; the dialogue takes 'cp437' or 'utf-8'
Try 'vantrel --help' for more information." "$(cat "$E2E_DIR/errors")"
}

e2e_cases valid_only_at_the_start utf8_target_told_on_a_terminal dialogue_tells_of_utf8
e2e_finish
