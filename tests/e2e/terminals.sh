# Two real terminals for whole runs, driven alike: tmux, which reflows its lines when it is
# narrowed, and xterm under Xvfb, which keeps its rows and cuts them. Each term_* function acts
# on the kind named by TERMINAL (tmux or xterm), in a terminal of the test's own: a tmux server,
# or an X display found free by Xvfb itself. Every wait is bounded.
# Usage: source after lib.sh; term_start first.

TERMINAL=tmux
XVFB_PID=
XTERM_PID=
XTERM_WINDOW=
trap 'term_end; tmux -L "$E2E_SERVER" kill-server 2>/dev/null; rm -rf "$E2E_DIR" "$E2E_FAILED"' EXIT

# term_end: ends the X server and the xterm this script started, if any.
term_end() {
    [ -z "$XTERM_PID" ] || kill "$XTERM_PID" 2>/dev/null
    [ -z "$XVFB_PID" ] || kill "$XVFB_PID" 2>/dev/null
    XTERM_PID= XVFB_PID= XTERM_WINDOW=
}

# term_start SIZE: a fresh terminal of COLUMNSxROWS whose only window is an interactive shell
# with job control in $E2E_DIR, its prompt "$ ".
term_start() {
    local size=$1
    if [ "$TERMINAL" = tmux ]; then
        job_shell "$size"
        return
    fi
    term_end
    fresh
    command -v Xvfb > /dev/null && command -v xterm > /dev/null && command -v xdotool > /dev/null ||
        { e2e_skip "xterm, xvfb and xdotool are needed"; return 1; }
    Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3> "$E2E_DIR/.display" \
        > /dev/null 2>&1 &
    XVFB_PID=$!
    wait_until "the X server" test -s "$E2E_DIR/.display" || return 1
    export DISPLAY=":$(cat "$E2E_DIR/.display")"
    # F12 prints the scrollback and every row shown, as plain text, to a file.
    (cd "$E2E_DIR" && exec xterm -geometry "$size+0+0" -fn fixed -xrm 'XTerm*internalBorder: 0' \
        -xrm 'XTerm*saveLines: 5000' -xrm 'XTerm*printAttributes: 0' \
        -xrm 'XTerm*printModeImmediate: 0' -xrm "XTerm*printFileImmediate: $E2E_DIR/.print" \
        -xrm 'XTerm*printOptsImmediate: 9' \
        -xrm 'XTerm*VT100.translations: #override <Key>F12: print-immediate()' \
        -e env -i PATH=/usr/bin:/bin TERM=xterm PS1='$ ' bash --norc --noprofile -i \
        > /dev/null 2>&1) &
    XTERM_PID=$!
    wait_until "the xterm window" xterm_found || return 1
    xdotool windowfocus --sync "$XTERM_WINDOW"
    wait_until "the shell's prompt" term_shows '$'
}

xterm_found() {
    XTERM_WINDOW=$(xdotool search --onlyvisible --pid "$(pgrep -P "$XTERM_PID" -x xterm ||
        echo "$XTERM_PID")" 2> /dev/null | head -1)
    [ -n "$XTERM_WINDOW" ]
}

# term_type TEXT: types the text as it stands.
term_type() {
    if [ "$TERMINAL" = tmux ]; then tm send-keys -t 0 -l -- "$1"; else xdotool type --delay 2 -- "$1"; fi
}

# term_key KEY: presses Enter, C-z or Insert.
term_key() {
    if [ "$TERMINAL" = tmux ]; then
        tm send-keys -t 0 "$1"
        return
    fi
    case $1 in
    Enter) xdotool key Return ;;
    C-z) xdotool key ctrl+z ;;
    Insert) xdotool key Insert ;;
    esac
}

term_line() { term_type "$1"; term_key Enter; }

# term_shell_pid: the shell in the terminal.
term_shell_pid() {
    if [ "$TERMINAL" = tmux ]; then
        tm display -p -t 0 '#{pane_pid}'
    else
        pgrep -P "$(pgrep -P "$XTERM_PID" -x xterm || echo "$XTERM_PID")" -x bash | head -1
    fi
}

term_vantrel_pid() { pgrep -P "$(term_shell_pid)" -x vantrel; }

# term_size: COLUMNSxROWS as the terminal's device tells them.
term_size() {
    local rows columns
    read -r rows columns < <(stty -F "$(readlink "/proc/$(term_shell_pid)/fd/0")" size)
    echo "${columns}x$rows"
}

# term_resize SIZE: the window resized to COLUMNSxROWS, as a user drags its edge.
term_resize() {
    if [ "$TERMINAL" = tmux ]; then
        tm resize-window -t 0 -x "${1%x*}" -y "${1#*x}"
    else
        xdotool windowsize --usehints "$XTERM_WINDOW" "${1%x*}" "${1#*x}"
    fi
}

# xterm_print: what xterm's print-immediate action writes: the scrollback, then every row shown.
xterm_print() {
    local i previous=-1 now file
    rm -f "$E2E_DIR/.print"*
    xdotool key F12
    for ((i = 0; i < 200; i++)); do
        file=$(ls "$E2E_DIR/.print"* 2> /dev/null | head -1)
        if [ -n "$file" ]; then
            now=$(stat -c %s "$file")
            ((now == previous)) && break
            previous=$now
        fi
        sleep 0.02
    done
    [ -n "$file" ] && cat "$file"
}

# term_screen: the rows shown, trailing blanks left out.
term_screen() {
    if [ "$TERMINAL" = tmux ]; then
        tm capture-pane -p -t 0 | sed 's/ *$//'
    else
        local size
        size=$(term_size)
        xterm_print | tail -n "${size#*x}" | sed 's/ *$//'
    fi
}

# term_lines: the scrollback and the rows shown, oldest first, trailing blanks and blank lines
# at the end left out.
term_lines() {
    if [ "$TERMINAL" = tmux ]; then
        tm capture-pane -p -t 0 -S -
    else
        xterm_print
    fi | sed 's/ *$//' | awk '{l[NR] = $0} $0 != "" {n = NR} END {for (i = 1; i <= n; i++) print l[i]}'
}

term_shows() { term_screen | grep -qF -- "$1"; }
term_has_line() { term_lines | grep -qxF -- "$1"; }
