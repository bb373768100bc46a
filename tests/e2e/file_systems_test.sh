#!/usr/bin/env bash
# Targets on a file system without owners, modes, hard links, files without a name or renames
# that keep an existing file: a FAT image mounted through FUSE (fusefat), as a USB stick is.
# Skipped, saying why, where FUSE or the tools are missing.
source "$(dirname "$0")/lib.sh"
VANTREL=$1
source "$2"

FAT=$E2E_DIR/fat
# mount_fat: a FAT image of the case's own mounted at $FAT, unless it is; false, the case
# skipped saying why, where FUSE or the tools are missing.
mount_fat() {
    mountpoint -q "$FAT" 2> /dev/null && return 0
    local tool
    for tool in fusefat fusermount3 mkfs.fat; do
        if ! command -v "$tool" > /dev/null; then
            e2e_skip "$CASE: $tool is not installed (Debian packages fusefat, fuse3, dosfstools)"
            return 1
        fi
    done
    if [ ! -c /dev/fuse ]; then
        e2e_skip "$CASE: there is no /dev/fuse here"
        return 1
    fi
    mkdir -p "$FAT" && truncate -s 32M "$E2E_DIR/fat.img" &&
        mkfs.fat "$E2E_DIR/fat.img" > /dev/null || { e2e_fail "$CASE: mkfs.fat failed"; return 1; }
    # fusefat returns once the file system is mounted; it is left again before lib.sh's trap
    # removes the folder.
    if ! timeout 20 fusefat -o rw+ "$E2E_DIR/fat.img" "$FAT" > /dev/null 2>&1; then
        e2e_skip "$CASE: fusefat cannot mount here (FUSE is refused to this user or container)"
        return 1
    fi
    trap 'fusermount3 -u "$FAT"; rm -rf "$E2E_DIR" "$E2E_FAILED"' EXIT
}

# fat_case NAME SETUP ARGUMENTS STATUS STDERR AFTER: in a fresh folder of the image, after the
# shell commands SETUP, the words after `vantrel` run there; standard error must match the
# regular expression STDERR whole; then the checks AFTER run there.
fat_case() {
    CASE="FAT through FUSE: $1"
    e2e_case "$CASE" || return 0
    mount_fat || return 0
    rm -rf "${FAT:?}/case" && mkdir "$FAT/case" && cd "$FAT/case" || return
    eval "$2" || e2e_fail "$CASE: setup failed"
    eval "timeout 20 \"\$VANTREL\" $3" < /dev/null > "$E2E_DIR/out" 2> "$E2E_DIR/err"
    expect_eq "$CASE: status" "$4" "$?"
    [[ "$(cat "$E2E_DIR/err"; echo .)" =~ ^${5}\.$ ]] ||
        e2e_fail "$CASE: standard error '$(cat "$E2E_DIR/err")' does not match '$5'"
    eval "$6"
    cd "$E2E_DIR" || return
}
# holds FILE LINE...: FILE is the ANSI file of these lines.
holds() {
    local file=$1
    shift
    cmp -s "$file" <(expected_ansi "$@") || e2e_fail "$CASE: $file is not the ANSI file of: $*"
}
# kept FILE: FILE holds the line "old" it was made with.
kept() { cmp -s "$1" <(printf 'old\r\n') || e2e_fail "$CASE: $1 was replaced"; }
# names NAME...: the folder holds exactly these names: nothing was left beside the targets.
names() { expect_eq "$CASE: the files" "$(printf '%s\n' "$@" | sort)" "$(ls -A | sort)"; }
source_text() { printf '%s\r\n' "${@:2}" > "$1"; }
NL=$'\n'

fat_case "a new target" "source_text in.txt one two" "in.txt" 0 "" \
    "holds in.ans one two; names in.txt in.ans"
# The file system sets no owner and no mode (ENOSYS): the target is replaced all the same.
fat_case "an existing target is replaced" "source_text in.txt new; source_text in.ans old" \
    "in.txt" 0 "" \
    "holds in.ans new; names in.txt in.ans"
# It renames with no RENAME_NOREPLACE (EINVAL) and keeps no hard links (EPERM).
fat_case "-n writes a new target" "source_text in.txt one" "-n in.txt out.ans" 0 "" \
    "holds out.ans one; names in.txt out.ans"
fat_case "-n keeps an existing target" "source_text in.txt new; source_text out.ans old" \
    "-n in.txt out.ans" 0 "vantrel: in.txt: not replacing 'out.ans'$NL" \
    "kept out.ans; names in.txt out.ans"
fat_case "-n with many sources and jobs, some targets there before" \
    "mkdir out; for i in \$(seq 20); do source_text s\$i.txt line\$i; done
     source_text out/s3.ans old; source_text out/s17.ans old" \
    "-n -j 4 -t out s*.txt" 0 \
    "vantrel: s17.txt: not replacing 'out/s17.ans'${NL}vantrel: s3.txt: not replacing 'out/s3.ans'$NL" \
    'for i in $(seq 20); do
         if ((i == 3 || i == 17)); then kept out/s$i.ans; else holds out/s$i.ans line$i; fi
     done
     [ "$(ls -A out | wc -l)" -eq 20 ] || e2e_fail "$CASE: out holds $(ls -A out | tr "\n" " ")"'

e2e_finish
