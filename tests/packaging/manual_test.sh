#!/usr/bin/env bash
# The manual page as man-db shows it: formatted without a warning in a UTF-8 and in an ASCII
# locale, at the widths of a small and a large terminal.
# Usage: manual_test.sh MANUAL_PAGE
MANUAL=$1
failures=0
for locale in C.UTF-8 C; do
    for width in 80 132; do
        warnings=$(LC_ALL=$locale MANWIDTH=$width man --warnings -l "$MANUAL" 2>&1 >/dev/null)
        if [ -n "$warnings" ]; then
            printf 'FAIL: man --warnings in %s at %s columns:\n%s\n' "$locale" "$width" "$warnings" >&2
            failures=$((failures + 1))
        fi
    done
done
exit $((failures != 0))
