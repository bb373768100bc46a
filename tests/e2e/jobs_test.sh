#!/usr/bin/env bash
# Several jobs on the command line where their files meet: each case of the table runs once
# with -j 1 and once with many jobs, in two copies of the same folder, and both give the same
# status, the same lines on standard error and the same files.
source "$(dirname "$0")/lib.sh"
VANTREL=$1
source "$2"

WORK=$E2E_DIR/work
NL=$'\n'

# A source large enough that its conversion is still going on while a later job could start.
large() { seq 1500000 > "$1"; }
crlf() { printf '%s\r\n' "${@:2}" > "$1"; }

# same_as_one_job CASE SETUP LIMITS ARGUMENTS JOBS STATUS ERRORS: SETUP made in a fresh folder;
# then `vantrel -j 1 ARGUMENTS` and `vantrel -j JOBS ARGUMENTS`, each under the shell's LIMITS
# (ulimit) in a copy of it, both end with STATUS and the standard error ERRORS (a pattern), and
# leave the same files.
same_as_one_job() {
    local setup=$2 limits=$3 arguments=$4 jobs=$5 status=$6 errors=$7 j got
    CASE=$1
    e2e_case "$CASE" || return 0
    rm -rf "$WORK" && mkdir -p "$WORK/setup" && cd "$WORK/setup" || return
    eval "$setup" || e2e_fail "$CASE: setup failed"
    cd "$WORK" || return
    for j in 1 "$jobs"; do
        cp -a setup "j$j"
        (cd "j$j" && eval "$limits" && exec timeout 60 "$VANTREL" -j "$j" $arguments) \
            < /dev/null > /dev/null 2> "errors$j"
        got=$?
        expect_eq "$CASE: -j $j: status" "$status" "$got"
        [[ "$(cat "errors$j"; echo .)" =~ ^${errors}\.$ ]] ||
            e2e_fail "$CASE: -j $j: standard error '$(cat "errors$j")' does not match '$errors'"
    done
    expect_eq "$CASE: standard error of -j $jobs" "$(cat errors1)" "$(cat "errors$jobs")"
    diff -r --no-dereference j1 "j$jobs" > /dev/null || e2e_fail "$CASE: the files differ"
    [ -z "$(find "j$jobs" -name '.vantrel-*')" ] || e2e_fail "$CASE: a temporary file left"
    cd "$E2E_DIR" || return
}

# sources COUNT: s1.txt to sCOUNT.txt of a line each.
sources() {
    local i
    for ((i = 1; i <= $1; i++)); do crlf "s$i.txt" "line $i"; done
}

# case | setup | limits | arguments | jobs | status | standard error
cases=(
    "a source that is a link to an earlier source's target reads it once written"
    "mkdir out; large a.txt; crlf out/a.ans old; ln -s out/a.ans b.txt" ""
    "-v -t out a.txt b.txt" 8 0 "a.txt -> out/a.ans \(code page 437\)${NL}b.txt -> out/b.ans \(code page 437\)$NL"

    "a source that is a link to a target not yet written waits for it"
    "mkdir out; large a.txt; ln -s out/a.ans b.txt" ""
    "-v -t out a.txt b.txt" 8 0 "a.txt -> out/a.ans \(code page 437\)${NL}b.txt -> out/b.ans \(code page 437\)$NL"

    "a target that is an earlier source through a link is replaced once that one is read"
    "mkdir out; large out/b.ans; ln -s out/b.ans a.txt; crlf b.txt new" ""
    "-v -t out a.txt b.txt" 8 0 "a.txt -> out/a.ans \(code page 437\)${NL}b.txt -> out/b.ans \(code page 437\)$NL"

    "a target that is a link to an earlier target is refused after it"
    "mkdir out; large a.txt; crlf b.txt two; ln -s a.ans out/b.ans" ""
    "-t out a.txt b.txt" 8 1 "vantrel: b.txt: will not overwrite just-created 'out/b.ans'$NL"

    "two targets that are links to /dev/null are both written"
    "mkdir out; sources 2; ln -s /dev/null out/s1.ans; ln -s /dev/null out/s2.ans" ""
    "-v -t out s1.txt s2.txt" 8 0 "s1.txt -> out/s1.ans \(code page 437\)${NL}s2.txt -> out/s2.ans \(code page 437\)$NL"

    "256 jobs within 64 open files convert as one job"
    "mkdir out; sources 300" "ulimit -n 64"
    "--sync -t out s*.txt" 256 0 ""
)
for ((row = 0; row < ${#cases[@]}; row += 7)); do
    same_as_one_job "${cases[@]:row:7}"
done

# After a SIGTERM, -v has named every target that the jobs had put in place, in the order of the
# sources, though the first source (a pipe that nobody writes) never ended; nothing else is left.
signal_names_every_written_target() {
    local pid i written named
    CASE="after a signal every written target is named"
    e2e_case "$CASE" || return 0
    rm -rf "$WORK" && mkdir -p "$WORK/out" && cd "$WORK" || return
    mkfifo s0.txt
    sources 40
    "$VANTREL" -v -j 8 -t out s0.txt $(printf 's%d.txt ' {1..40}) 2> errors &
    pid=$!
    for ((i = 0; i < 400; i++)); do
        (($(find out -name 's*.ans' | wc -l) == 40)) && break
        sleep 0.05
    done
    kill -TERM "$pid"
    wait "$pid"
    expect_eq "$CASE: status" 143 "$?"
    written=$(for i in {1..40}; do [ -f "out/s$i.ans" ] && echo "s$i.txt -> out/s$i.ans (code page 437)"; done)
    named=$(cat errors)
    [ -n "$written" ] || e2e_fail "$CASE: no target written before the signal"
    expect_eq "$CASE: standard error" "$written" "$named"
    [ -z "$(find out -name '.vantrel-*')" ] || e2e_fail "$CASE: a temporary file left"
    cd "$E2E_DIR" || return
}
signal_names_every_written_target

e2e_finish
