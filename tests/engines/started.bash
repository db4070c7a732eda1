# What the engine tests share, sourced by them: a temporary folder, the processes they start
# (in `pids`), ended by process id however the test ends, and waiting with a bound.

skip() { echo "SKIPPED: $*"; exit 77; }

pids=()
failure_logs=""          # a pattern of logs in the folder, shown when the test fails
after_stopping() { :; }  # what a test undoes once its processes have ended

stop_started() {
    local status=$?
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do
        for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        kill -KILL "$pid" 2>/dev/null || true
    done
    after_stopping
    if [ "$status" -ne 0 ] && [ "$status" -ne 77 ]; then
        for log in "$tmp"/$failure_logs; do
            [ -f "$log" ] && { echo "== $log"; tail -n 15 "$log"; }
        done
    fi
    rm -rf "$tmp"
    exit "$status"
}

# The test's folder, /tmp/NAME.XXXXXX, readable by all (daemons check the way to their sockets).
make_test_folder() {
    tmp=$(mktemp -d "/tmp/$1.XXXXXX")
    chmod 755 "$tmp"
    trap stop_started EXIT
    trap 'exit 130' INT TERM
}

# Runs the command until it succeeds, at most SECONDS long.
await() {
    local seconds=$1; shift
    for _ in $(seq $((seconds * 10))); do "$@" && return 0; sleep 0.1; done
    echo "gave up waiting for: $*" >&2
    return 1
}
