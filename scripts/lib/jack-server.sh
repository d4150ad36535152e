# Sourced by the scripts and tests that need JACK: a server of the caller's own (dummy backend) and the clients
# it starts, all stopped when the caller exits, by their own process ids (never another's jackd or jalv).
#
#   jack_start NAME RATE PERIOD    start the server NAME and wait until it runs; clients then find it
#   jack_track PID...              clients to stop with it
#
# Give each caller a fixed NAME: JACK keeps at most eight servers in its registry and reclaims a dead server's
# entry only for a server of the same name, so a new name each run would fill it up after eight runs cut short.

jack_pids=()

# Asked to stop, then made to: a JACK client whose server went away may not answer the request.
jack_stop() {
    kill "${jack_pids[@]}" 2>/dev/null || true
    pkill -P $$ 2>/dev/null || true
    sleep 1
    kill -9 "${jack_pids[@]}" 2>/dev/null || true
    pkill -9 -P $$ 2>/dev/null || true
    wait 2>/dev/null || true
}

jack_start() {
    export JACK_DEFAULT_SERVER="$1" JACK_NO_AUDIO_RESERVATION=1
    trap jack_stop EXIT
    jackd --no-realtime -n "$1" -d dummy -r "$2" -p "$3" >/dev/null 2>&1 &
    jack_pids+=($!)
    jack_wait -w -t 10 >/dev/null
}

jack_track() {
    jack_pids+=("$@")
}
