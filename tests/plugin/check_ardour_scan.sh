#!/bin/sh
# check_ardour_scan.sh MODULE
# Ardour's VST 2 scanner (a real host, from Debian's ardour package) must
# index the module with our name, vendor, id, pins, MIDI input, flags and editor.
set -eu
module=$1
scanner=$(ls /usr/lib/ardour*/ardour-vst-scanner 2>/dev/null | head -n 1 || true)
if [ -z "$scanner" ]; then
    echo "FAIL: ardour-vst-scanner not found (Debian package ardour)" >&2
    exit 1
fi
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
record=$(HOME=$home LD_LIBRARY_PATH=$(dirname "$scanner") timeout 120 "$scanner" -f -v "$module" 2>&1)
echo "$record"
for attribute in 'id="1147482417"' 'name="Delay"' 'creator="Vunosk"' 'n_inputs="2"' \
    'n_outputs="2"' 'n_midi_inputs="1"' 'is_instrument="0"' 'can_process_replace="1"' \
    'has_editor="1"'; do
    case "$record" in
    *"$attribute"*) ;;
    *) echo "FAIL: the scanner's record lacks $attribute" >&2; exit 1 ;;
    esac
done
