#!/usr/bin/env bash
# The LV2 in jalv's console, on a JACK server of its own (dummy backend): jack_metro's beeps go into the
# plug-in, jack_rec records what comes out, and jalv gets console commands at set times: the factory presets
# listed, then "set boost 4" and "set gain 10" a second into the recording, then its controls shown.
#
#   jalv-session.sh LV2_FOLDER RECORDING.wav     (prints jalv's console output)
set -euo pipefail
lv2_folder="$1"
recording="$2"

source "$(dirname "$0")/../../scripts/lib/jack-server.sh"
jack_start vexa-test 48000 256

wait_for_port() {
    for _ in $(seq 100); do
        jack_lsp 2>/dev/null | grep -q "^$1" && return 0
        sleep 0.1
    done
    echo "no JACK port $1" >&2
    exit 1
}

jack_metro -n metro -b 300 -f 441 -A 0.5 -D 100 >/dev/null 2>&1 &
jack_track $!
wait_for_port "metro:"

log="$(mktemp)"
started="$(mktemp -u)"
{
    # The commands follow the recording: one second of it at the defaults, then the drive.
    while [ ! -e "$started" ]; do sleep 0.05; done
    echo "presets"
    sleep 1
    echo "set boost 4"
    echo "set gain 10"
    sleep 2.5
    echo "controls"
    sleep 0.5
} | LV2_PATH="$lv2_folder" jalv -x -n vexa urn:zylar:vexa >"$log" 2>&1 &
jack_track $!
wait_for_port "vexa:out_left"

jack_connect "$(jack_lsp | grep '^metro:' | head -1)" vexa:in_left
jack_rec -f "$recording" -d 3 -b 32 vexa:out_left >/dev/null 2>&1 &
rec=$!
touch "$started"
wait "$rec" || true
sleep 1.5
cat "$log"
rm -f "$log" "$started"
