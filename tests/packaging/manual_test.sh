#!/usr/bin/env bash
# The manual page as man-db shows it: formatted without a warning in a UTF-8 and in an ASCII
# locale, at the widths of a small and a large terminal, and naming in OPTIONS exactly the
# options that --help names, each with the same value name.
# Usage: manual_test.sh VANTREL MANUAL_PAGE
VANTREL=$1
MANUAL=$2
failures=0
fail() {
    printf 'FAIL: %s\n' "$*" >&2
    failures=$((failures + 1))
}

for locale in C.UTF-8 C; do
    for width in 80 132; do
        warnings=$(LC_ALL=$locale MANWIDTH=$width man --warnings -l "$MANUAL" 2>&1 >/dev/null)
        [ -z "$warnings" ] || fail "man --warnings in $locale at $width columns:"$'\n'"$warnings"
    done
done

# An option as both show it: "-t, --target-directory=DIR", "--sauce".
option='(-[[:alnum:]], )?--[[:alnum:]-]+(=[[:upper:]]+)?'
help_options=$("$VANTREL" --help | grep -oE "^ +$option" | sed 's/^ *//' | sort)
manual_options=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$MANUAL" 2>/dev/null |
    sed -n '/^OPTIONS$/,/^[[:upper:]]/p' | grep -oE "^ {7}$option" | sed 's/^ *//' | sort)
[ -n "$help_options" ] || fail "--help names no option"
missing=$(comm -23 <(echo "$help_options") <(echo "$manual_options"))
extra=$(comm -13 <(echo "$help_options") <(echo "$manual_options"))
[ -z "$missing" ] || fail "in --help but not in the manual's OPTIONS:"$'\n'"$missing"
[ -z "$extra" ] || fail "in the manual's OPTIONS but not in --help:"$'\n'"$extra"
exit $((failures != 0))
