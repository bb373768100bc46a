#!/usr/bin/env bash
# The installed tree as a user meets it: `cmake --install --prefix ~/.local` into a home of its
# own, then the program, its sample, its manual page found by man, and its bash completion
# loaded on demand by bash-completion in an interactive bash in tmux, with lines typed, Tab
# pressed, and what bash then shows or completes.
# Usage: install_test.sh BUILD_DIR
source "$(dirname "$0")/../e2e/lib.sh"
BUILD=$1
VANTREL=$BUILD/vantrel

# Without a client a case cannot be run: it is skipped (status 77), naming the Debian package
# that brings it, as doc/development.md's prerequisites list it.
BASH_COMPLETION=/usr/share/bash-completion/bash_completion
needs() {  # needs PACKAGE TEST: TEST (a shell test) holds where PACKAGE is installed
    eval "$2" && return
    e2e_skip "needs the Debian package $1, which is not installed"
    return 1
}

home="$E2E_DIR/home"
local_dir="$home/.local"
user_path="$local_dir/bin:/usr/bin:/bin"
installed() {
    [ -x "$local_dir/bin/vantrel" ] && return
    cmake --install "$BUILD" --prefix "$local_dir" > /dev/null || { e2e_fail "install"; return 1; }
}

installed_tree() {
    installed || return
    "$local_dir/bin/vantrel" "$local_dir/share/doc/vantrel/examples/sample.txt" "$E2E_DIR/sample.ans"
    "$VANTREL" "$(dirname "$0")/../../examples/sample.txt" "$E2E_DIR/built-sample.ans"
    expect_file "the installed program and sample" "$E2E_DIR/sample.ans" "$E2E_DIR/built-sample.ans"
    for doc in copyright changelog.gz README.md.gz; do
        [ -s "$local_dir/share/doc/vantrel/$doc" ] || e2e_fail "no $doc in share/doc/vantrel"
    done
    # The package's copyright grants what LICENSE grants, to the same holder, word for word.
    local license copyright
    license="$(dirname "$0")/../../LICENSE"
    copyright="$local_dir/share/doc/vantrel/copyright"
    expect_eq "the copyright's holder" "$(sed -n 's/^Copyright (c) //p' "$license")" \
        "$(sed -n 's/^Copyright: //p' "$copyright")"
    expect_file "the copyright's licence" <(sed -n '/^License:/,$ { /^License:/d; s/^ //; s/^\.$//; p; }' "$copyright") \
        <(sed -n '/^Permission/,$p' "$license")
    zcat "$local_dir/share/doc/vantrel/changelog.gz" | head -n 1 | grep -q '^vantrel (' ||
        e2e_fail "the changelog does not begin with an entry"
}

manual_found() {
    needs man-db 'command -v man > /dev/null' && installed || return
    # man finds the pages of ~/.local/share/man through ~/.local/bin on the PATH.
    expect_eq "man -w" "$local_dir/share/man/man1/vantrel.1.gz" \
        "$(env -i HOME="$home" PATH="$user_path" man -w vantrel 2>&1)"
}

# completion_shell: the installed program and an interactive bash, started once, in a folder
# holding two texts and a folder. Every ambiguous Tab lists its matches at once, below the line.
completion_shell() {
    [ -d "$E2E_DIR/work" ] && return
    needs bash-completion '[ -r "$BASH_COMPLETION" ]' && needs tmux 'command -v tmux > /dev/null' &&
        installed || return
    mkdir -p "$E2E_DIR/work/out"
    : > "$E2E_DIR/work/notes.txt"
    : > "$E2E_DIR/work/news.txt"
    cat > "$E2E_DIR/bashrc" <<RC
PS1='$ '
bind 'set show-all-if-ambiguous on'
bind 'set completion-query-items 0'
bind 'set page-completions off'
source $BASH_COMPLETION
RC
    tm -f /dev/null new-session -d -x 80 -y 25 -c "$E2E_DIR/work" \
        "exec env -i HOME='$home' PATH='$user_path' TERM=screen \
         bash --noprofile --rcfile '$E2E_DIR/bashrc' -i"
    tm set-option -g status off
    wait_for '$'
}

# completes NAME TYPED EXPECTED: after TYPED and a Tab, the screen shows EXPECTED (a line with
# the completed word, or the list of matches). A tab in TYPED is a Tab pressed there.
completes() {
    local name=$1 typed=$2 expected=$3 part i
    e2e_case "completes $name" || return 0
    completion_shell || return
    tm send-keys -t 0 C-u C-l
    while IFS= read -r -d $'\t' part; do
        tm send-keys -t 0 -l -- "$part"
        tm send-keys -t 0 Tab
    done <<< "$typed"$'\t'
    for ((i = 0; i < 100; i++)); do
        screen_text | grep -qxF -- "$expected" && return 0
        sleep 0.05
    done
    e2e_fail "$name: after '$typed' and Tab, no line '$expected'"
    screen_text >&2
}

e2e_cases installed_tree manual_found
completes "options, from --help" 'vantrel --verb' '$ vantrel --verbose'
completes "an option without a value, from --help" 'vantrel --no-c' '$ vantrel --no-clobber'
completes "an option that takes a value, and then its value" $'vantrel --line\td' \
    '$ vantrel --line-ends=dos'
completes "line-end rules" 'vantrel --line-ends=' 'any  dos'
completes "a line-end rule" 'vantrel --line-ends d' '$ vantrel --line-ends dos'
completes "encodings" 'vantrel --from=' 'cp437  utf-8'
completes "an encoding" 'vantrel --to=u' '$ vantrel --to=utf-8'
completes "a format" 'vantrel --format=pc' '$ vantrel --format=pcboard'
completes "a package" 'vantrel --bbs=sy' '$ vantrel --bbs=synchronet'
# Every format that the program takes, as readline lists them: sorted, in columns as wide as the
# longest name and two blanks.
formats=$("$VANTREL" --format=? x 2>&1 | sed -n "s/.*(valid: \(.*\))\$/\1/p" | tr -d "',")
completes "every format the program takes" 'vantrel --format=' "$(printf '%s\n' $formats | sort |
    awk '{ names[NR] = $0; if (length > width) width = length }
         END { for (i = 1; i < NR; i++) printf "%-*s", width + 2, names[i]; print names[NR] }')"
completes "folders after -t" 'vantrel -t ' '$ vantrel -t out/'
completes "folders after --target-directory" 'vantrel --target-directory=o' \
    '$ vantrel --target-directory=out/'
completes "file names" 'vantrel n' 'news.txt   notes.txt'
completes "a file name" 'vantrel --sauce no' '$ vantrel --sauce notes.txt'
e2e_finish
