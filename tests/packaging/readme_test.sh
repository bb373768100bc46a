#!/usr/bin/env bash
# The README's prerequisites line installs exactly the packages that CI installs.
# Usage: readme_test.sh SOURCE_DIR
root=$1
# The package names after an apt-get line's options, up to the end of the command.
packages() {
    awk '/apt-get install/ {on = 1} on {print} on && !/\\$/ {exit}' "$1" | tr -d '\\' |
        tr -s ' \n' '\n' | sed '1,/^--no-install-recommends$/d' | grep -v '^$' | sort
}
readme=$(packages <(sed -n '/^## Prerequisites/,/^## /p' "$root/README.md"))
ci=$(packages "$root/.ci/run")
[ -n "$ci" ] || { echo "FAIL: no apt-get line in .ci/run" >&2; exit 1; }
if [ "$readme" != "$ci" ]; then
    echo "FAIL: the README's prerequisites differ from .ci/run's packages:" >&2
    diff <(echo "$readme") <(echo "$ci") >&2
    exit 1
fi
