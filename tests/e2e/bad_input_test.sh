#!/usr/bin/env bash
# Runs fed with input that is hard to take: replies the editor would change, names through
# symbolic links, standard input shared between the replies and the source, sources that never
# end a line, readers that go away, a screen that cannot be written.
source "$(dirname "$0")/lib.sh"
VANTREL=$1
source "$2"

# Every file under $E2E_DIR with a checksum of its bytes, so that nothing created, changed or
# removed goes unseen.
snapshot() { (cd "$E2E_DIR" && find . -type f -not -name log -not -name errors -print0 |
    sort -z | xargs -0r sha256sum); }

# A piped reply that a person would have heard refused, or would have seen pass over a key, is
# not taken: the run fails through the trap and every file stays as it was, above all the
# decoy that the reply as the editor would leave it names. `..` after a link leads where the
# link leads, so the target in the last case is the source itself and is refused.
# Each case: a name, the setup, the replies and what the log shows before the failure message
# (both printf %b), and the cause told on standard error.
replies_that_are_refused() {
    local source="Name of file to transfer to ANSI>" target="Name of file to be created (ANSI)>"
    local long
    long="long/$(printf '%*s' 246 '' | tr ' ' a)"
    # The first 255 characters of the long reply end the fourth row of its echo.
    local cases=(
        "259 characters|mkdir long && printf 'decoy' > $long.ans|in.txt\n$long.ans.new\n|${long:206}.ans\n|the reply is longer than 255 characters"
        "a tab|printf 'decoy' > ab.ans|in.txt\na\tb.ans\n|${target}a|the reply holds a control character"
        "an escape|printf 'decoy' > xyz.ans|in.txt\n\033xyz.ans\n|$target|the reply holds a control character"
        "outside the code page|printf 'decoy' > uro.ans|in.txt\n\xe2\x82\xacuro.ans\n|$target|a character of the reply is not in code page 437"
        "a source outside the code page|printf 'decoy' > in.ans|\xe2\x82\xacin.txt\nin.ans\n|$source|a character of the reply is not in code page 437"
        "two dots after a link|mkdir -p real/sub && ln -s real/sub lnk && printf 'decoy\r\n' > data.txt && printf 'meant\r\n' > real/data.txt|lnk/../data.txt\nreal/data.txt\n|Writing real/data.txt|real/data.txt: is the same file as the source"
    )
    local case name setup input row cause before status
    for case in "${cases[@]}"; do
        IFS='|' read -r name setup input row cause <<< "$case"
        find "$E2E_DIR" -mindepth 1 -delete
        source_file in.txt "x"
        (cd "$E2E_DIR" && eval "$setup")
        before=$(snapshot)
        (cd "$E2E_DIR" && printf '%b' "$input" | timeout 20 "$VANTREL" > log 2> errors)
        status=$?
        expect_eq "$name: status" 0 "$status"
        expect_eq "$name: files" "$before" "$(snapshot)"
        printf -v row '%b' "$row"
        expect_eq "$name: the log's end" "$row$ERROR_LINE
$CALL_LINE" "$(tail -n $(($(wc -l <<< "$row") + 1)) "$E2E_DIR/log")"
        expect_eq "$name: standard error" "vantrel: $cause" "$(cat "$E2E_DIR/errors")"
    done
}

# A terminating signal ends the run within one block's read wherever it is, even in a source
# whose bytes are all skipped and so never end a line: the process dies of the signal, and
# the ANSI file holds the records finished before it, written out when the files were closed,
# and no part of the record being read. Each case: a name and the setup, which leaves the
# source's name in $source and the lines it has before its NULs in $lines.
sources_of_nothing_but_nuls_can_be_stopped() {
    local cases=(
        "/dev/zero|source=/dev/zero; lines=()"
        "a sparse file|lines=(one two); source_file src one two; truncate -s 1G \"\$E2E_DIR/src\"; source=src"
        "a pipe fed from /dev/zero|lines=(one two three); mkfifo \"\$E2E_DIR/src\"; { printf 'one\\r\\ntwo\\r\\nthree\\r\\n'; exec cat /dev/zero; } > \"\$E2E_DIR/src\" & feeder=\$!; source=src"
    )
    local case name setup signal status source lines feeder pid i
    for case in "${cases[@]}"; do
        for signal in TERM HUP; do
            IFS='|' read -r name setup <<< "$case"
            find "$E2E_DIR" -mindepth 1 -delete
            feeder=
            eval "$setup"
            # A shell of its own waits for vantrel, so that this one says nothing of its death.
            (cd "$E2E_DIR" || exit
             "$VANTREL" > log 2> errors < <(printf '%s\nout.ans\n' "$source") &
             echo $! > .pid; wait $!; echo $? > .status) 2> /dev/null &
            # Stopped once it has read a megabyte: past the lines, among the NULs.
            for ((i = 0; i < 200; i++)); do
                pid=$(cat "$E2E_DIR/.pid" 2> /dev/null)
                (($(awk '/^rchar:/ { print $2 }' "/proc/${pid:-0}/io" 2> /dev/null || echo 0) >
                    1000000)) && break
                sleep 0.05
            done
            kill -"$signal" "$pid"
            for ((i = 0; i < 20; i++)); do
                [ -s "$E2E_DIR/.status" ] && break
                sleep 0.05
            done
            if ! [ -s "$E2E_DIR/.status" ]; then
                e2e_fail "$name, SIG$signal: still running a second later"
                kill -KILL "$pid"
            fi
            [ -n "$feeder" ] && kill "$feeder" 2> /dev/null  # gone with its reader, or going now
            wait
            status=$(cat "$E2E_DIR/.status")
            expect_eq "$name, SIG$signal: status" $((128 + $(kill -l "$signal"))) "$status"
            expect_file "$name, SIG$signal: the records" "$E2E_DIR/out.ans" \
                <(expected_ansi "${lines[@]}" | head -c -6)
        done
    done
}

# A FIFO as the target, whose reader leaves after 3000 bytes: the broken pipe is a write
# failure like any other, so the trap reports it and the run ends with status 0; the reader
# got the records as they were written. A broken pipe on standard output still ends the
# program as SIGPIPE does, with status 141.
a_target_whose_reader_leaves() {
    find "$E2E_DIR" -mindepth 1 -delete
    local lines status i
    # More than a pipe holds, so that the reader's leaving is seen while vantrel writes.
    mapfile -t lines < <(seq -f 'Line %g' 20000)
    source_file in.txt "${lines[@]}"
    mkfifo "$E2E_DIR/reader.ans"
    head -c 3000 "$E2E_DIR/reader.ans" > "$E2E_DIR/got" &
    (cd "$E2E_DIR" && printf 'in.txt\nreader.ans\n' | timeout 20 "$VANTREL" > log 2> errors)
    status=$?
    wait
    expect_eq "reader leaves: status" 0 "$status"
    expect_eq "reader leaves: the log's end" "$CALL_LINE" "$(tail -n 1 "$E2E_DIR/log")"
    grep -qF "$ERROR_LINE" "$E2E_DIR/log" || e2e_fail "reader leaves: no failure message"
    expect_eq "reader leaves: standard error" "vantrel: reader.ans: write error: Broken pipe" \
        "$(cat "$E2E_DIR/errors")"
    expect_file "reader leaves: what the reader got" "$E2E_DIR/got" \
        <(expected_ansi "${lines[@]}" | head -c 3000)

    # The screen's reader leaves after the first byte, while vantrel waits for the first reply.
    mkfifo "$E2E_DIR/replies"
    (cd "$E2E_DIR" && timeout 20 "$VANTREL" < replies |
        { head -c 1 > /dev/null; touch reader-gone; }
     echo "${PIPESTATUS[0]}" > .status) &
    exec 4> "$E2E_DIR/replies"
    for ((i = 0; i < 200; i++)); do [ -e "$E2E_DIR/reader-gone" ] && break; sleep 0.05; done
    printf 'in.txt\nout.ans\n' >&4
    exec 4>&-
    wait
    expect_eq "the screen's reader leaves: status" 141 "$(cat "$E2E_DIR/.status")"
}

# The replies take nothing from standard input past their line ends, so a source that reads
# the rest of it, as a file or as the keyboard, gets every record.
standard_input_after_the_replies() {
    local lines name
    mapfile -t lines < <(seq -f 'Record %g' 20000)
    for name in /dev/stdin KYBD:; do
        find "$E2E_DIR" -mindepth 1 -delete
        source_file text "${lines[@]}"
        (cd "$E2E_DIR" && { printf '%s\nsd.ans\n' "$name"; cat text; } |
            timeout 20 "$VANTREL" > log 2> errors)
        expect_eq "$name after the replies: status" 0 "$?"
        expect_file "$name after the replies" "$E2E_DIR/sd.ans" <(expected_ansi "${lines[@]}")
    done
}

# A screen that cannot be written says so in one line on standard error, and the run ends
# with status 0 as a trapped failure does, having created nothing.
a_screen_that_cannot_be_written() {
    local case name redirection reason status
    for case in "standard output closed|>&-|Bad file descriptor" \
                "a full device|> /dev/full|No space left on device"; do
        IFS='|' read -r name redirection reason <<< "$case"
        find "$E2E_DIR" -mindepth 1 -delete
        source_file in.txt "x"
        (cd "$E2E_DIR" &&
            printf 'in.txt\nout.ans\n' | eval "timeout 20 \"\$VANTREL\" $redirection" 2> errors)
        status=$?
        expect_eq "$name: status" 0 "$status"
        expect_eq "$name: standard error" \
            "vantrel: the screen cannot be written to standard output: $reason" \
            "$(cat "$E2E_DIR/errors")"
        expect_eq "$name: files" "errors in.txt" "$(cd "$E2E_DIR" && echo *)"
    done
}

e2e_cases replies_that_are_refused standard_input_after_the_replies \
    sources_of_nothing_but_nuls_can_be_stopped a_target_whose_reader_leaves \
    a_screen_that_cannot_be_written
e2e_finish
