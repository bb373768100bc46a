#!/usr/bin/env bash
# The README keeps its word: each recipe runs as it stands, in a folder of its own holding the
# files that the recipes name, with the built program as `vantrel`; and the prerequisites that
# doc/development.md lists are exactly the packages that CI installs.
# A recipe is a `### ` heading of the README's Recipes section with its sh blocks. It must end
# with status 0 and with no message from vantrel, and each file that a comment says it
# `writes NAME[ and NAME]...` (up to a colon or a comma; NAME may be a pattern) must be there,
# not empty.
# Usage: readme_test.sh VANTREL SOURCE_DIR
source "$(dirname "$0")/../e2e/lib.sh"
VANTREL=$1
ROOT=$2

# recipes: each recipe as its heading, a line end and its commands, ended by an RS byte.
recipes() {
    awk '/^## / {on = ($0 == "## Recipes")} !on {next}
         /^### / {if (name != "") printf "%s\n%s\036", name, body; name = substr($0, 5); body = ""}
         /^```sh$/ {code = 1; next}
         /^```$/ {code = 0; next}
         code {body = body $0 "\n"}
         END {if (name != "") printf "%s\n%s\036", name, body}' "$ROOT/README.md"
}

# recipe NAME COMMANDS: runs COMMANDS in a folder of fixtures.
recipe() {
    local name=$1 commands=$2
    [ -n "$commands" ] || { e2e_fail "$name: no commands"; return; }
    fixtures
    (cd "$E2E_DIR/work" && PATH="$E2E_DIR/bin:$PATH" bash -e -c "$commands") \
        < /dev/null > "$E2E_DIR/out" 2> "$E2E_DIR/err"
    expect_eq "$name: status" 0 "$?"
    grep '^vantrel:' "$E2E_DIR/err" > /dev/null &&
        e2e_fail "$name: vantrel said: $(grep '^vantrel:' "$E2E_DIR/err")"
    local written pattern files file
    while read -r written; do
        for pattern in ${written// and / }; do
            mapfile -t files < <(cd "$E2E_DIR/work" && compgen -G "$pattern")
            ((${#files[@]})) || e2e_fail "$name: $pattern was not written"
            for file in "${files[@]}"; do
                [ -s "$E2E_DIR/work/$file" ] || e2e_fail "$name: $file is empty"
            done
        done
    done < <(grep -o '# writes [^:,]*' <<< "$commands" | sed 's/^# writes //')
}

# The files the recipes name: a plain text with a comment line and LF line ends, a UTF-8
# bulletin with box drawing and accents and a line longer than a screen, a logon screen of 24
# lines and a folder of bulletins.
fixtures() {
    fresh
    mkdir -p "$E2E_DIR/bin" "$E2E_DIR/work/bulletins"
    ln -s "$VANTREL" "$E2E_DIR/bin/vantrel"
    cd "$E2E_DIR/work" || return
    printf '# not for the board\nMeeting on Friday.\nBring the disks.\n' > notes.txt
    {
        printf '┌──────────────────┐\n│ News of the week │\n└──────────────────┘\n'
        printf 'The café reopens on Monday; its menu is on the board.\n'
        printf 'A line longer than the screen is wide, %s\n' "$(printf 'word %.0s' {1..20})"
    } > news.txt
    seq -f 'Welcome, caller %g' 1 24 > logon.txt
    printf 'First bulletin\n' > bulletins/one.txt
    printf 'Second bulletin\n' > bulletins/two.txt
    cd "$E2E_DIR" || return
}

while IFS= read -r -d $'\036' record; do
    e2e_case "recipe: ${record%%$'\n'*}" && recipe "${record%%$'\n'*}" "${record#*$'\n'}"
done < <(recipes)

# The package names after an apt-get line's options, up to the end of the command.
packages() {
    awk '/apt-get install/ {on = 1} on {print} on && !/\\$/ {exit}' "$1" | tr -d '\\' |
        tr -s ' \n' '\n' | sed '1,/^--no-install-recommends$/d' | grep -v '^$' | sort
}
prerequisites() {
    local listed ci
    listed=$(packages <(sed -n '/^## Prerequisites/,/^## /p' "$ROOT/doc/development.md"))
    ci=$(packages "$ROOT/.ci/run")
    [ -n "$ci" ] || { e2e_fail "no apt-get line in .ci/run"; return; }
    [ "$listed" = "$ci" ] ||
        e2e_fail "doc/development.md's prerequisites differ from .ci/run's packages:" \
            "$(diff <(echo "$listed") <(echo "$ci"))"
}
e2e_cases prerequisites
e2e_finish
