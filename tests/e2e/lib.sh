# Helpers for whole runs of vantrel in a real terminal: a tmux server of the test's own, 80x25,
# driven with send-keys and read with capture-pane. Every wait is bounded.
# Usage: source this file first; each test calls e2e_start first.
#
# A script is a table of cases (e2e_case, e2e_cases), each of which ctest runs as an entry of its
# own, in parallel, each in a folder and with tmux servers of its own:
#   SCRIPT --list ARG...       prints the cases' names, one a line, and runs none (the program
#                              named in ARG need not exist yet);
#   SCRIPT --case NAME ARG...  runs the case NAME alone;
#   SCRIPT ARG...              runs every case, one after another.
# A case skipped for want of something it needs ends the script with status 77.

E2E_LIST=
E2E_ONLY=
case ${1-} in
--list)
    E2E_LIST=1
    shift
    ;;
--case)
    E2E_ONLY=$2
    shift 2
    ;;
esac
set -u
E2E_SERVER_BASE="vantrel-e2e-$$-${RANDOM}"
E2E_SERVER="$E2E_SERVER_BASE-0"
E2E_RUNS=0
E2E_DIR=$(mktemp -d "${TMPDIR:-/tmp}/vantrel-e2e.XXXXXX")
# A line for each failed check, in a file, so that a check run in a subshell counts too.
E2E_FAILED="$E2E_DIR.failed"
: > "$E2E_FAILED"
trap 'tmux -L "$E2E_SERVER" kill-server 2>/dev/null; rm -rf "$E2E_DIR" "$E2E_FAILED"' EXIT

tm() { tmux -L "$E2E_SERVER" "$@"; }

# e2e_start [BEFORE [WRAPPER]]: a fresh 80x25 pane (E2E_SIZE=COLUMNSxROWS for another size) in
# $E2E_DIR running vantrel, after the shell command BEFORE and under the command WRAPPER. The
# pane outlives vantrel so that its last screen can be read; the exit status and the terminal's
# modes before and after go to files. After vantrel, the pane's shell waits for Enter and then
# prints 40 lines (terminal_given_back).
e2e_start() {
    local before=${1:-} wrapper=${2:-}
    # A server of its own for every run: a killed server takes a moment to go, and a new
    # session must not land in it.
    tm kill-server 2>/dev/null
    E2E_RUNS=$((E2E_RUNS + 1))
    E2E_SERVER="$E2E_SERVER_BASE-$E2E_RUNS"
    find "$E2E_DIR" -mindepth 1 -delete
    local size=${E2E_SIZE:-80x25}
    tm -f /dev/null new-session -d -x "${size%x*}" -y "${size#*x}" -c "$E2E_DIR" \
        "${before:+$before; }stty -g > .stty.before; $wrapper '$VANTREL'; echo \$? > .status;
         stty -g > .stty.after; read _; seq 1 40; exec sleep 600"
    tm set-option -g status off
}

# job_shell SIZE: a server of its own whose pane is an interactive shell with job control.
job_shell() {
    tm kill-server 2> /dev/null
    E2E_RUNS=$((E2E_RUNS + 1))
    E2E_SERVER="$E2E_SERVER_BASE-$E2E_RUNS"
    fresh
    tm -f /dev/null new-session -d -x "${1%x*}" -y "${1#*x}" -c "$E2E_DIR" \
        "env -i PATH=/usr/bin:/bin TERM=screen PS1='$ ' bash --norc --noprofile -i"
    tm set-option -g status off
}

# terminal_given_back NAME: after vantrel ended, the terminal has its modes again and scrolls
# as a whole: 40 lines printed by the shell scroll the status row away too, leaving "40" on the
# last row but one and the cursor on an empty last row.
terminal_given_back() {
    local i
    for ((i = 0; i < 100; i++)); do
        [ -s "$E2E_DIR/.stty.after" ] && break
        sleep 0.05
    done
    cmp -s "$E2E_DIR/.stty.before" "$E2E_DIR/.stty.after" ||
        e2e_fail "$1: terminal modes not restored: $(cat "$E2E_DIR/.stty.before") vs $(cat "$E2E_DIR/.stty.after")"
    tm send-keys -t 0 Enter
    wait_for 40 || return
    local last=$(($(tm display -p -t 0 '#{pane_height}') - 1))
    expect_eq "$1: last rows after the shell's output" "40" \
        "$(tm capture-pane -p -t 0 -S $((last - 1)) -E "$last" | tr '\n' ' ' | sed 's/ *$//')"
}

e2e_fail() {
    printf 'FAIL: %s\n' "$*" >&2
    echo >> "$E2E_FAILED"
}

screen_text() { tm capture-pane -p -t 0 | sed 's/ *$//'; }

# screen_shows GREP_FLAGS TEXT SECONDS WHAT: until grep with the flags finds TEXT on the screen;
# told as a timeout waiting for WHAT otherwise.
screen_shows() {
    local i
    for ((i = 0; i < $3 * 20; i++)); do
        screen_text | grep -q"$1" -- "$2" && return 0
        sleep 0.05
    done
    e2e_fail "timed out waiting for $4"
    screen_text >&2
    return 1
}

# wait_for TEXT [seconds]: until the screen shows TEXT.
wait_for() { screen_shows F "$1" "${2:-10}" "'$1'"; }

# wait_for_line LINE [seconds]: until a row of the screen is LINE, trailing blanks aside.
wait_for_line() { screen_shows xF "$1" "${2:-10}" "a line '$1'"; }

# wait_until NAME COMMAND... : until the command succeeds, for at most 10 s.
wait_until() {
    local name=$1 i
    shift
    for ((i = 0; i < 200; i++)); do
        "$@" && return 0
        sleep 0.05
    done
    e2e_fail "$name: timed out waiting for: $*"
    return 1
}

# row_is ROW TEXT: the screen's row (0 the first) shows TEXT, trailing blanks left out.
row_is() { [ "$(tm capture-pane -p -t 0 -S "$1" -E "$1" | sed 's/ *$//')" = "$2" ]; }

# wait_exit [seconds]: until vantrel has ended; prints its exit status.
wait_exit() {
    local limit=${1:-10} i
    for ((i = 0; i < limit * 20; i++)); do
        if [ -s "$E2E_DIR/.status" ]; then
            cat "$E2E_DIR/.status"
            return 0
        fi
        sleep 0.05
    done
    e2e_fail "vantrel did not end within ${limit}s"
    echo none
}

# press_any_key: at "Hit any key to return to system". A key typed during the short pause after
# the prompt is thrown away: presses, each given half a second to end the run, until one counts,
# or 10 s have passed.
press_any_key() {
    local i
    for ((i = 0; i < 200; i++)); do
        [ -s "$E2E_DIR/.status" ] && return
        ((i % 10)) || tm send-keys -t 0 F1
        sleep 0.05
    done
}

type_line() { tm send-keys -t 0 -l -- "$1"; tm send-keys -t 0 Enter; }

# dialogue SOURCE TARGET: answers both questions as typed.
dialogue() {
    wait_for "Name of file to transfer to ANSI>" && type_line "$1"
    wait_for "Name of file to be created (ANSI)>" && type_line "$2"
}

cursor() { tm display -p -t 0 '#{cursor_x},#{cursor_y}'; }

# expect_screen NAME [STATUS]: compares the whole 25-row screen with standard input (trailing
# blanks and missing trailing rows count as blank); with STATUS, standard input holds the text
# window's 24 rows and STATUS is the status row.
expect_screen() {
    local name=$1 expected actual
    if [ $# -ge 2 ]; then
        expected=$(sed 's/ *$//' | awk -v status="$2" \
            '{print} END {for (i = NR; i < 24; i++) print ""; print status}')
    else
        expected=$(sed 's/ *$//' | awk '{print} END {for (i = NR; i < 25; i++) print ""}')
    fi
    actual=$(screen_text | awk '{print} END {for (i = NR; i < 25; i++) print ""}')
    [ "$expected" = "$actual" ] && return 0
    [ -n "${E2E_QUIET:-}" ] && return 1
    e2e_fail "$name: screen differs"
    diff <(printf '%s\n' "$expected") <(printf '%s\n' "$actual") >&2
    return 1
}

# expect_screen_ended NAME STATUS: as expect_screen NAME STATUS after a run that left text on the
# status row: the cursor went to a fresh line below it, so the whole terminal scrolled one line.
expect_screen_ended() {
    sed 's/ *$//' | awk '{print} END {for (i = NR; i < 24; i++) print ""}' | tail -n +2 |
        { cat; printf '%s\n' "$2"; } | expect_screen "$1"
}

expect_eq() {
    [ "$2" = "$3" ] || e2e_fail "$1: expected '$2', got '$3'"
}

# expect_file NAME FILE EXPECTED_FILE: byte-for-byte comparison.
expect_file() {
    if ! cmp -s "$2" "$3"; then
        e2e_fail "$1: $2 differs from the expected bytes"
        cmp "$2" "$3" >&2
    fi
}

# A source that is a pipe lets a test stop the copy where it likes: vantrel shows its screen
# and waits for the next line. Opened read-write, so that opening it never waits.
fifo_open() { mkfifo "$E2E_DIR/$1" && exec 3<> "$E2E_DIR/$1"; }
fifo_lines() {  # fifo_lines FIRST LAST: writes lines "Line FIRST" to "Line LAST"
    local i
    for ((i = $1; i <= $2; i++)); do printf 'Line %d\r\n' "$i"; done >&3
}
fifo_close() { exec 3>&-; }

# expect_screen_soon NAME [STATUS]: as expect_screen, allowing vantrel 10 s to get there.
expect_screen_soon() {
    local expected i
    expected=$(cat)
    for ((i = 0; i < 200; i++)); do
        E2E_QUIET=1 expect_screen "$@" <<< "$expected" && return 0
        sleep 0.05
    done
    expect_screen "$@" <<< "$expected"
}

# dots_after N: what the dots leave behind the target name after N advances.
dots_after() {
    local n=$1
    if ((n < 14)); then
        printf '%*s' "$n" '' | tr ' ' .
    else
        printf ' %*s' $(((n - 14) % 13)) '' | tr ' ' . | sed 's/^\./ /'
    fi
}

# run NAME STATUS ARGUMENT...: vantrel in $E2E_DIR without a terminal; standard error in
# $E2E_DIR/errors.
run() {
    local name=$1 status=$2
    shift 2
    (cd "$E2E_DIR" && timeout 20 "$VANTREL" "$@" < /dev/null > out 2> errors)
    expect_eq "$name: status" "$status" "$?"
}

# fresh: an empty $E2E_DIR.
fresh() { find "$E2E_DIR" -mindepth 1 -delete; }

# The terminal as the tests of whole runs in it look at it.
vantrel_pid() { pgrep -P "$(tm display -p -t 0 '#{pane_pid}')" -x vantrel; }
size() { tm display -p -t 0 '#{pane_width}x#{pane_height}'; }
rows() { tm display -p -t 0 '#{pane_height}'; }
cut_to() { cut -c "1-$1" <<< "$2"; }  # a line as a terminal of that width shows it

# The scrollback and the screen, trailing blanks and blank lines at the end removed.
all_lines() {
    tm capture-pane -p -t 0 -S - | sed 's/ *$//' | awk '{l[NR] = $0} $0 != "" {n = NR}
        END {for (i = 1; i <= n; i++) print l[i]}'
}

# expect_once_in_order NAME LINE...: each line is in the scrollback or on the screen exactly
# once, in this order (or in what the command ALL_LINES prints, when set). With COPIES=N, up to
# N times, the last of them in order: a terminal that reflows a narrowing may keep the upper part
# of the dialogue's folded rows above the screen drawn anew.
expect_once_in_order() {
    local name=$1 line count at previous=0 copies=${COPIES:-1}
    shift
    local lines
    lines=$(${ALL_LINES:-all_lines})
    for line in "$@"; do
        count=$(grep -cxF -- "$line" <<< "$lines")
        if ((count < 1 || count > copies)); then
            e2e_fail "$name: '$line' shown $count times"
            continue
        fi
        at=$(grep -nxF -- "$line" <<< "$lines" | tail -1 | cut -d: -f1)
        ((at > previous)) || e2e_fail "$name: '$line' out of order"
        previous=$at
    done
}


# e2e_case NAME: whether the case NAME is to run now. Its name for ctest is NAME in lower case
# with every run of other bytes than ASCII letters and digits as one underscore, whatever the
# locale.
declare -A E2E_NAMES=()
E2E_RAN=0
E2E_SKIPS=0
e2e_case() {
    local LC_ALL=C
    local id=${1,,}
    id=${id//[^a-z0-9]/_}
    while [[ $id == *__* ]]; do id=${id//__/_}; done
    id=${id#_}
    id=${id%_}
    if [ -n "$E2E_LIST" ]; then
        [ -z "${E2E_NAMES[$id]+set}" ] || e2e_fail "two cases named '$id'"
        E2E_NAMES[$id]=1
        echo "$id"
        return 1
    fi
    [ -z "$E2E_ONLY" ] || [ "$id" = "$E2E_ONLY" ] || return 1
    E2E_RAN=$((E2E_RAN + 1))
}

# e2e_cases FUNCTION...: each function a case of its own name.
e2e_cases() {
    local case
    for case; do e2e_case "$case" && "$case"; done
}

# e2e_skip REASON: the case cannot run here.
e2e_skip() {
    printf 'SKIP: %s\n' "$*" >&2
    E2E_SKIPS=$((E2E_SKIPS + 1))
}

e2e_finish() {
    [ -z "$E2E_LIST" ] || ((${#E2E_NAMES[@]})) || e2e_fail "no case to list"
    [ -z "$E2E_ONLY" ] || [ "$E2E_RAN" -ne 0 ] || e2e_fail "no case named '$E2E_ONLY'"
    local failures
    failures=$(wc -l < "$E2E_FAILED")
    if [ "$failures" -ne 0 ]; then
        echo "$failures check(s) failed" >&2
        exit 1
    fi
    [ -z "$E2E_ONLY" ] || [ "$E2E_SKIPS" -eq 0 ] || exit 77
    exit 0
}

# The colour numbers of source lines 1 to 40, then the 41st, from the fixed colour series.
COLOURS_OF_FORTY=(34 33 34 32 35 37 35 34 37 32 36 35 32 36 37 36 32 33 35 37
                  34 33 32 34 31 35 34 36 31 34 36 31 33 37 36 34 37 34 37 35 31)

# colour_series N [STATE]: COLOURS holds the colour numbers of the first N lines, from the
# series started at its own state or at STATE (--seed).
colour_series() {
    local codes=(0 37 31 32 33 34 35 36) state=${2:-327680} previous=0 candidate i
    COLOURS=()
    for ((i = 0; i < $1; i++)); do
        candidate=$previous
        while ((candidate == previous)); do
            state=$(((state * 16598013 + 12820163) % 16777216))
            candidate=$(((7 * state >> 24) + 1))
        done
        previous=$candidate
        COLOURS+=("${codes[candidate]}")
    done
}

# pc_colours N: PC holds the PC colour numbers of the first N lines (the bright colours that
# bold makes of the ANSI file's).
pc_colours() {
    local -A bright=([37]=15 [31]=12 [32]=10 [33]=14 [34]=9 [35]=13 [36]=11)
    local colour
    colour_series "$1"
    PC=()
    for colour in "${COLOURS[@]}"; do PC+=("${bright[$colour]}"); done
}
colour_series 41
[ "${COLOURS[*]}" = "${COLOURS_OF_FORTY[*]}" ] || e2e_fail "the colour series differs from its table"

# expected_ansi LINE...: the ANSI file for a source holding these lines (each ended by CR LF).
expected_ansi() {
    local i=0 line
    ((${#COLOURS[@]} >= $#)) || colour_series $#
    printf '\033[0;1m'
    for line in "$@"; do
        printf '\033[%sm%s\r\n\033[0;1m' "${COLOURS[i]}" "$line"
        i=$((i + 1))
    done
    printf '\033[0m\r\n'
}

# three_line_run NAME [WRAPPER]: the dialogue converts a source of three lines, the program run
# under WRAPPER: the whole screen, the cursor, the ANSI file and the exit status.
three_line_run() {
    local name=$1
    e2e_start "" "${2:-}"
    source_file in.txt "first line" "second, with a comma" "third"
    dialogue in.txt out.ans
    expect_eq "$name: status" 0 "$(wait_exit 20)"
    expect_screen "$name" <<SCREEN
$SUPPORT_LINE
Name of file to transfer to ANSI>in.txt
Name of file to be created (ANSI)>out.ans
Writing out.ans....
Done writing ANSI file - out.ans
SCREEN
    expect_eq "$name: cursor" "0,23" "$(cursor)"
    expect_file "$name" "$E2E_DIR/out.ans" \
        <(expected_ansi "first line" "second, with a comma" "third")
}

# source_file NAME LINE...: a source with CR LF line ends.
source_file() {
    local name=$1 line
    shift
    : > "$E2E_DIR/$name"
    for line in "$@"; do printf '%s\r\n' "$line" >> "$E2E_DIR/$name"; done
}
