#!/usr/bin/env bash
# Files made with --bbs for each package, read back as the package reads its display files: the
# file it shows under the name it looks for, its codes in the text shown as text (or acting,
# with --keep-codes), the clear-screen code first and the pause code after every page, the
# SAUCE record byte by byte, and the page's rows touching in headless Chromium.
source "$(dirname "$0")/lib.sh"
VANTREL=$1
source "$2"
READ="python3 $(dirname "$0")/bbs_files.py"
export LC_ALL=C.UTF-8

# What every package meets in a bulletin besides its own codes, and a line that --wrap=79 breaks.
COMMON=$'Ctrl-A \x01N ESC \x1b[2J mail sales@Xerox.example'
LONG="Words of a sentence that runs on well past the edge of a BBS screen, as the text of a bulletin does"

# PACKAGE~TARGET~READER~OWN~SHOWN~SHOWN_COMMON~KEPT: --bbs=PACKAGE writes TARGET from news.txt;
# READER reads it as the package does. OWN holds the package's colour, clear and pause codes
# and a macro (\xNN a byte); SHOWN and SHOWN_COMMON are what the caller sees of OWN and of
# COMMON (bytes outside printable ASCII as \xNN), every code shown as text; KEPT is a code that
# acts with --keep-codes. Where each rule comes from is said in doc/bbs.md.
BOARDS=$(
    cat <<'TABLE'
mystic~news.asc~mystic~|07|CL|PA |UH |[X05 $D40-~\xb307\xb3CL\xb3PA \xb3UH \xb3[X05 \x9bD40-~Ctrl-A \x01N ESC \xae[2J mail sales@Xerox.example~<CL>
enigma~news.asc~enigma~|07|CL |UN %UN %CL|24~\xb307\xb3CL \xb3UN \xf6UN \xf6CL\xb324~Ctrl-A \x01N ESC \xae[2J mail sales@Xerox.example~<%CL>
renegade~NEWS.ASC~renegade~|07 %CL %PA %UN~\xb307 \xf6CL \xf6PA \xf6UN~Ctrl-A \x01N ESC \xae[2J mail sales@Xerox.example~<%PA>
maximus~news.bbs~maximus~|07|CL |UN || $D40- |pr \x0c~|07|CL |UN || \x9bD40- |pr \xfe~Ctrl-A \x01N ESC \xae[2J mail sales@Xerox.example~<UN>
synchronet~news.msg~synchronet~\x01L\x01P\x01Y @ALIAS@ @CLS@~\x01L\x01P\x01Y \xa6ALIAS@ \xa6CLS@~Ctrl-A \x01N ESC \xae[2J mail sales@Xerox.example~<^AL>
pcboard~NEWS~pcboard-package~@X1F@CLS@ @PAUSE@ @USER@ @X~\xa6X1F\xa6CLS@ \xa6PAUSE@ \xa6USER@ \xa6X~Ctrl-A \x01N ESC \xae[2J mail sales\xa6Xerox.example~<@USER@>
wildcat~NEWS.BBS~wildcat-package~@0F@@CLS@ @PAUSE@ @FIRST@~\xa60F@\xa6CLS@ \xa6PAUSE@ \xa6FIRST@~Ctrl-A \x01N ESC \xae[2J mail sales@Xerox.example~<@FIRST@>
avatar~news.avt~avatar-package~\x16\x01\x0f\x0c\x19x\x05~\xfe\x01\x0f\xfe\xfex\x05~Ctrl-A \x01N ESC \xae[2J mail sales@Xerox.example~<^L>
generic~news.ans~generic~~~Ctrl-A \x01N ESC \xae[2J mail sales@Xerox.example~<ESC[2J>
TABLE
)

# Each package's file: under the name it looks for, the lines broken at 79, in the colours of
# the ANSI file, with every code of the package in the text shown as text and told; with
# --keep-codes the codes act and nothing is told.
board_case() {
    local package=$1 target reader own shown shown_common kept
    IFS='~' read -r _ target reader own shown shown_common kept < <(grep "^$package~" <<< "$BOARDS")
    fresh
    { printf '%b' "$own"; printf '\r\n%s\r\n%s\r\n' "$COMMON" "$LONG"; } > "$E2E_DIR/news.txt"
    run "$package" 0 --bbs="$package" news.txt
    expect_eq "$package: files" "$(printf '%s\n' errors news.txt out "$target" | sort)" \
        "$(ls "$E2E_DIR" | sort)"
    pc_colours 3
    local expected
    expected="${PC[0]}	$shown"$'\n'"${PC[1]}	$shown_common"$'\n'
    while IFS= read -r piece; do expected+="${PC[2]}	$piece"$'\n'; done < <(
        printf '%s\n' "$LONG" | fold -s -w 79)
    expected+="7	"
    expect_eq "$package: rows" "$expected" "$($READ rows "$reader" "$E2E_DIR/$target")"
    grep -q "texts that would be read as codes written another way" "$E2E_DIR/errors" ||
        [ "$package" = generic ] || e2e_fail "$package: not told: $(cat "$E2E_DIR/errors")"
    if [ "$package" = pcboard ]; then
        # ansilove, which the sysop views a .pcb with, draws it.
        cp "$E2E_DIR/NEWS" "$E2E_DIR/news.pcb"
        ansilove -o "$E2E_DIR/news.png" "$E2E_DIR/news.pcb" > "$E2E_DIR/drawn" 2>&1 ||
            e2e_fail "pcboard: ansilove failed: $(cat "$E2E_DIR/drawn")"
        grep -qi "format error" "$E2E_DIR/drawn" && e2e_fail "pcboard: $(cat "$E2E_DIR/drawn")"
        [ -s "$E2E_DIR/news.png" ] || e2e_fail "pcboard: ansilove drew nothing"
    fi
    run "$package, codes kept" 0 --bbs="$package" --keep-codes news.txt
    expect_eq "$package, codes kept: told" "" "$(cat "$E2E_DIR/errors")"
    local rows
    rows=$($READ rows "$reader" "$E2E_DIR/$target")
    [[ $rows == *"$kept"* ]] || e2e_fail "$package, codes kept: no $kept in: $rows"
}

for package in $(cut -d'~' -f1 <<< "$BOARDS"); do
    e2e_case "board $package" && board_case "$package"
done

# An option given beside --bbs holds: the width, and the format with the package's guard.
options_beside_a_board() {
    fresh
    source_file news.txt "$LONG" "mail sales@Xerox.example"
    run "mystic at 76" 0 --bbs=mystic --wrap=76 news.txt
    pc_colours 2
    local expected="" piece
    while IFS= read -r piece; do expected+="${PC[0]}	$piece"$'\n'; done < <(
        printf '%s\n' "$LONG" | fold -s -w 76)
    expected+="${PC[1]}	mail sales@Xerox.example"$'\n'"7	"
    expect_eq "mystic at 76: rows" "$expected" "$($READ rows mystic "$E2E_DIR/news.asc")"
    run "pcboard as ansi" 0 --bbs=pcboard --format=ansi news.txt
    [ -e "$E2E_DIR/NEWS.ANS" ] || e2e_fail "pcboard as ansi: no NEWS.ANS"
    expect_eq "pcboard as ansi: guarded" "${PC[1]}	mail sales\\xa6Xerox.example" \
        "$($READ rows ansi "$E2E_DIR/NEWS.ANS" | tail -n 2 | head -n 1)"
}

# OPTIONS|READER|CLEAR|PAUSE: a text of 54 lines, 6 of them broken in two by --wrap=79, is 60
# rows; CLEAR comes before the first and PAUSE before rows 25 and 49, that is after rows 24 and
# 48 of what is written, and nowhere else. An empty PAUSE: --page is refused.
SCREENS=$(
    cat <<'TABLE'
--format=pipe|pipe|<CL>|<PA>
--bbs=mystic|mystic|<CL>|<PA>
--bbs=renegade|renegade|<%CL>|<%PA>
--format=ctrl-a|ctrl-a|<^AL>|<^AP>
--bbs=synchronet|synchronet|<^AL>|<^AP>
--format=pcboard|pcboard-package|<@CLS@>|<@PAUSE@>
--format=wildcat|wildcat-package|<@CLS@>|<@PAUSE@>
--bbs=enigma|enigma|<ESC[2J><ESC[H>|
--format=ansi|ansi|<ESC[2J><ESC[H>|
--bbs=maximus|maximus|<CL>|
--format=avatar|avatar-package|<^L>|
--bbs=generic|generic|<ESC[2J><ESC[H>|
TABLE
)

screen_case() {
    local options=$1 reader clear pause
    IFS='|' read -r _ reader clear pause < <(grep -F -- "$options|" <<< "$SCREENS")
    fresh
    local i
    for i in $(seq 1 54); do
        case $i in
        3 | 10 | 20 | 30 | 40 | 50) printf 'Line %s: %s\r\n' "$i" "$LONG" ;;
        *) printf 'Line %s\r\n' "$i" ;;
        esac
    done > "$E2E_DIR/in.txt"
    if [ -z "$pause" ]; then
        run "$options --page" 2 "$options" --wrap=79 --page=24 in.txt out.txt
        grep -q "has no pause code" "$E2E_DIR/errors" || e2e_fail "$options --page: told"
        [ -e "$E2E_DIR/out.txt" ] && e2e_fail "$options --page: a file was written"
    fi
    local page=(--page=24)
    [ -n "$pause" ] || page=()
    run "$options" 0 "$options" --wrap=79 --clear "${page[@]}" in.txt out.txt
    local rows marked
    rows=$($READ rows "$reader" "$E2E_DIR/out.txt" | cut -f 2)
    expect_eq "$options: rows" 60 "$(grep -c . <<< "$rows")"
    marked=$(grep -n '<' <<< "$rows" | cut -c 1-40)
    local expected="1:$clear""Line 1"
    [ -z "$pause" ] || expected+=$'\n'"25:$pause""Line 22"$'\n'"49:$pause""Line 44"
    expect_eq "$options: codes" "$expected" "$(cut -d' ' -f 1-2 <<< "$marked")"
}

while IFS='|' read -r options _; do
    e2e_case "screen $options" && screen_case "$options"
done <<< "$SCREENS"

# Wildcat! and AVT/0 show what the ANSI file shows: the same rows, text and colours.
new_formats_read_back() {
    fresh
    source_file in.txt "A first line" "| bars | and # marks | stay" "" "Box $(printf '\xb3\xc4\xb3') drawn" \
        "The last line"
    run "ansi" 0 in.txt in.ans
    local ansi
    ansi=$($READ rows ansi "$E2E_DIR/in.ans")
    pc_colours 5
    expect_eq "ansi: colours" "${PC[*]:0:5} 7" "$(cut -f 1 <<< "$ansi" | paste -sd ' ')"
    run "wildcat" 0 --format=wildcat in.txt
    expect_eq "wildcat: rows" "$ansi" "$($READ rows wildcat "$E2E_DIR/in.bbs")"
    run "avatar" 0 --format=avatar in.txt
    expect_eq "avatar: rows" "$ansi" "$($READ rows avatar "$E2E_DIR/in.avt")"
    expect_eq "avatar: told" "" "$(cat "$E2E_DIR/errors")"
}

# record_bytes TITLE AUTHOR GROUP SIZE TYPE LINES FLAGS FONT: the 128 bytes of a record of the
# day SOURCE_DATE_EPOCH=1798070399 gives, as od shows them.
record_bytes() {
    {
        printf 'SAUCE00%-35s%-20s%-20s20261223' "$1" "$2" "$3"
        printf "$(printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($4 & 255)) $(($4 >> 8 & 255)) \
            $(($4 >> 16 & 255)) $(($4 >> 24)))"
        printf "\\x01\\x$(printf %02x "$5")\\x50\\x00\\x$(printf %02x "$6")\\x00"
        printf '\x00\x00\x00\x00\x00'
        printf "\\x$(printf %02x "$7")"
        printf '%s' "$8"
        head -c $((22 - ${#8})) /dev/zero
    } | od -An -tx1
}

# The record byte by byte: PCBoard's with no TFlags or font whatever the hints; a text with a
# line of 200 columns counts the 3 rows a viewer draws it in, with --wrap or without.
sauce_records() {
    fresh
    source_file news.txt "$(printf 'x%.0s' {1..200})" "short"
    local options size
    while IFS='|' read -r options type flags font; do
        # shellcheck disable=SC2086
        SOURCE_DATE_EPOCH=1798070399 run "sauce $options" 0 $options --title=News \
            --author=Sysop --group=Board --letter-spacing=9 --aspect=stretch news.txt out
        size=$(($(stat -c %s "$E2E_DIR/out") - 129))
        expect_eq "sauce $options: record" \
            "$(record_bytes News Sysop Board "$size" "$type" 4 "$flags" "$font")" \
            "$(tail -c 128 "$E2E_DIR/out" | od -An -tx1)"
    done <<'CASES'
--format=pcboard|4|0|
--format=pcboard --wrap=79|4|0|
--format=avatar|5|0|
--format=pipe|1|12|IBM VGA
--wrap=79|1|12|IBM VGA
--wrap=255|1|12|IBM VGA
CASES
}

e2e_cases options_beside_a_board new_formats_read_back sauce_records
e2e_finish
