#!/usr/bin/env bash
# Files made for a BBS, a browser or a full screen, read back as their readers read them: lines
# broken as fold breaks them, each BBS package's colour codes decoded, the HTML page parsed and
# drawn by headless Chromium, a screen filled by cat in an 80x25 terminal; and the dialogue
# taking the same options.
source "$(dirname "$0")/lib.sh"
VANTREL=$1
source "$2"
READ="python3 $(dirname "$0")/bbs_files.py"
export LC_ALL=C.UTF-8

# Every line is broken where fold -s breaks it, each piece a row in its source line's colour.
wrap_as_fold_does() {
    fresh
    local long=Supercalifragilisticexpialidocious-and-then-some-more-letters-without-any-blank
    {
        printf '%s\n' "A short line"
        printf '%s\n' "$long$long$long$long"
        printf '%s\n' "Words of a sentence that runs on well past the edge of a BBS screen, as the text of a bulletin does"
        printf 'Tabs\tin\tthe\tmiddle\tof\ta\tline\tcount\tto\tthe\tnext\tstop\tof\teight\tcolumns\tok\n'
        printf '\t\t\t\t\t\t\t\t\t\t\t\tTwelve tabs and then a word or two more\n'
        printf '%*s\n' 120 ''
        printf '%s\n' ""
    } > "$E2E_DIR/base.txt"
    local columns i
    for columns in 20 40 79 255; do
        # Lines of exactly COLUMNS and COLUMNS + 1 characters, with and without a blank.
        {
            cat "$E2E_DIR/base.txt"
            printf '%*s\n' "$columns" '' | tr ' ' x
            printf '%*s\n' $((columns + 1)) '' | tr ' ' y
            printf 'z %*s\n' $((columns - 1)) '' | tr ' ' z | sed 's/^zz/z /'
        } > "$E2E_DIR/in.txt"
        run "wrap $columns" 0 --wrap="$columns" in.txt
        local expected="" lines
        lines=$(wc -l < "$E2E_DIR/in.txt")
        pc_colours "$lines"
        i=0
        while IFS= read -r line; do
            while IFS= read -r piece; do
                expected+="${PC[i]}	${piece//	/\\x09}"$'\n'
            done < <(printf '%s\n' "$line" | fold -s -w "$columns")
            i=$((i + 1))
        done < "$E2E_DIR/in.txt"
        expected+="7	"
        expect_eq "wrap $columns: rows" "$expected" "$($READ rows ansi "$E2E_DIR/in.ans")"
    done
    # A line that fits is one record, as without --wrap.
    run "wrap, short lines" 0 --wrap=79 base.txt fits.ans
    run "no wrap" 0 base.txt plain.ans
    expect_eq "wrap: what fits" "$(head -c 100 "$E2E_DIR/plain.ans" | od -c)" \
        "$(head -c 100 "$E2E_DIR/fits.ans" | od -c)"
}

# A text that a package would take for its codes: a pipe code, an @X code and a Ctrl-A byte,
# and a bar or at sign that starts none.
CODES_TEXT=(
    "Press |07 for help, |CL clears"
    "Colour @X1F ends here, @x0a too"
    $'A Ctrl-A \x01N byte and \x01 one more'
    "| bars | and @ signs @XZ9 | stay"
    ""
    "The last line"
)

# Each BBS format shows what the ANSI file shows: the same rows, text and colours, read by a
# decoder of the package's codes; a code-like text the package has no literal form for keeps
# its look with a glyph like its first character, and is told.
formats_read_back() {
    fresh
    source_file codes.txt "${CODES_TEXT[@]}"
    run "codes, ansi" 0 codes.txt codes.ans
    local ansi
    ansi=$($READ rows ansi "$E2E_DIR/codes.ans")
    # read_back FORMAT EXTENSION REPLACED TOLD: the format's rows are the ANSI file's after the
    # sed command REPLACED, and TOLD is what standard error says.
    read_back() {
        run "codes, $1" 0 --format="$1" codes.txt
        [ -e "$E2E_DIR/codes$2" ] || e2e_fail "$1: no codes$2"
        expect_eq "$1: rows" "$(sed -E "$3" <<< "$ansi")" "$($READ rows "$1" "$E2E_DIR/codes$2")"
        expect_eq "$1: told" "$4" "$(cat "$E2E_DIR/errors")"
    }
    read_back pipe .asc 's/\|(07|CL)/\\xb3\1/g' "vantrel: codes.txt: line 1, column 7: '|07' would be read as a code, written as '│07'
vantrel: codes.txt: 2 texts that would be read as codes written another way"
    read_back ctrl-a .msg '' ""
    read_back pcboard .pcb 's/@(X1F|x0a|XZ9)/\\xa6\1/g' "vantrel: codes.txt: line 2, column 8: '@X1F' would be read as a code, written as 'ªX1F'
vantrel: codes.txt: 3 texts that would be read as codes written another way"
    # ansilove, which reads PCBoard's codes in a .pcb file, draws it as it draws the ANSI file.
    printf '| bars | and signs | stay\r\nThe last line\r\nBox \xb3\xc4\xb3 drawn\r\n' \
        > "$E2E_DIR/plain.txt"
    run "pcboard drawn, ansi" 0 plain.txt
    run "pcboard drawn" 0 --format=pcboard plain.txt
    ansilove -o "$E2E_DIR/ansi.png" "$E2E_DIR/plain.ans" > /dev/null &&
        ansilove -o "$E2E_DIR/pcboard.png" "$E2E_DIR/plain.pcb" > /dev/null ||
        e2e_fail "pcboard: ansilove failed"
    expect_eq "pcboard: drawn as the ANSI file" \
        "$(python3 "$(dirname "$0")/png_strokes.py" "$E2E_DIR/ansi.png" 8 16)" \
        "$(python3 "$(dirname "$0")/png_strokes.py" "$E2E_DIR/pcboard.png" 8 16)"
    # The rows above are the file's: the decoders find the colours where the ANSI file has them.
    pc_colours 6
    expect_eq "ansi: colours" "${PC[*]:0:6} 7" "$(cut -f 1 <<< "$ansi" | paste -sd ' ')"
}

# Every colour of the series in every format, as its reader decodes it: thirty lines hold all
# seven, bright red and bright cyan among them.
every_colour_in_every_format() {
    fresh
    local lines=() i format extension
    for ((i = 1; i <= 30; i++)); do lines+=("Line $i"); done
    source_file colours.txt "${lines[@]}"
    pc_colours 30
    expect_eq "colours: the series' seven in thirty lines" 7 \
        "$(printf '%s\n' "${PC[@]}" | sort -u | wc -l)"
    for format in ansi:.ans pipe:.asc ctrl-a:.msg pcboard:.pcb; do
        extension=${format#*:}
        format=${format%:*}
        run "colours, $format" 0 --format="$format" colours.txt
        expect_eq "$format: colours" "${PC[*]} 7" \
            "$($READ rows "$format" "$E2E_DIR/colours$extension" | cut -f 1 | paste -sd ' ')"
    done
    local -A vga=([15]=#FFFFFF [12]=#FF5555 [10]=#55FF55 [14]=#FFFF55 [9]=#5555FF [13]=#FF55FF
                  [11]=#55FFFF)
    local expected=()
    for i in "${PC[@]}"; do expected+=("${vga[$i]}"); done
    run "colours, html" 0 --format=html colours.txt
    expect_eq "html: colours" "${expected[*]}" \
        "$($READ page "$E2E_DIR/colours.html" | sed 1d | cut -f 1 | grep . | paste -sd ' ')"
}

# With a SAUCE record: its FileSize is the size before the 1Ah and its line count the rows,
# the pieces of broken lines included.
sauce_of_bbs_formats() {
    fresh
    source_file in.txt "A line of words that is longer than twenty columns" "short"
    local format extension size
    for format in ansi pipe ctrl-a pcboard; do
        SOURCE_DATE_EPOCH=1798070399 run "sauce $format" 0 --format="$format" --wrap=20 \
            --no-final-newline --sauce in.txt out
        size=$(($(stat -c %s "$E2E_DIR/out") - 129))
        expect_eq "sauce $format: FileSize" "$(printf '%08x' "$size" | sed 's/\(..\)\(..\)\(..\)\(..\)/\4\3\2\1/')" \
            "$(tail -c 129 "$E2E_DIR/out" | od -An -tx1 -j 91 -N 4 | tr -d ' \n')"
        expect_eq "sauce $format: lines" "0400" \
            "$(tail -c 129 "$E2E_DIR/out" | od -An -tx1 -j 99 -N 2 | tr -d ' \n')"
        expect_eq "sauce $format: end of file" "1a" "$(tail -c 129 "$E2E_DIR/out" | head -c 1 | od -An -tx1 | tr -d ' ')"
    done
}

# The page, parsed: its title, and each row's text and colour as the ANSI file has them, the
# code page 437 glyphs in Unicode, tabs expanded, < > & shown as they are.
# shellcheck disable=SC2016
page_parsed() {
    fresh
    printf 'Caf\x82 <b>&amp;</b>\r\nTab\there\r\n\xc9\xcd\xbb \xb0\xb1\xb2 \x01\r\n\r\n' > "$E2E_DIR/menu.txt"
    run "page" 0 --format=html --title='Main menu' menu.txt
    expect_eq "page: rows" "Main menu
#5555FF	Café <b>&amp;</b>
#FFFF55	Tab     here
#5555FF	╔═╗ ░▒▓ ☺
#55FF55	
	" "$($READ page "$E2E_DIR/menu.html")"
    head -c 200 "$E2E_DIR/menu.html" | grep -q '<meta charset="utf-8">' ||
        e2e_fail "page: no charset"
    grep -qi '<script\|src=\|href=' "$E2E_DIR/menu.html" && e2e_fail "page: not standalone"
    # No title: the source's name; and no SAUCE record ever.
    run "page title" 0 --format=html menu.txt
    expect_eq "page: title" "menu" "$($READ page "$E2E_DIR/menu.html" | head -1)"
    tr -d -c '\032' < "$E2E_DIR/menu.html" | grep -q . && e2e_fail "page: a SAUCE record"
    run "page with SAUCE" 2 --format=html --sauce menu.txt
    expect_eq "page with SAUCE: told" "vantrel: --format=html takes no SAUCE record (--title names the page)
Try 'vantrel --help' for more information." "$(cat "$E2E_DIR/errors")"
    run "page with an author" 2 --author=Ann --format=html menu.txt
}

# screenshot PAGE IMAGE [SCALE]: headless Chromium's picture of the page, in a window of
# 640x900 at the device scale SCALE (default 1).
screenshot() {
    local sandbox=()
    [ "$(id -u)" = 0 ] && sandbox=(--no-sandbox)
    rm -rf "$E2E_DIR/profile"
    timeout 60 chromium --headless --disable-gpu --disable-quic --no-first-run \
        --disable-background-networking --disable-component-update --disable-sync \
        "${sandbox[@]}" --user-data-dir="$E2E_DIR/profile" --window-size=640,900 \
        --force-device-scale-factor="${3:-1}" --screenshot="$E2E_DIR/$2" "file://$E2E_DIR/$1" \
        > /dev/null 2>&1
    [ -s "$E2E_DIR/$2" ] || e2e_fail "chromium wrote no screenshot of $1"
}

# Headless Chromium draws the page: from the top, a band of each line's colour, in the lines'
# order, on black.
page_in_a_browser() {
    fresh
    local lines=() i
    for i in 1 2 3 4 5 6 7 8; do lines+=("$(printf '\xdb%.0s' {1..30})"); done
    source_file blocks.txt "${lines[@]}"
    run "blocks" 0 --format=html blocks.txt
    screenshot blocks.html blocks.png || return
    local -A vga=([15]=FFFFFF [12]=FF5555 [10]=55FF55 [14]=FFFF55 [9]=5555FF [13]=FF55FF [11]=55FFFF)
    local expected=""
    pc_colours 8
    for i in "${PC[@]}"; do expected+="#${vga[$i]}"$'\n'; done
    expect_eq "browser: bands" "${expected%$'\n'}" "$($READ bands "$E2E_DIR/blocks.png")"
}

# The page's rows touch: the double and single bars of 30 rows are drawn as unbroken strokes,
# at the device scales of common screens, in Liberation Mono (the monospace font of many
# systems, whose line box is taller than its bars unless the page sets the line height).
page_rows_touch() {
    fresh
    cat > "$E2E_DIR/fonts.conf" <<'FONTS'
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>
  <match target="pattern">
    <test name="family"><string>monospace</string></test>
    <edit name="family" mode="prepend" binding="strong"><string>Liberation Mono</string></edit>
  </match>
</fontconfig>
FONTS
    FONTCONFIG_FILE="$E2E_DIR/fonts.conf" fc-match monospace | grep -q "Liberation Mono" || {
        e2e_fail "no Liberation Mono (fonts-liberation2)"
        return
    }
    local lines=() i
    for i in $(seq 1 30); do lines+=("$(printf '\xba \xb3  \xba')"); done
    source_file frame.txt "${lines[@]}"
    run "frame" 0 --format=html frame.txt
    local scale
    for scale in 1 1.25 1.5 2; do
        FONTCONFIG_FILE="$E2E_DIR/fonts.conf" screenshot frame.html "frame-$scale.png" "$scale" ||
            return
        expect_eq "frame at $scale: gaps" 0 "$($READ gaps "$E2E_DIR/frame-$scale.png")"
    done
}

# 24 lines fill an 80x25 screen shown with cat: without the final line end, the first line is
# still on the top row and the cursor stays on the last; with it, the first line scrolls away.
screen_filled_without_scrolling() {
    fresh
    local lines=() i
    for i in $(seq 1 24); do lines+=("Line $i"); done
    source_file in.txt "${lines[@]}"
    run "no final newline" 0 --no-final-newline in.txt full.ans
    run "final newline" 0 in.txt scrolled.ans
    expect_eq "no final newline: end" "$(printf '\033[0;1m\033[0m' | od -An -c)" \
        "$(tail -c 10 "$E2E_DIR/full.ans" | od -An -c)"
    local file top
    for file in full scrolled; do
        # A server of its own for each, as e2e_start has.
        tm kill-server 2>/dev/null
        E2E_SERVER="$E2E_SERVER_BASE-$file"
        tm -f /dev/null new-session -d -x 80 -y 25 -c "$E2E_DIR" "cat $file.ans; exec sleep 600"
        tm set-option -g status off
        wait_for "Line 24" || return
        top=$(screen_text | head -1)
        if [ $file = full ]; then
            expect_eq "$file: top row" "Line 1" "$top"
            expect_eq "$file: row 24" "Line 24" "$(screen_text | sed -n 24p)"
            expect_eq "$file: cursor" "0,24" "$(cursor)"
        else
            expect_eq "$file: top row" "Line 2" "$top"
        fi
    done
    tm kill-server
}

# The dialogue takes the same options and writes the same file as the command line with the
# dialogue's line rule.
dialogue_with_the_options() {
    fresh
    source_file in.txt "${CODES_TEXT[@]}" "Words of a sentence that runs on well past the edge of a BBS screen"
    local options target
    while IFS='|' read -r options target; do
        # shellcheck disable=SC2086
        (cd "$E2E_DIR" && printf 'in.txt\n%s\n' "$target" | timeout 20 "$VANTREL" $options \
            > log 2> /dev/null)
        expect_eq "dialogue $options: status" 0 "$?"
        grep -q "^Done writing ANSI file - $target\$" "$E2E_DIR/log" ||
            e2e_fail "dialogue $options: no closing message"
        # shellcheck disable=SC2086
        run "command line $options" 0 --line-ends=dos $options in.txt "expected-$target"
        expect_file "dialogue $options: file" "$E2E_DIR/$target" "$E2E_DIR/expected-$target"
    done <<CASES
--wrap=79 --format=pipe|out.asc
--format=ctrl-a --wrap=20|out.msg
--format=pcboard --no-final-newline|out.pcb
--format=html --title=Menu|out.html
--bbs=mystic|out.asc
--bbs=synchronet --keep-codes --clear --page=3|out.msg
--bbs=pcboard --page=2|NEWS
--format=avatar --clear|out.avt
--format=wildcat --wrap=20 --page=4|out.bbs
CASES
}

# In a terminal the dialogue with these options shows what it shows without them, one dot a
# source line however many pieces the line is broken into, and writes the command line's file.
dialogue_on_a_terminal() {
    e2e_start "" "sh -c 'exec \"\$0\" --wrap=20 --format=pipe'"
    source_file in.txt "first line" "a second line that is broken into three pieces" "third"
    dialogue in.txt out.asc
    expect_eq "terminal: status" 0 "$(wait_exit)"
    expect_screen "terminal" <<SCREEN
$SUPPORT_LINE
Name of file to transfer to ANSI>in.txt
Name of file to be created (ANSI)>out.asc
Writing out.asc....
Done writing ANSI file - out.asc
SCREEN
    run "terminal: command line" 0 --line-ends=dos --wrap=20 --format=pipe in.txt expected.asc
    expect_file "terminal: file" "$E2E_DIR/out.asc" "$E2E_DIR/expected.asc"
    # Five rows of text and the trailer's.
    expect_eq "terminal: rows" 6 "$($READ rows pipe "$E2E_DIR/out.asc" | grep -c .)"
    tm kill-server
}

usage_errors() {
    fresh
    printf 'x\n' > "$E2E_DIR/in.txt"
    local args message
    while IFS='|' read -r args message; do
        # shellcheck disable=SC2086
        run "usage $args" 2 $args in.txt
        expect_eq "usage $args: told" "vantrel: $message
Try 'vantrel --help' for more information." "$(cat "$E2E_DIR/errors")"
    done <<CASES
--wrap=19|invalid argument '19' for '--wrap' (valid: 20 to 255)
--wrap=256|invalid argument '256' for '--wrap' (valid: 20 to 255)
--wrap=0079x|invalid argument '0079x' for '--wrap' (valid: 20 to 255)
--wrap=|invalid argument '' for '--wrap' (valid: 20 to 255)
--format=rtf|invalid argument 'rtf' for '--format' (valid: 'ansi', 'pipe', 'ctrl-a', 'pcboard', 'wildcat', 'avatar', 'html')
--format=html --group=G|--format=html takes no SAUCE record (--title names the page)
CASES
    ls "$E2E_DIR" | grep -qv '^in.txt$\|^out$\|^errors$' && e2e_fail "usage: a target was written"
}

e2e_cases wrap_as_fold_does formats_read_back every_colour_in_every_format sauce_of_bbs_formats \
    page_parsed page_in_a_browser page_rows_touch screen_filled_without_scrolling \
    dialogue_with_the_options \
    dialogue_on_a_terminal usage_errors
e2e_finish
