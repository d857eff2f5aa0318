#!/bin/sh
# check_expectations.sh EXPECTED -- COMMAND...
# Runs quarn-validate (COMMAND) and compares the tests it reports failed with
# the failures EXPECTED lists, one "test: reason" a line ('#' starts a
# comment; several lines for one test are alternatives, for a plug-in that
# fails one way or another depending on its memory layout). The check passes
# when every failure was expected and every expected failure happened, so a
# new failure (a regression) and a vanished one (a validator that went soft)
# both show. A plug-in that crashes costs one failed test, not the run.
# Exit 77 (skipped) when the module does not exist.
set -u
expected=$1
shift
[ "$1" = "--" ] && shift
module=""
for arg in "$@"; do module=$arg; done
case "$module" in
/*) [ -e "$module" ] || { echo "SKIP: $module is not installed"; exit 77; } ;;
esac

output=$(mktemp)
trap 'rm -f "$output"' EXIT
"$@" >"$output" 2>&1
status=$?
tr -d '\r' <"$output" >"$output.clean" && mv "$output.clean" "$output"
cat "$output"
if ! grep -Eq '^quarn-validate: [0-9]+ passed, [0-9]+ failed$' "$output"; then
    echo "FAIL: quarn-validate ended without its closing line (status $status)" >&2
    exit 1
fi
if [ "$status" -ne 0 ] && [ "$status" -ne 1 ]; then
    echo "FAIL: quarn-validate ended with status $status" >&2
    exit 1
fi

sed -n 's/^  failed   *\([^ ]*\)  *([0-9.]* s): \(.*\)$/\1: \2/p' "$output" |
    awk -v expected="$expected" '
    BEGIN {
        while ((getline line < expected) > 0) {
            if (line ~ /^#/ || line ~ /^[ \t]*$/) continue
            name = substr(line, 1, index(line, ":") - 1)
            allowed[line] = 1
            wanted[name] = 1
        }
    }
    {
        name = substr($0, 1, index($0, ":") - 1)
        failed[name] = 1
        if (!($0 in allowed)) { print "unexpected failure: " $0; bad = 1 }
    }
    END {
        for (name in wanted) {
            if (!(name in failed)) { print "expected failure did not happen: " name; bad = 1 }
        }
        exit bad
    }'
result=$?
if [ "$result" -ne 0 ]; then
    echo "FAIL: the failures differ from $expected" >&2
    exit 1
fi
echo "OK: the failures are exactly those of $expected"
