#!/usr/bin/env bash
# The command line, as a table of cases: the files before, the arguments, then standard
# output, standard error, the exit status and every file after, byte for byte.
source "$(dirname "$0")/lib.sh"
VANTREL=$1
source "$2"

WORK="$E2E_DIR/work"
BEFORE="$E2E_DIR/before"
TRY="Try 'vantrel --help' for more information."

# --- Making files, run in $WORK before the run ------------------------------------------------

crlf() {  # crlf NAME LINE...: CR LF line ends
    : > "$1"
    (($# < 2)) || printf '%s\r\n' "${@:2}" > "$1"
}
lf() {  # lf NAME LINE...: LF line ends
    : > "$1"
    (($# < 2)) || printf '%s\n' "${@:2}" > "$1"
}
ansi() { expected_ansi "$@"; }  # the ANSI file of these lines
# numbered NAME COUNT: COUNT lines "Line 000000000000001" and so on, CR LF ended.
numbered() { awk -v n="$2" 'BEGIN { for (i = 1; i <= n; i++) printf "Line %015d\r\n", i }' > "$1"; }
ansi_numbered() {  # ansi_numbered COUNT: the ANSI file of `numbered NAME COUNT`
    local lines=() i
    for ((i = 1; i <= $1; i++)); do lines+=("$(printf 'Line %015d' "$i")"); done
    expected_ansi "${lines[@]}"
}

# --- Checks of the files after, run in $WORK -------------------------------------------------

# same FILE COMMAND...: FILE holds exactly what COMMAND prints.
same() {
    local file=$1
    shift
    if [ ! -f "$file" ]; then
        e2e_fail "$CASE: $file is missing"
    elif ! cmp -s "$file" <("$@"); then
        e2e_fail "$CASE: $file differs from '$*'"
        cmp "$file" <("$@") >&2
    fi
}
# unchanged FILE...: each as it was before the run.
unchanged() {
    local file
    for file in "$@"; do
        cmp -s "$file" "$BEFORE/$file" || e2e_fail "$CASE: $file changed"
    done
}
# only NAME...: the folder (and its subfolders) holds exactly these names, so no file was
# created and no temporary file was left.
only() {
    local expected actual
    expected=$(printf '%s\n' "$@" | sort)
    actual=$(find . -mindepth 1 -printf '%P\n' | sort)
    [ "$expected" = "$actual" ] || e2e_fail "$CASE: the files are [$(echo $actual)], not [$*]"
}
mode() {  # mode FILE OCTAL
    expect_eq "$CASE: mode of $1" "$2" "$(stat -c %a "$1")"
}
owned() {  # owned FILE "OWNER:GROUP OCTAL"
    expect_eq "$CASE: owner and mode of $1" "$2" "$(stat -c '%U:%G %a' "$1")"
}

# --- The table's row ---------------------------------------------------------------------------

# row NAME SETUP ARGUMENTS STATUS STDERR STDOUT AFTER
#   SETUP     shell commands run in a fresh $WORK
#   ARGUMENTS the words after `vantrel`, as the shell reads them; redirections may follow
#             them. Standard input is /dev/null unless they redirect it. $WRAP, when SETUP sets
#             it, comes before the command (a command to run it under, or `umask 027;`); as_nobody
#             in SETUP runs the program as nobody when the test runs as root.
#   STATUS    the exit status
#   STDERR    an extended regular expression that the whole of standard error must match
#   STDOUT    a command that prints the expected standard output, byte for byte; empty: none
#   AFTER     the checks of the files after
row() {
    e2e_case "$1" || return 0
    CASE=$1
    local setup=$2 arguments=$3 status=$4 errors=$5 output=$6 after=$7 got
    if [[ $setup == *as_nobody* && -n $AS_USER_MISSING ]]; then
        e2e_skip "$CASE: $AS_USER_MISSING"
        return
    fi
    if [[ $setup == *as_root* && $(id -u) -ne 0 ]]; then
        e2e_skip "$CASE: only root may give files to another owner"
        return
    fi
    if [[ $setup == *failing* ]] && ! strace -o /dev/null true 2> /dev/null; then
        e2e_skip "$CASE: strace cannot run here (Debian package strace; ptrace may be refused)"
        return
    fi
    rm -rf "$WORK" "$BEFORE"
    mkdir -p "$WORK"
    WRAP=
    RUN=$VANTREL
    cd "$WORK" && eval "$setup" || e2e_fail "$CASE: setup failed"
    cd "$E2E_DIR" && cp -a "$WORK" "$BEFORE"
    (
        cd "$WORK" && set -o pipefail &&
            eval "$WRAP timeout 20 \"\$RUN\" $arguments" < /dev/null > "$E2E_DIR/out" \
                2> "$E2E_DIR/err"
    )
    got=$?
    expect_eq "$CASE: status" "$status" "$got"
    [[ "$(cat "$E2E_DIR/err"; echo .)" =~ ^${errors}\.$ ]] ||
        e2e_fail "$CASE: standard error '$(cat "$E2E_DIR/err")' does not match '$errors'"
    if [ -n "$output" ]; then
        cmp -s "$E2E_DIR/out" <(cd "$WORK" && eval "$output") ||
            e2e_fail "$CASE: standard output differs from '$output': $(head -c 300 "$E2E_DIR/out" | od -c | head -5)"
    elif [ -s "$E2E_DIR/out" ]; then
        e2e_fail "$CASE: wrote to standard output: $(head -c 200 "$E2E_DIR/out")"
    fi
    # In this shell, so that the checks' failures count.
    cd "$WORK" && eval "$after"
    cd "$E2E_DIR" || return
}

NL=$'\n'
usage() { printf 'vantrel: %s\n%s\n' "$1" "$TRY"; }
# Root reads and writes every file; a case about permissions runs as nobody instead, when its
# setup calls as_nobody. Nobody may not reach the build (a clone in a home of mode 700), so such
# a case runs a copy of the program in the test's folder, which every user can reach unless
# TMPDIR is closed to them too: then those cases are skipped, saying why.
AS_USER=
AS_USER_MISSING=
chmod 755 "$E2E_DIR"
if [ "$(id -u)" -eq 0 ] && [ -z "$E2E_LIST" ]; then
    AS_USER="setpriv --reuid=nobody --regid=nogroup --clear-groups"
    mkdir "$E2E_DIR/bin" && cp "$VANTREL" "$E2E_DIR/bin/vantrel"
    $AS_USER timeout 20 "$E2E_DIR/bin/vantrel" --version > /dev/null 2>&1 ||
        AS_USER_MISSING="nobody cannot run $E2E_DIR/bin/vantrel: a folder above it is closed to them"
fi
as_nobody() {
    [ -z "$AS_USER" ] && return
    WRAP=$AS_USER
    RUN=$E2E_DIR/bin/vantrel
}
as_root() { :; }  # in SETUP: the case needs root, and is skipped without
# failing CALL ERROR, in SETUP: every call CALL that the program makes fails with ERROR, as
# strace makes it fail.
failing() { WRAP="strace -f -qq -o /dev/null -e inject=$1:error=$2"; }

# The forms and names. A row is: name, setup, arguments, status, standard error, standard
# output, files after.
row "default target" "crlf in.txt one two" \
    "in.txt" 0 "" "" \
    "same in.ans ansi one two; only in.txt in.ans"
row "explicit target" "crlf in.txt one two" \
    "in.txt out.ans" 0 "" "" \
    "same out.ans ansi one two; only in.txt out.ans"
row "only the base name's extension goes" "mkdir a.b; crlf a.b/c x; crlf README y" \
    "a.b/c && \"\$VANTREL\" README" 0 "" "" \
    "same a.b/c.ans ansi x; same README.ans ansi y; only a.b a.b/c a.b/c.ans README README.ans"
row "standard input to standard output" "crlf in.txt one two" \
    "- < in.txt" 0 "" "ansi one two" \
    "only in.txt"
row "standard input to a target" "crlf in.txt one" \
    "- out.ans < in.txt" 0 "" "" \
    "same out.ans ansi one; only in.txt out.ans"
row "a source to standard output" "crlf in.txt one" \
    "in.txt -" 0 "" "ansi one" \
    "only in.txt"
row "names are host paths: blanks, quotes, commas and device forms" \
    "crlf ' my \"file\", v1.txt' x; crlf 'CONS:.txt' y" \
    "' my \"file\", v1.txt' && \"\$VANTREL\" CONS:.txt" 0 "" "" \
    "same ' my \"file\", v1.ans' ansi x; same CONS:.ans ansi y
     only ' my \"file\", v1.txt' ' my \"file\", v1.ans' CONS:.txt CONS:.ans"
row "options among the names, and -- before a name like an option" "crlf -q.txt x" \
    "-v -- -q.txt out.ans" 0 "-q.txt -> out.ans \(code page 437\)$NL" "" \
    "same out.ans ansi x; only -q.txt out.ans"
row "verbose with a default target and standard output" "crlf a.txt x" \
    "--verbose a.txt && \"\$VANTREL\" -v a.txt -" 0 "a.txt -> a.ans \(code page 437\)${NL}a.txt -> - \(code page 437\)$NL" "ansi x" \
    "same a.ans ansi x"

# Line ends.
row "a lone LF ends a line by default" "lf in.txt one two three" \
    "in.txt" 0 "" "" \
    "same in.ans ansi one two three"
row "CR, CR LF and LF each end a line, and LF CR is two line ends" \
    "printf 'a\rb\r\nc\nd\n\re' > in.txt" \
    "in.txt" 0 "" "" \
    "same in.ans ansi a b c d '' e"
row "--line-ends=dos keeps a lone LF in its line" "lf in.txt one two" \
    "--line-ends=dos in.txt" 0 "" "" \
    "same in.ans ansi $'one\ntwo\n'"
row "--line-ends any as two words" "lf in.txt one two" \
    "--line-ends any in.txt" 0 "" "" \
    "same in.ans ansi one two"

# What the line rules drop is told, as replacements are, and fails the file under --strict:
# NUL bytes, the bytes after a Ctrl+Z that ends the text, lines past the SAUCE record's count.
CTRL_Z="the text ends at a Ctrl\\+Z on line"  # as a regular expression
row "NUL bytes and what follows a Ctrl+Z are told" "" \
    "- - < <(printf 'a\\0b\\x1ac\\n')" 0 \
    "vantrel: -: 1 NUL byte dropped${NL}vantrel: -: $CTRL_Z 1; 2 bytes after it not converted$NL" \
    "ansi ab" "only"
row "--strict fails on a NUL byte" "" \
    "--strict - - < <(printf 'a\\0b\\x1ac\\n')" 1 \
    "vantrel: -: not written: 1 NUL byte dropped \(--strict\)$NL" \
    "ansi ab | head -c -6" "only"
row "a Ctrl+Z where a line would begin, and the rest of a large file" \
    "numbered in.txt 11; { printf '\\x1a'; head -c 840 /dev/zero; } >> in.txt" \
    "in.txt" 0 "vantrel: in.txt: $CTRL_Z 12; 840 bytes after it not converted$NL" "" \
    "same in.ans ansi_numbered 11"
row "--strict fails on a Ctrl+Z with bytes after it, and the target stays as it was" \
    "crlf in.txt one two; printf '\\x1a.' >> in.txt; crlf in.ans old" \
    "--strict in.txt" 1 \
    "vantrel: in.txt: not written: $CTRL_Z 3; 1 byte after it not converted \(--strict\)$NL" "" \
    "unchanged in.ans; only in.txt in.ans"
row "a Ctrl+Z last in the file drops nothing" "crlf in.txt one; printf '\\x1a' >> in.txt" \
    "--strict in.txt" 0 "" "" "same in.ans ansi one"
row "lines past the SAUCE record's count are told, and fail under --strict" "seq 70000 > in.txt" \
    "--sauce in.txt && \"\$VANTREL\" --sauce --strict in.txt out.ans" 1 \
    "vantrel: in.txt: 70000 lines; the SAUCE record says 65535${NL}vantrel: in.txt: not written: 70000 lines; the SAUCE record says 65535 \(--strict\)$NL" "" \
    "[ \$(tail -c 128 in.ans | head -c 7) = SAUCE00 ] || e2e_fail \"\$CASE: no record\"
     only in.txt in.ans"
# Each record counts the rows of its own file (TInfo2, 98 bytes into the record), however many
# files the same job converted before it.
for jobs in 1 2; do
    row "each SAUCE record counts its own file's lines, -j $jobs" \
        "mkdir out; crlf a.txt 1 2 3; crlf b.txt 1 2; crlf c.txt 1 2 3 4 5; crlf d.txt 1" \
        "--sauce -j $jobs -t out a.txt b.txt c.txt d.txt" 0 "" "" \
        "expect_eq \"\$CASE: lines\" '3 2 5 1' \"\$(for f in a b c d; do
             tail -c 30 out/\$f.ans | od -An -tu2 -N 2 | tr -d ' '; done | paste -sd ' ')\""
done

# A target directory.
row "-t with two sources" "mkdir out sub; crlf a.txt one; crlf sub/b.txt two" \
    "-t out a.txt sub/b.txt" 0 "" "" \
    "same out/a.ans ansi one; same out/b.ans ansi two; only a.txt sub sub/b.txt out out/a.ans out/b.ans"
row "-t: a second source giving the same target is refused" \
    "mkdir out sub; crlf a.txt one; crlf sub/a.txt two" \
    "--target-directory=out a.txt sub/a.txt" 1 \
    "vantrel: sub/a.txt: will not overwrite just-created 'out/a.ans'$NL" "" \
    "same out/a.ans ansi one; only a.txt sub sub/a.txt out out/a.ans"
row "-t: a source that failed holds no target, so the next one with it is written" \
    "mkdir out sub; crlf a.txt one; crlf sub/a.txt two" \
    "-t out missing/a.txt a.txt sub/a.txt" 1 \
    "vantrel: missing/a.txt: No such file or directory${NL}vantrel: sub/a.txt: will not overwrite just-created 'out/a.ans'$NL" "" \
    "same out/a.ans ansi one; only a.txt sub sub/a.txt out out/a.ans"
row "-t: a target reached through a symbolic link is the file it names" \
    "mkdir out; crlf a2.txt one; crlf b.txt two; crlf out/b.ans old; ln -s b.ans out/a2.ans" \
    "-v -t out a2.txt b.txt" 1 \
    "a2.txt -> out/a2.ans \(code page 437\)${NL}vantrel: b.txt: will not overwrite just-created 'out/b.ans'$NL" "" \
    "same out/b.ans ansi one; [ -L out/a2.ans ] || e2e_fail \"\$CASE: the link went\"
     only a2.txt b.txt out out/a2.ans out/b.ans"
row "-t: a hard link is split by the first target, so the second is a file of its own" \
    "mkdir out; crlf a.txt one; crlf b.txt two; crlf out/a.ans old; ln out/a.ans out/b.ans" \
    "-t out a.txt b.txt" 0 "" "" \
    "same out/a.ans ansi one; same out/b.ans ansi two; only a.txt b.txt out out/a.ans out/b.ans"
row "-t: a failing source leaves the others converted" "mkdir out; crlf b.txt two" \
    "-t out missing.txt b.txt" 1 "vantrel: missing.txt: No such file or directory$NL" "" \
    "same out/b.ans ansi two; only b.txt out out/b.ans"
row "-t to a folder that does not exist" "crlf a.txt x" \
    "-t none a.txt" 1 "vantrel: none: No such file or directory$NL" "" \
    "only a.txt"
row "-t to a file" "crlf a.txt x" \
    "-t a.txt a.txt" 1 "vantrel: a.txt: Not a directory$NL" "" \
    "unchanged a.txt; only a.txt"

# Usage errors: the message, the hint, status 2, nothing written.
usage_error() {  # usage_error ARGUMENTS MESSAGE
    row "usage: $1" "crlf in.txt x; mkdir out" "$1" 2 "$(usage "$2")$NL" "" "only in.txt out"
}
usage_error "--bogus in.txt" "unrecognized option '--bogus'"
usage_error "-x in.txt" "invalid option -- 'x'"
usage_error "--line-ends=sometimes in.txt" \
    "invalid argument 'sometimes' for '--line-ends' \(valid: 'any', 'dos'\)"
usage_error "in.txt --line-ends" "option '--line-ends' requires an argument"
usage_error "--quiet=yes in.txt" "option '--quiet' doesn't allow an argument"
usage_error "in.txt a.ans b.ans" "extra operand 'b.ans'"
usage_error "-t out" "missing file operand"
usage_error "-t out in.txt -" "standard input \('-'\) cannot be a SOURCE with a target directory"

# Failures: one message naming the file as given, status 1, no target left behind, an existing
# target as it was.
row "a source that does not exist" "" \
    "nothing.txt out.ans" 1 "vantrel: nothing.txt: No such file or directory$NL" "" \
    "only"
row "a source that is a directory" "mkdir d" \
    "d out.ans" 1 "vantrel: d: Is a directory$NL" "" \
    "only d"
row "a source that may not be read" "crlf in.txt x; chmod 000 in.txt; chmod 777 .; as_nobody" \
    "in.txt" 1 "vantrel: in.txt: Permission denied$NL" "" \
    "only in.txt"
row "a target that may not be written keeps its contents" \
    "crlf in.txt x; crlf out.ans old; chmod 444 out.ans; chmod 777 .; as_nobody" \
    "in.txt out.ans" 1 "vantrel: out.ans: Permission denied$NL" "" \
    "unchanged out.ans; only in.txt out.ans"
row "the same file as the source, by name" "crlf in.txt x" \
    "in.txt in.txt" 1 "vantrel: in.txt: is the same file as the source$NL" "" \
    "unchanged in.txt; only in.txt"
row "the same file through a folder and .." "mkdir sub; crlf in.txt x" \
    "in.txt ./sub/../in.txt" 1 "vantrel: ./sub/../in.txt: is the same file as the source$NL" "" \
    "unchanged in.txt; only sub in.txt"
row "the same file through a symbolic link and a hard link" \
    "crlf in.txt x; ln -s in.txt soft.ans; ln in.txt hard.ans" \
    "in.txt soft.ans; \"\$VANTREL\" in.txt hard.ans" 1 \
    "vantrel: soft.ans: is the same file as the source${NL}vantrel: hard.ans: is the same file as the source$NL" "" \
    "unchanged in.txt; only in.txt soft.ans hard.ans"
row "standard output that is the source" "crlf in.txt x" \
    "in.txt - >> in.txt" 1 "vantrel: -: is the same file as the source$NL" "" \
    "unchanged in.txt; only in.txt"
row "a line longer than the dialogue's limit" \
    "awk 'BEGIN { printf \"short\r\n\"; for (i = 0; i < 32767; i++) printf \"x\" }' > in.txt
     crlf in.ans old" \
    "in.txt" 0 "" "" \
    "same in.ans ansi short \$(tail -n 1 in.txt); only in.txt in.ans"
row "a line of exactly the limit" \
    "awk 'BEGIN { for (i = 0; i < 32766; i++) printf \"x\" }' > in.txt" \
    "in.txt" 0 "" "" \
    "same in.ans ansi \$(cat in.txt)"
row "a full disk keeps the existing target" \
    "numbered in.txt 200; crlf out.ans old; WRAP='prlimit --fsize=2300'" \
    "in.txt out.ans" 1 "vantrel: out.ans: write error: File too large$NL" "" \
    "unchanged out.ans; only in.txt out.ans"
# A failed read names its source, a failed write its target, each saying what failed.
row "a full device as the target" "crlf in.txt x" \
    "in.txt /dev/full" 1 "vantrel: /dev/full: write error: No space left on device$NL" "" \
    "only in.txt"
row "a full device as standard output" "crlf in.txt x" \
    "in.txt - > /dev/full" 1 "vantrel: -: write error: No space left on device$NL" "" \
    "only in.txt"
row "a source whose read fails (its first page is not mapped)" "" \
    "/proc/self/mem out.ans" 1 "vantrel: /proc/self/mem: read error: Input/output error$NL" "" \
    "only"
row "a target in a folder that does not exist" "crlf in.txt x" \
    "in.txt none/out.ans" 1 "vantrel: none/out.ans: No such file or directory$NL" "" \
    "only in.txt"
row "a target that is a directory" "crlf in.txt x; mkdir d" \
    "in.txt d" 1 "vantrel: d: Is a directory$NL" "" \
    "only in.txt d"

# A name that holds anything but printable characters is quoted in every message as a shell
# reads it back, so that none of its bytes acts on the terminal; a plain name is as it is. Each
# case: the name, then how standard error shows it.
literally() { sed 's/[][\\.*^$+?(){}|]/\\&/g' <<< "$1"; }  # as a regular expression
quoted_names=(
    $'nonexist\nfile' "'nonexist'\$'\\n''file'"
    $'no\e]0;pwned\a\e[31mred' "'no'\$'\\033'']0;pwned'\$'\\a\\033''[31mred'"
    $'bad\xff.txt' "'bad'\$'\\377''.txt'"
    '' "''"
    "it's café.txt" "it's café.txt"
)
for ((i = 0; i < ${#quoted_names[@]}; i += 2)); do
    NAME=${quoted_names[i]}
    row "a source named ${quoted_names[i + 1]} that does not exist" "" \
        '"$NAME"' 1 "$(literally "vantrel: ${quoted_names[i + 1]}: No such file or directory")$NL" "" \
        "only"
done
row "-v and a second source for the same target quote the names" \
    "mkdir out sub; crlf \$'a\\n.txt' one; crlf \$'sub/a\\n.txt' two" \
    "-v -t out \$'a\\n.txt' \$'sub/a\\n.txt'" 1 \
    "$(literally "'a'\$'\\n''.txt' -> 'out/a'\$'\\n''.ans' (code page 437)
vantrel: 'sub/a'\$'\\n''.txt': will not overwrite just-created 'out/a'\$'\\n''.ans'")$NL" "" \
    "same out/a\$'\\n'.ans ansi one"
usage_error "in.txt a.ans \$'b\\e[31m'" "$(literally "extra operand 'b'\$'\\033''[31m'")"

# How targets are written.
row "a linked target: the file it names is replaced and the link stays" \
    "crlf in.txt x; mkdir real; crlf real/t.ans old; ln -s real/t.ans link.ans" \
    "in.txt link.ans" 0 "" "" \
    "same real/t.ans ansi x; [ -L link.ans ] || e2e_fail \"\$CASE: the link went\"
     only in.txt real real/t.ans link.ans"
row "a replaced target keeps its mode, a new one gets the umask's" \
    "crlf in.txt x; crlf old.ans old; chmod 604 old.ans; WRAP='umask 027;'" \
    "in.txt old.ans && \"\$VANTREL\" in.txt new.ans" 0 "" "" \
    "same old.ans ansi x; mode old.ans 604; same new.ans ansi x; mode new.ans 640"
row "a replaced target keeps its owner, group and every mode bit" \
    "as_root; crlf in.txt x
     for m in 600 4755 2775 1644; do crlf t\$m.ans old; chown nobody:nogroup t\$m.ans; chmod \$m t\$m.ans; done" \
    "in.txt t600.ans && \"\$VANTREL\" in.txt t4755.ans && \"\$VANTREL\" in.txt t2775.ans &&
     \"\$VANTREL\" in.txt t1644.ans" 0 "" "" \
    "owned t600.ans 'nobody:nogroup 600'; owned t4755.ans 'nobody:nogroup 4755'
     owned t2775.ans 'nobody:nogroup 2775'; owned t1644.ans 'nobody:nogroup 1644'
     same t600.ans ansi x; same t1644.ans ansi x; only in.txt t600.ans t4755.ans t2775.ans t1644.ans"
row "a user who replaces another's file gets one of their own, without setuid and setgid" \
    "as_root; crlf in.txt x; crlf t.ans old; chmod 7777 t.ans; chmod 777 .; as_nobody" \
    "in.txt t.ans" 0 "" "" \
    "owned t.ans 'nobody:nogroup 1777'; same t.ans ansi x; only in.txt t.ans"
# A replaced target's mode that the file system refuses (EPERM, as FAT through FUSE does) is
# the file system's; any other failure to set it fails the file, the target as it was.
row "a replaced target's mode refused by the file system" \
    "crlf in.txt x; crlf old.ans old; failing fchmod EPERM" "in.txt old.ans" 0 "" "" \
    "same old.ans ansi x; only in.txt old.ans"
row "a replaced target's mode that cannot be set fails the file" \
    "crlf in.txt x; crlf old.ans old; failing fchmod EIO" "in.txt old.ans" 1 \
    "vantrel: old.ans: (.+: )?Input/output error$NL" "" "unchanged old.ans; only in.txt old.ans"
# Existing targets kept (-n) or replaced when the user says so (-i); a skipped source is one
# line and leaves the status alone, as cp -n and cp -i do.
row "-n keeps an existing target, the implied one too, and says so" \
    "crlf welcome.txt x; echo art > welcome.ans" \
    "-n welcome.txt" 0 "vantrel: welcome.txt: not replacing 'welcome.ans'$NL" "" \
    "unchanged welcome.ans; only welcome.txt welcome.ans"
row "-n writes a target that does not exist, and keeps a link that names no file" \
    "crlf in.txt x; ln -s made.ans link.ans" \
    "--no-clobber in.txt && \"\$VANTREL\" -n in.txt link.ans" 0 \
    "vantrel: in.txt: not replacing 'link.ans'$NL" "" \
    "same in.ans ansi x; only in.txt in.ans link.ans"
# Links as cp and the kernel's fs.protected_symlinks take them: not through a link that names no
# file, nor through one that a third user owns in a sticky folder that anyone may write.
row "a link that names no file is not written through" \
    "crlf in.txt x; ln -s made.ans link.ans" \
    "in.txt link.ans" 1 "vantrel: link.ans: not writing through dangling symlink$NL" "" \
    "only in.txt link.ans"
row "a link that another user planted in a shared folder is not followed" \
    "as_root; crlf in.txt x; crlf mine.ans old; mkdir -m 1777 shared
     ln -s ../mine.ans shared/t.ans; chown -h nobody shared/t.ans" \
    "in.txt shared/t.ans" 1 \
    "vantrel: shared/t.ans: not following a link that nobody owns in a shared folder$NL" "" \
    "unchanged mine.ans; only in.txt mine.ans shared shared/t.ans"
row "a link in a shared folder that the user or the folder's owner made is followed" \
    "as_root; crlf in.txt x; crlf mine.ans old; crlf theirs.ans old; mkdir -m 1777 shared
     ln -s ../mine.ans shared/mine.ans; ln -s ../theirs.ans shared/theirs.ans
     chown -h nobody shared shared/theirs.ans" \
    "in.txt shared/mine.ans && \"\$VANTREL\" in.txt shared/theirs.ans" 0 "" "" \
    "same mine.ans ansi x; same theirs.ans ansi x
     only in.txt mine.ans theirs.ans shared shared/mine.ans shared/theirs.ans"
row "-n with -t: each existing target one line, the others written" \
    "mkdir out; crlf a.txt one; crlf b.txt two; crlf c.txt three; echo art > out/b.ans
     ln -s /dev/null out/c.ans" \
    "-n -t out a.txt b.txt c.txt" 0 \
    "vantrel: b.txt: not replacing 'out/b.ans'${NL}vantrel: c.txt: not replacing 'out/c.ans'$NL" "" \
    "same out/a.ans ansi one; unchanged out/b.ans; only a.txt b.txt c.txt out out/a.ans out/b.ans out/c.ans"
row "-n: a source that cannot be read still fails" "echo art > missing.ans" \
    "-n missing.txt" 1 "vantrel: missing.txt: No such file or directory$NL" "" \
    "unchanged missing.ans; only missing.ans"
row "-i with no terminal to ask on skips the source, and asks nothing for a new target" \
    "crlf in.txt x; echo art > out.ans; WRAP='setsid -w'" \
    "-i in.txt out.ans && setsid -w \"\$VANTREL\" -i in.txt new.ans" 0 \
    "vantrel: in.txt: not replacing 'out.ans'$NL" "" \
    "unchanged out.ans; same new.ans ansi x; only in.txt out.ans new.ans"
row "a device target is written directly" "crlf in.txt x" \
    "in.txt /dev/null" 0 "" "" \
    "only in.txt"
row "a broken pipe on standard output: no message, the status of SIGPIPE" "numbered big.txt 100000" \
    "big.txt - | head -c 10 > /dev/null" 141 "" "" \
    "only big.txt"
row "SIGPIPE ignored at the start: a broken pipe on standard output is a write failure" \
    "numbered big.txt 100000; WRAP=\"trap '' PIPE;\"" \
    "big.txt - | head -c 10 > /dev/null" 1 "vantrel: -: write error: Broken pipe$NL" "" \
    "only big.txt"
row "standard output closed" "crlf in.txt x" \
    "in.txt - >&-" 1 "vantrel: -: write error: Bad file descriptor$NL" "" \
    "only in.txt"
row "-h is --help" "" "-h" 0 "" "\"\$VANTREL\" --help" "only"
row "standard output closed, help asked for" "" \
    "--help >&-" 1 "vantrel: write error: Bad file descriptor$NL" "" \
    "only"

# --- Runs that a row cannot show ---------------------------------------------------------------

# writing_past PID BYTES: the process PID, or one it started (vantrel under timeout), holds open
# a file of more than BYTES bytes: the target it writes, whether or not it has a name yet.
writing_past() {
    local process fd
    for process in "$1" $(pgrep -P "$1"); do
        for fd in /proc/"$process"/fd/*; do
            (($(stat -L -c %s "$fd" 2> /dev/null || echo 0) > $2)) && return 0
        done
    done
    return 1
}

# A signal in the middle of a conversion ends it with 128 + the signal and leaves the existing
# target as it was, with nothing beside it: not even SIGKILL, which no program can act on, since
# the new file has no name until it is complete. The source is a pipe that has given 5 MB and
# stays open, so the signal finds vantrel in the middle of the copy, whatever the machine's speed.
signal_during_a_conversion() {
    local signal=$1 status=$2 pid got i
    CASE="SIG$signal during a conversion"
    rm -rf "$WORK" && mkdir -p "$WORK" && cd "$WORK" || return
    crlf old.ans "the old target"
    cp old.ans "$E2E_DIR/old.ans"
    mkfifo source
    numbered "$E2E_DIR/big.txt" 200000
    { cat "$E2E_DIR/big.txt"; exec sleep 20; } > source &
    local writer=$!
    timeout 20 "$VANTREL" source old.ans 2> "$E2E_DIR/err" &
    pid=$!
    for ((i = 0; i < 200; i++)); do
        writing_past "$pid" 4000000 && break
        sleep 0.05
    done
    ((i < 200)) || e2e_fail "$CASE: no new target of 4 MB written"
    # To vantrel itself: timeout would take SIGKILL, and it ends as vantrel did.
    kill -s "$signal" "$(pgrep -P "$pid" -x vantrel)"
    wait "$pid"
    got=$?
    kill "$writer" 2> /dev/null
    wait "$writer" 2> /dev/null
    expect_eq "$CASE: status" "$status" "$got"
    [ -s "$E2E_DIR/err" ] && e2e_fail "$CASE: a message: $(cat "$E2E_DIR/err")"
    cmp -s old.ans "$E2E_DIR/old.ans" || e2e_fail "$CASE: the old target changed"
    only old.ans source
    cd "$E2E_DIR" || return
}

# signal_pending PID SIGNAL: the process PID has SIGNAL pending, not yet delivered.
signal_pending() {
    local bit=$((1 << ($(kill -l "$2") - 1))) pending
    for pending in $(awk '/^(SigPnd|ShdPnd):/ { print $2 }' "/proc/$1/status" 2> /dev/null); do
        ((0x$pending & bit)) && return 0
    done
    return 1
}

# A signal ignored when vantrel starts stays ignored: under nohup (HUP) or a shell's `trap ''`,
# the signal sent in the middle of the copy changes nothing, and the whole file is written over
# the old target. The source is a pipe that has given 5 MB and ends once the signal is sent.
# WRAP starts vantrel in place of the shell that runs it.
ignored_signal_during_a_conversion() {
    local signal=$1 wrap=$2 pid i
    CASE="SIG$signal ignored at the start, during a conversion"
    rm -rf "$WORK" && mkdir -p "$WORK" && cd "$WORK" || return
    crlf old.ans "the old target"
    mkfifo source
    numbered "$E2E_DIR/big.txt" 200000
    "$VANTREL" "$E2E_DIR/big.txt" "$E2E_DIR/big.ans"
    { cat "$E2E_DIR/big.txt"; exec sleep 20; } > source &
    local writer=$!
    eval "$wrap \"\$VANTREL\" source old.ans" < /dev/null > "$E2E_DIR/out" 2> "$E2E_DIR/err" &
    pid=$!
    for ((i = 0; i < 200; i++)); do
        writing_past "$pid" 4000000 && break
        sleep 0.05
    done
    kill -s "$signal" "$pid"
    # The signal is dealt with, by vantrel's own handling or by none, before the source ends.
    for ((i = 0; i < 200; i++)); do
        signal_pending "$pid" "$signal" || break
        sleep 0.05
    done
    kill "$writer"
    wait "$writer" 2> /dev/null
    for ((i = 0; i < 200; i++)); do
        kill -0 "$pid" 2> /dev/null || break
        sleep 0.05
    done
    kill -KILL "$pid" 2> /dev/null && e2e_fail "$CASE: vantrel did not end"
    wait "$pid"
    expect_eq "$CASE: status" 0 "$?"
    [ -s "$E2E_DIR/err" ] && e2e_fail "$CASE: a message: $(cat "$E2E_DIR/err")"
    cmp -s old.ans "$E2E_DIR/big.ans" || e2e_fail "$CASE: the target is not the whole file"
    only old.ans source
    cd "$E2E_DIR" || return
}

# A source that shrinks while it is read: the target is a pipe that nobody reads yet, so that
# vantrel waits with most of the source unread while the source is cut.
shrinking_source() {
    CASE="a source that shrinks while it is read"
    rm -rf "$WORK" && mkdir -p "$WORK" && cd "$WORK" || return
    numbered source.txt 100000
    mkfifo target
    exec 4<> target  # opened both ways, so that vantrel's opening does not wait for a reader
    timeout 20 "$VANTREL" source.txt target 2> "$E2E_DIR/err" &
    local pid=$! i converter fd
    # Asleep after reading part of the source, it is waiting for the pipe to drain.
    for ((i = 0; i < 200; i++)); do
        converter=$(pgrep -P "$pid" vantrel)
        fd=$(find "/proc/$converter/fd" -lname "*/source.txt" -printf '%f\n' 2> /dev/null)
        if [ -n "$fd" ] && [ "$(awk '{ print $3 }' "/proc/$converter/stat")" = S ] &&
            [ "$(awk '/^pos:/ { print $2 }' "/proc/$converter/fdinfo/$fd")" -gt 0 ]; then
            break
        fi
        sleep 0.05
    done
    truncate -s 1000 source.txt
    cat <&4 > /dev/null &
    local reader=$!
    wait "$pid"
    expect_eq "$CASE: status" 1 "$?"
    expect_eq "$CASE: message" "vantrel: source.txt: shrank while being read" "$(cat "$E2E_DIR/err")"
    exec 4>&-
    kill "$reader" 2> /dev/null
    wait "$reader" 2> /dev/null
    cd "$E2E_DIR" || return
}

# A slow source streams: fed through standard input a line at a time, the next only once the
# record of the one before is in the output, although the output is written in large blocks.
slow_source_streams() {
    CASE="a slow source streams"
    rm -rf "$WORK" && mkdir -p "$WORK" && cd "$WORK" || return
    local lines=() i k expected
    for ((i = 1; i <= 5; i++)); do lines+=("line $i of a slow source"); done
    mkfifo slow
    exec 5<> slow  # held open both ways: the source neither waits to be opened nor ends
    timeout 30 "$VANTREL" - - < slow > out.ans 2> "$E2E_DIR/err" 5>&- &
    local pid=$!
    for ((k = 1; k <= ${#lines[@]}; k++)); do
        printf '%s
' "${lines[k - 1]}" >&5
        # The header and the first k records: the whole file of k lines without its trailer.
        expected_ansi "${lines[@]:0:k}" | head -c -6 > "$E2E_DIR/expected"
        for ((i = 0; i < 200; i++)); do
            cmp -s out.ans "$E2E_DIR/expected" && break
            sleep 0.05
        done
        cmp -s out.ans "$E2E_DIR/expected" ||
            { e2e_fail "$CASE: record $k is not in the output before line $((k + 1)) comes"; break; }
    done
    exec 5>&-
    wait "$pid"
    expect_eq "$CASE: status" 0 "$?"
    same out.ans ansi "${lines[@]}"
    cd "$E2E_DIR" || return
}

# jobs_sources FIFOS: in $WORK/src, 200 sources named in $WORK/names, one to a line, among them
# failures (missing sources, a folder, a line too long, a second source with the target of a
# first); with FIFOS 1, sources 100 to 103 are pipes that nobody writes.
jobs_sources() {
    local i name
    mkdir -p src/again src/folder.txt
    : > names
    for ((i = 0; i < 200; i++)); do
        name=src/bulletin-$i.txt
        if ((i % 37 == 5)); then
            name=src/missing-$i.txt
        elif ((i == 60)); then
            name=src/folder.txt
        elif ((i == 70)); then
            printf '%33000s\r\n' long > "$name"
        elif ((i % 41 == 7)); then
            numbered src/again/bulletin-$((i - 7)).txt 3
            name=src/again/bulletin-$((i - 7)).txt
        elif (($1 && i >= 100 && i < 104)); then
            mkfifo "$name"
        else
            numbered "$name" $((i % 50 * 7))
        fi
        printf '%s\n' "$name" >> names
    done
}

# With -j 4, 200 sources give the same lines on standard error in the same order, the same
# files and the same status as with -j 1, whether the run ends by itself or a signal ends it
# in the middle: the signal comes once the -v line of the source before the first pipe is out,
# with every source before it done and each job at a pipe.
jobs_give_the_run_of_one() {
    local fifos=$1 jobs i pid sources status=() errors=()
    CASE="-j 4 as -j 1"
    ((fifos)) && CASE+=", a signal in the middle"
    rm -rf "$WORK" && mkdir -p "$WORK" && cd "$WORK" || return
    jobs_sources "$fifos"
    for jobs in 1 4; do
        mkdir "out$jobs"
        mapfile -t sources < names
        (cd "out$jobs" && mkdir out &&
            exec timeout -k 5 30 "$VANTREL" -v -j "$jobs" -t out "${sources[@]/#/../}" 2> errors) &
        pid=$!
        if ((fifos)); then
            for ((i = 0; i < 200; i++)); do
                grep -q '^\.\./src/bulletin-99\.txt -> ' "out$jobs/errors" 2> /dev/null && break
                sleep 0.05
            done
            kill -TERM "$pid"  # timeout passes it on
        fi
        wait "$pid"
        status+=("$?")
        errors+=("$(cat "out$jobs/errors")")
        [ -n "$(find "out$jobs/out" -name '.vantrel-*')" ] && e2e_fail "$CASE: a temporary file left"
    done
    expect_eq "$CASE: status" "${status[0]}" "${status[1]}"
    expect_eq "$CASE: standard error" "${errors[0]}" "${errors[1]}"
    diff -r out1/out out4/out > /dev/null || e2e_fail "$CASE: the files differ"
    [ "$(find out1/out -type f | wc -l)" -gt 80 ] || e2e_fail "$CASE: too few files written"
    ((fifos)) && expect_eq "$CASE: the signal's status" 143 "${status[0]}"
    cd "$E2E_DIR" || return
}

# For every source, the command line with --line-ends=dos writes the file that the dialogue
# writes in line mode; --line-ends=any is the command line's default, and the dialogue takes it
# too; by it a text with LF line ends gives the file of its CR LF twin.
same_file_as_the_dialogue() {
    local name source
    rm -rf "$WORK" && mkdir -p "$WORK" && cd "$WORK" || return
    local -A sources=(
        [empty]=''
        [crlf]='one\r\ntwo\r\n'
        [lone_cr]='one\rtwo\r'
        [lone_lf]='one\ntwo\nthree'
        [lf_cr]='a\n\rb\r\n'
        [cr_cr_lf]='a\r\r\nb'
        [nul]='a\0b\r\n\0'
        [ctrl_z]='a\r\n\x1ab\r\n'
        [mixed]='a\rb\r\nc\nd\x1a'
        [bytes]='\t"q, r"\x1b[1m\x80\xff\r\n'
    )
    for name in "${!sources[@]}"; do
        CASE="same file as the dialogue: $name"
        printf "${sources[$name]}" > "$name.txt"
        printf '%s\n' "$name.txt" dialogue.ans | "$VANTREL" > /dev/null 2>&1
        "$VANTREL" --line-ends=dos "$name.txt" dos.ans
        cmp -s dialogue.ans dos.ans || e2e_fail "$CASE: --line-ends=dos differs from the dialogue"
        printf '%s\n' "$name.txt" dialogue-any.ans | "$VANTREL" --line-ends=any > /dev/null 2>&1
        "$VANTREL" "$name.txt" any.ans
        cmp -s dialogue-any.ans any.ans || e2e_fail "$CASE: the dialogue's any differs"
    done
    local i lines=() lf crlf
    for ((i = 1; i <= 300; i++)); do lines+=("line $i, some text"); done
    lf lf.txt "${lines[@]}"
    crlf crlf.txt "${lines[@]}"
    "$VANTREL" lf.txt && "$VANTREL" crlf.txt
    CASE="an LF text and its CR LF twin"
    cmp -s lf.ans crlf.ans || e2e_fail "$CASE: the ANSI files differ"
    same crlf.ans ansi "${lines[@]}"
    cd "$E2E_DIR" || return
}

# In a terminal, the progress line appears once the work has lasted half a second and is gone
# at the end; with -q, and with standard error elsewhere, it never appears. The source is a pipe
# that gives a line every tenth of a second for two seconds, named, or as standard input. The
# line is the file's name (or "standard input") and the size read so far, a regular expression
# of it or, where it must not appear, nothing.
progress_line() {
    local arguments=$1 redirect=$2 expected=$3 seen="" i
    CASE="progress line of '$arguments' '$redirect'"
    e2e_start "mkfifo slow; { for i in \$(seq 20); do printf 'line %d\\n' \$i; sleep 0.1; done; } > slow & :" \
        "sh -c '\"\$0\" $arguments $redirect'"
    for ((i = 0; i < 60; i++)); do
        [ -z "$seen" ] && seen=$(screen_text | grep "vantrel: ")
        [ -s "$E2E_DIR/.status" ] && break
        sleep 0.05
    done
    expect_eq "$CASE: status" 0 "$(wait_exit)"
    if [ -z "$expected" ]; then
        expect_eq "$CASE: the line" "" "$seen"
    elif ! [[ $seen =~ ^${expected}$ ]]; then
        e2e_fail "$CASE: the line '$seen' does not match '$expected'"
    fi
    screen_text | grep -q "vantrel: " && e2e_fail "$CASE: the line is still there at the end"
    [ -n "$redirect" ] && [ -s "$E2E_DIR/errors" ] &&
        e2e_fail "$CASE: the line went to the redirected standard error"
    same_bytes=$(cmp -s "$E2E_DIR/out.ans" <(lines=(); for i in $(seq 20); do lines+=("line $i"); done; expected_ansi "${lines[@]}") && echo yes)
    expect_eq "$CASE: the ANSI file" yes "$same_bytes"
}

# A message told while the progress line is shown takes the line off first: it stands alone on
# its row, and the line comes back below it for the files after it.
message_beside_the_progress_line() {
    CASE="a message while the progress line is shown"
    e2e_start "mkdir out; mkfifo slow; { for i in \$(seq 10); do printf 'line %d\\n' \$i; sleep 0.1; done; } > slow & :" \
        "sh -c '\"\$0\" -t out slow missing.txt'"
    expect_eq "$CASE: status" 1 "$(wait_exit)"
    expect_eq "$CASE: the message's row" "vantrel: missing.txt: No such file or directory" \
        "$(screen_text | grep -F 'missing.txt')"
    screen_text | grep -q "files done" && e2e_fail "$CASE: the progress line is still there"
}

# In the dialogue, a trapped failure is told on standard error too when that is not the screen's
# terminal; the screen stays as it is.
# expect_answered yes|no: out.ans replaced by the conversion of in.txt and nothing told, or kept
# as old.ans holds it and the skip told.
expect_answered() {
    if [ "$1" = yes ]; then
        expect_file "$CASE" "$E2E_DIR/out.ans" <(expected_ansi x)
        expect_eq "$CASE: standard error" "" "$(cat "$E2E_DIR/errors")"
    else
        expect_file "$CASE" "$E2E_DIR/out.ans" "$E2E_DIR/old.ans"
        expect_eq "$CASE: standard error" "vantrel: in.txt: not replacing 'out.ans'" \
            "$(cat "$E2E_DIR/errors")"
    fi
}

# -i asks on the terminal, whatever standard input and error are, and takes an answer that
# begins with y or Y; any other skips the source, told on standard error, with status 0.
interactive() {
    local answer=$1 replaced=$2
    CASE="-i answered '$answer'"
    e2e_start "printf 'x\\r\\n' > in.txt; echo art > out.ans; cp out.ans old.ans" \
        "sh -c '\"\$0\" -i in.txt out.ans < /dev/null 2> errors'"
    wait_for "vantrel: replace 'out.ans'?" || return
    tm send-keys -t 0 -l "$answer"
    tm send-keys -t 0 Enter
    expect_eq "$CASE: status" 0 "$(wait_exit)"
    expect_answered "$replaced"
}

# -i with several sources asks of one target at a time, in the order of the sources, each
# question on a line of its own with its answer, and each answer counts for its own target.
interactive_in_turn() {
    CASE="-i with several sources"
    e2e_start "mkdir out; for s in a b c d; do printf 'line of %s\\r\\n' \$s > \$s.txt; echo old > out/\$s.ans; done" \
        "sh -c '\"\$0\" -i -j 4 -t out a.txt b.txt c.txt d.txt < /dev/null 2> errors'"
    local source answers=(y n y n) i=0
    for source in a b c d; do
        wait_for "vantrel: replace 'out/$source.ans'?" || return
        tm send-keys -t 0 -l "${answers[i++]}"
        tm send-keys -t 0 Enter
    done
    expect_eq "$CASE: status" 0 "$(wait_exit)"
    expect_once_in_order "$CASE" "vantrel: replace 'out/a.ans'? y" "vantrel: replace 'out/b.ans'? n" \
        "vantrel: replace 'out/c.ans'? y" "vantrel: replace 'out/d.ans'? n"
    expect_file "$CASE: a" "$E2E_DIR/out/a.ans" <(expected_ansi "line of a")
    expect_file "$CASE: c" "$E2E_DIR/out/c.ans" <(expected_ansi "line of c")
    expect_eq "$CASE: b and d" "old old" "$(cat "$E2E_DIR/out/b.ans" "$E2E_DIR/out/d.ans" | paste -sd ' ')"
    expect_eq "$CASE: standard error" "vantrel: b.txt: not replacing 'out/b.ans'
vantrel: d.txt: not replacing 'out/d.ans'" "$(cat "$E2E_DIR/errors")"
}

# A file past what the SAUCE record's FileSize holds is told, as lines past its count are: lines
# of 30,000 bytes, 4.3 GB of them (each line counts the 375 rows of 80 columns a viewer draws it
# in), with the record's FileSize read from the last 128 bytes. A row would give it too little
# time on a busy machine.
file_size_told() {
    CASE="a file past the SAUCE record's FileSize is told"
    e2e_case "$CASE" || return 0
    rm -rf "$WORK" && mkdir -p "$WORK" && cd "$WORK" || return
    (
        set -o pipefail
        timeout 100 "$VANTREL" --sauce - - < <(yes "$(printf '%30000s' x)" | head -n 143200) \
            2> errors | tail -c 128 | od -An -tu4 -j 90 -N 4 > size
    )
    expect_eq "$CASE: status" 0 "$?"
    expect_eq "$CASE: the record's FileSize" " 4294967295" "$(cat size)"
    expect_eq "$CASE: standard error" "vantrel: -: 53700000 lines; the SAUCE record says 65535
vantrel: -: 4297861612 bytes; the SAUCE record says 4294967295" "$(cat errors)"
    cd "$E2E_DIR" || return
}

# -i when the target appears while its source is converted, from a pipe that gives one line and
# then waits: the user is asked before it is replaced, as when it was there at the start; without
# a terminal to ask on (TERMINAL no: a session of its own), it is kept as -n keeps it.
interactive_race() {
    local terminal=$1 answer=$2 replaced=$3 pid i
    CASE="-i, the target made during the conversion, answered '$answer' (terminal $terminal)"
    e2e_case "$CASE" || return 0
    if [ "$terminal" = yes ]; then
        e2e_start "mkfifo in.txt" "sh -c '\"\$0\" -i in.txt out.ans < /dev/null 2> errors'"
    else
        find "$E2E_DIR" -mindepth 1 -delete && mkfifo "$E2E_DIR/in.txt"
        (cd "$E2E_DIR" && exec setsid -w "$VANTREL" -i in.txt out.ans < /dev/null 2> errors) &
    fi
    # The pane makes the FIFO: opened before it is there, a plain file would take its name.
    for ((i = 0; i < 200; i++)); do
        [ -p "$E2E_DIR/in.txt" ] && break
        sleep 0.05
    done
    exec 3<> "$E2E_DIR/in.txt"
    printf 'x\r\n' >&3
    for ((i = 0; i < 200; i++)); do
        # The one in this case's folder: other cases run at the same time.
        for pid in $(pgrep -x vantrel); do
            [ "$(readlink "/proc/$pid/cwd")" = "$E2E_DIR" ] && writing_past "$pid" 0 && break 2
        done
        sleep 0.05
    done
    ((i < 200)) || e2e_fail "$CASE: vantrel never wrote the first line"
    echo art > "$E2E_DIR/out.ans"
    cp "$E2E_DIR/out.ans" "$E2E_DIR/old.ans"
    exec 3>&-
    if [ "$terminal" = yes ]; then
        wait_for "vantrel: replace 'out.ans'?" || return
        tm send-keys -t 0 -l "$answer"
        tm send-keys -t 0 Enter
        expect_eq "$CASE: status" 0 "$(wait_exit)"
    else
        wait $!
        expect_eq "$CASE: status" 0 "$?"
    fi
    expect_answered "$replaced"
    [ -z "$(find "$E2E_DIR" -name '.vantrel-*')" ] || e2e_fail "$CASE: a temporary file left"
}

# --sync, as strace sees it: the new file is written to the disk before it takes the target's
# name, and the folder after, for a new target as for a replaced one; without it, neither.
synced() {
    local options=$1 target=$2 expected=$3 calls
    CASE="the calls of '$options' to $target"
    rm -rf "$WORK" && mkdir -p "$WORK" && cd "$WORK" || return
    crlf in.txt x
    crlf old.ans old
    if ! command -v strace > /dev/null; then
        e2e_skip "$CASE: strace is not installed (Debian package strace)"
        cd "$E2E_DIR" || return
        return
    fi
    if ! strace -o /dev/null true 2> /dev/null; then
        e2e_skip "$CASE: strace may not trace here (ptrace is refused)"
        cd "$E2E_DIR" || return
        return
    fi
    strace -f -qq -o "$E2E_DIR/calls" -e trace=fsync,fdatasync,linkat,rename,renameat,renameat2 \
        "$VANTREL" $options in.txt "$target" || e2e_fail "$CASE: status $?"
    calls=$(sed -E 's/^[0-9]+ +//; s/\(.*//' "$E2E_DIR/calls" | grep -v '^+++' | tr '\n' ' ')
    expect_eq "$CASE" "$expected" "$calls"
    same "$target" ansi x
    only $(printf '%s\n' in.txt old.ans "$target" | sort -u)
    cd "$E2E_DIR" || return
}

dialogue_tells_standard_error() {
    CASE="dialogue with standard error to a file"
    e2e_start "" "sh -c '\"\$0\" 2> errors'"
    dialogue missing.txt out.ans
    expect_eq "$CASE: status" 0 "$(wait_exit)"
    wait_for "$CALL_LINE" || return
    screen_text | grep -q "vantrel:" && e2e_fail "$CASE: the line reached the screen"
    expect_eq "$CASE: standard error" "vantrel: missing.txt: No such file or directory" \
        "$(cat "$E2E_DIR/errors")"
}

# A Unix text in the dialogue: the screen is as for any conversion, and standard error, when it
# is not the screen's terminal, says why the file has one colour.
dialogue_tells_unix_line_ends() {
    local redirect
    for redirect in "" "2> errors"; do
        CASE="dialogue with a Unix text, '$redirect'"
        e2e_start "printf 'one\\ntwo\\n' > notes.txt" "sh -c '\"\$0\" $redirect'"
        dialogue notes.txt notes.ans
        expect_eq "$CASE: status" 0 "$(wait_exit)"
        wait_for "Done writing ANSI file - notes.ans" || return
        screen_text | grep -q "vantrel:" && e2e_fail "$CASE: the notice reached the screen"
        expect_file "$CASE: the ANSI file" "$E2E_DIR/notes.ans" <(expected_ansi $'one\ntwo\n')
        [ -z "$redirect" ] && continue
        expect_eq "$CASE: standard error" "vantrel: notes.txt: Unix line ends (LF) kept inside one line; --line-ends=any gives each line its own colour" \
            "$(cat "$E2E_DIR/errors")"
    done
}

for signal_case in "TERM 143" "INT 130" "HUP 129" "KILL 137"; do
    e2e_case "SIG${signal_case% *} during a conversion" && signal_during_a_conversion $signal_case
done
e2e_case "SIGHUP ignored" && ignored_signal_during_a_conversion HUP "exec nohup"
e2e_case "SIGTERM ignored" && ignored_signal_during_a_conversion TERM "trap '' TERM; exec"
e2e_case "SIGINT ignored" && ignored_signal_during_a_conversion INT "trap '' INT; exec"
e2e_cases shrinking_source slow_source_streams
e2e_case "jobs as one" && jobs_give_the_run_of_one 0
e2e_case "jobs as one, a signal in the middle" && jobs_give_the_run_of_one 1
e2e_cases same_file_as_the_dialogue
e2e_case "progress line" && progress_line "slow out.ans" "" "vantrel: slow [0-9]+ bytes read"
e2e_case "progress line of standard input" &&
    progress_line "- out.ans < slow" "" "vantrel: standard input [0-9]+ bytes read"
e2e_case "progress line, quiet" && progress_line "-q slow out.ans" "" ""
e2e_case "progress line, standard error a file" && progress_line "slow out.ans" "2> errors" ""
e2e_cases message_beside_the_progress_line dialogue_tells_standard_error
e2e_case "-i answered y" && interactive y yes
e2e_case "-i answered Yes after blanks" && interactive "  Yes" yes
e2e_case "-i answered n" && interactive n no
e2e_case "-i answered nothing" && interactive "" no
e2e_cases interactive_in_turn
file_size_told
interactive_race yes y yes
interactive_race yes n no
interactive_race no "" no
e2e_case "calls without --sync" && synced "" old.ans "linkat linkat renameat "
e2e_case "calls with --sync" && synced "--sync" old.ans "fsync linkat linkat renameat fsync "
e2e_case "calls without --sync, a new target" && synced "" new.ans "linkat "
e2e_case "calls with --sync, a new target" && synced "--sync" new.ans "fsync linkat fsync "
e2e_cases dialogue_tells_unix_line_ends

e2e_finish
