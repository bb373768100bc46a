#!/usr/bin/env bash
# `make clean` in a copy of the tree's Makefile and presets: every configure preset's folder
# goes, and the one that BUILD names; a folder of another name stays.
# Usage: make_clean_test.sh SOURCE_DIR
SOURCE=$1
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
cp "$SOURCE/Makefile" "$SOURCE/CMakePresets.json" "$work/"

mapfile -t folders < <(python3 -c '
import json, sys
for preset in json.load(open(sys.argv[1]))["configurePresets"]:
    if "binaryDir" in preset:
        print(preset["binaryDir"].replace("${sourceDir}/", ""))' "$work/CMakePresets.json")
[ "${#folders[@]}" -ge 9 ] || { echo "FAIL: only ${#folders[@]} preset folders read" >&2; exit 1; }
for folder in "${folders[@]}" mine kept; do
    mkdir -p "$work/$folder/sub" && : > "$work/$folder/sub/file"
done

make -s -C "$work" clean BUILD=mine || { echo "FAIL: make clean failed" >&2; exit 1; }
failures=0
for folder in "${folders[@]}" mine; do
    [ ! -e "$work/$folder" ] || { echo "FAIL: $folder left by make clean" >&2; failures=1; }
done
[ -e "$work/kept/sub/file" ] || { echo "FAIL: make clean removed kept/" >&2; failures=1; }
exit $failures
