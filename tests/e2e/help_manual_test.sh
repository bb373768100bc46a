#!/usr/bin/env bash
# --help and the manual page's OPTIONS describe the same options, short and long forms alike.
# Usage: help_manual_test.sh VANTREL MANUAL_PAGE
set -u
VANTREL=$1
MANUAL=$2

from_help=$("$VANTREL" --help | sed -n '/^Options:$/,/^$/p' |
    grep -oE '^ +(-[a-z], )?--[a-z-]+' | sed 's/^ *//' | sort)
# Each option of the manual is the first line after a .TP in its OPTIONS section.
from_manual=$(sed -n '/^\.SH OPTIONS$/,/^\.SH /p' "$MANUAL" | grep -A1 '^\.TP$' | grep -v '^\.TP$\|^--$' |
    sed -e 's/\\-/-/g' -e 's/^\.BR* //' -e 's/ =.*//' -e 's/"//g' -e 's/  */ /g' -e 's/ ,/,/' -e 's/ $//' | sort)
if [ -z "$from_help" ] || [ "$from_help" != "$from_manual" ]; then
    echo "FAIL: --help and the manual page list different options" >&2
    diff <(echo "$from_help") <(echo "$from_manual") >&2
    exit 1
fi
