#!/usr/bin/env bash
# The manual page as man-db shows it: formatted without a warning in a UTF-8 and in an ASCII
# locale, at the widths of a small and a large terminal, and naming in OPTIONS exactly the
# options that --help names, each with the same value name.
# Usage: manual_test.sh VANTREL MANUAL_PAGE
source "$(dirname "$0")/../e2e/lib.sh"
VANTREL=$1
MANUAL=$2

without_warnings() {  # without_warnings LOCALE WIDTH
    local warnings
    warnings=$(LC_ALL=$1 MANWIDTH=$2 man --warnings -l "$MANUAL" 2>&1 > /dev/null)
    [ -z "$warnings" ] || e2e_fail "man --warnings in $1 at $2 columns:"$'\n'"$warnings"
}
for locale in C.UTF-8 C; do
    for width in 80 132; do
        e2e_case "formatted in $locale at $width columns" && without_warnings "$locale" "$width"
    done
done

# An option as both show it: "-t, --target-directory=DIR", "--sauce".
options_of_help() {
    local option='(-[[:alnum:]], )?--[[:alnum:]-]+(=[[:upper:]]+)?' help_options manual_options
    help_options=$("$VANTREL" --help | grep -oE "^ +$option" | sed 's/^ *//' | sort)
    manual_options=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$MANUAL" 2> /dev/null |
        sed -n '/^OPTIONS$/,/^[[:upper:]]/p' | grep -oE "^ {7}$option" | sed 's/^ *//' | sort)
    [ -n "$help_options" ] || e2e_fail "--help names no option"
    local missing extra
    missing=$(comm -23 <(echo "$help_options") <(echo "$manual_options"))
    extra=$(comm -13 <(echo "$help_options") <(echo "$manual_options"))
    [ -z "$missing" ] || e2e_fail "in --help but not in the manual's OPTIONS:"$'\n'"$missing"
    [ -z "$extra" ] || e2e_fail "in the manual's OPTIONS but not in --help:"$'\n'"$extra"
}
e2e_cases options_of_help
e2e_finish
