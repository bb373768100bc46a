#!/usr/bin/env bash
# Signals on the command line at the worst moments: in the middle of a write that a full FIFO
# holds up, in one job and in many.
source "$(dirname "$0")/lib.sh"
VANTREL=$1
source "$2"

WORK=$E2E_DIR/work

# blocked_in_writes PID COUNT: waits (up to 20 s) until COUNT threads of PID wait in a write
# to a pipe.
blocked_in_writes() {
    local i task waiting
    for ((i = 0; i < 400; i++)); do
        waiting=0
        for task in /proc/"$1"/task/*; do
            [[ $(cat "$task/wchan" 2> /dev/null) == *pipe_write ]] && waiting=$((waiting + 1))
        done
        ((waiting >= $2)) && return 0
        sleep 0.05
    done
    return 1
}

# ended_within PID TENTHS: waits up to TENTHS tenths of a second for PID to end.
ended_within() {
    local i
    for ((i = 0; i < $2 * 10; i++)); do
        kill -0 "$1" 2> /dev/null || return 0
        sleep 0.01
    done
    return 1
}

# A signal during a write into a FIFO that nobody reads: the write is cut short and the run
# ends at once, with 128 + the signal, whether one source waits or several jobs each wait.
signal_in_a_full_fifo() {
    local signal=$1 status=$2 sources=$3 jobs=$4 pid i readers=() fd
    CASE="SIG$signal during a write into a full FIFO, $sources sources, -j $jobs"
    e2e_case "$CASE" || return 0
    rm -rf "$WORK" && mkdir -p "$WORK/out" && cd "$WORK" || return
    for ((i = 0; i < sources; i++)); do
        # Far more than a pipe holds, so the write waits.
        seq 200000 > "s$i.txt"
        mkfifo "out/s$i.ans"
        exec {fd}<> "out/s$i.ans"  # a reader that never reads
        readers+=("$fd")
    done
    "$VANTREL" -q -j "$jobs" -t out s*.txt 2> errors &
    pid=$!
    if ! blocked_in_writes "$pid" "$sources"; then
        e2e_fail "$CASE: vantrel never waited in $sources writes"
    else
        kill -s "$signal" "$pid"
        ended_within "$pid" 5 || e2e_fail "$CASE: vantrel still runs 0.5 s after the signal"
    fi
    kill -KILL "$pid" 2> /dev/null
    wait "$pid"
    expect_eq "$CASE: status" "$status" "$?"
    expect_eq "$CASE: standard error" "" "$(cat errors)"
    for fd in "${readers[@]}"; do exec {fd}<&-; done
    cd "$E2E_DIR" || return
}

# Runs a program, in the same process, with SIGINT's default action, which a script's
# background job lacks: python3 -c "$WITH_INT" PROGRAM ARGUMENT...
WITH_INT='import os, signal, sys
signal.signal(signal.SIGINT, signal.SIG_DFL)
os.execv(sys.argv[1], sys.argv[1:])'

# 60 runs of eight sources each, half of them with a target from before, ended by TERM, INT,
# HUP, PIPE or KILL at a random moment of the run, with -j 1 and -j 8: every target is as it was
# or complete, and nothing else is beside them but, after a KILL, a hidden file that the next run
# into the folder removes. The moment is drawn from the time a whole run takes here, and half
# the runs must be cut short, or the case would show little.
random_signals() {
    local signals=(TERM INT HUP PIPE KILL) round pid signal jobs i target left took delay status
    local cut=0
    CASE="random signals"
    e2e_case "$CASE" || return 0
    rm -rf "$WORK" && mkdir -p "$WORK/expected" && cd "$WORK" || return
    for ((i = 0; i < 8; i++)); do seq $((i * 150000)) > "s$i.txt"; done
    printf 'old\r\n' > old
    took=$(date +%s%N)
    "$VANTREL" -q -j 1 -t expected s*.txt || e2e_fail "$CASE: the complete files not made"
    took=$((($(date +%s%N) - took) / 1000))  # microseconds
    for ((round = 0; round < 60; round++)); do
        signal=${signals[RANDOM % 5]}
        jobs=$((round % 2 ? 8 : 1))
        rm -rf out && mkdir out
        for ((i = 0; i < 8; i += 2)); do cp old "out/s$i.ans"; done
        python3 -c "$WITH_INT" "$VANTREL" -q -j "$jobs" -t out s*.txt 2> /dev/null &
        pid=$!
        # Not before the program runs: the shell forked for it would take the signal, and run
        # the script's end with it.
        for ((i = 0; i < 400; i++)); do
            case $(readlink "/proc/$pid/exe") in
                *bash* | *python*) sleep 0.01 ;;
                *) break ;;
            esac
        done
        delay=$((RANDOM * took / 32768 * 2 / 3))  # -j 8 takes less
        sleep "$(printf '%d.%06d' $((delay / 1000000)) $((delay % 1000000)))"
        kill -s "$signal" "$pid" 2> /dev/null
        wait "$pid"
        status=$?
        ((status == 0)) || cut=$((cut + 1))
        for ((i = 0; i < 8; i++)); do
            target=out/s$i.ans
            if [ ! -e "$target" ]; then
                ((i % 2)) || e2e_fail "$CASE: round $round, SIG$signal, -j $jobs: $target went"
            elif ! cmp -s "$target" "expected/s$i.ans" && ! { ((i % 2 == 0)) && cmp -s "$target" old; }; then
                e2e_fail "$CASE: round $round, SIG$signal, -j $jobs: $target is neither old nor complete"
            fi
        done
        left=$(find out -name '.vantrel-*')
        if [ -n "$left" ]; then
            [ "$signal" = KILL ] || e2e_fail "$CASE: round $round, SIG$signal: left $left"
            "$VANTREL" -q s0.txt out/again.ans
            [ -z "$(find out -name '.vantrel-*')" ] || e2e_fail "$CASE: round $round: the next run left $left"
        fi
        [ -z "$(find out -type f ! -name 's*.ans' ! -name again.ans)" ] ||
            e2e_fail "$CASE: round $round, SIG$signal: $(ls -A out)"
    done
    ((cut >= 30)) || e2e_fail "$CASE: only $cut of 60 runs were cut short by the signal"
    cd "$E2E_DIR" || return
}
random_signals

for signal_case in "TERM 143 1 1" "TERM 143 4 4" "HUP 129 1 1" "HUP 129 3 8"; do
    signal_in_a_full_fifo $signal_case
done

e2e_finish
