#!/bin/sh
# check_bundle.sh BUNDLE NM
# The bundle holds its four files; its Turtle passes lv2_validate (Debian's
# lv2-dev, which checks it with sord_validate against the schemas that LV2
# ships in /usr/lib/lv2) without an error or warning; the shared object
# exports lv2_descriptor and nothing else.
set -eu
bundle=$1 nm=$2
fail() { echo "FAIL: $*" >&2; exit 1; }

for file in manifest.ttl quarn.ttl presets.ttl quarn.so; do
    [ -s "$bundle/$file" ] || fail "$bundle/$file is missing"
done
# lv2_validate skips files it cannot read and then reports success, hence the
# check above; it exits 1 and prints "Found N errors" on a schema error.
report=$(lv2_validate "$bundle/manifest.ttl" "$bundle/quarn.ttl" "$bundle/presets.ttl" 2>&1) ||
    { echo "$report" >&2; fail "lv2_validate failed"; }
echo "$report" | grep -q "Found 0 errors" || { echo "$report" >&2; fail "lv2_validate found errors"; }
if echo "$report" | grep -E "^(warning|error)" >/dev/null; then
    echo "$report" >&2
    fail "lv2_validate has warnings"
fi
echo "lv2_validate: $(echo "$report" | grep Found)"

exports=$("$nm" -D --defined-only "$bundle/quarn.so" | awk '$2 ~ /[TtWw]/ {print $3}' | grep -v -E '^_(init|fini)$' | LC_ALL=C sort | tr '\n' ' ')
[ "$exports" = "lv2_descriptor " ] || fail "exports are '$exports'"
echo "exports: $exports"
