#!/bin/sh
# Renders the built-in demo through every factory preset with quarn-render and
# draws one small spectrogram per preset into docs/presets/ (0 to 8 kHz, the
# output mixed to mono), for the README's preset table. Run after a Linux
# build (./demo.sh or cmake --build --preset linux); needs sox.
#   scripts/preset-gallery.sh [BUILD_BIN [OUT_DIR]]
set -eu
cd "$(dirname "$0")/.."
bin=${1:-build/linux/bin}
out=${2:-docs/presets}
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
for preset in presets/*.fxp; do
    slug=$(basename "$preset" .fxp)
    # The tuned comb plays the A below middle C (MIDI note 57, 220 Hz).
    note=""
    [ "$slug" = midi-tuned-comb ] && note="--note 57"
    # shellcheck disable=SC2086
    "$bin/quarn-render" --demo --preset "$preset" $note --tail 2 -o "$work/$slug.wav"
    # 480 x 129 pixels of 0 to 8 kHz over the 6 s render, 90 dB of range,
    # without axes: a thumbnail to compare presets by.
    sox -V1 "$work/$slug.wav" -n remix - rate 16000 \
        spectrogram -x 480 -y 129 -z 90 -r -o "$out/$slug.png"
done
echo "wrote $(ls "$out"/*.png | wc -l) pictures to $out/"
