# shellcheck shell=bash
# Shared shell helpers for the setup and service scripts. Sourced, not run.

# Messages go to stderr so that callers can capture a command's own output.
say() { printf '%s\n' "$*" >&2; }
die() { say "error: $*"; exit 1; }

# Last lines of a log file, indented, for failure messages.
log_tail() {
    local file=$1 lines=${2:-25}
    if [[ -r $file ]]; then
        say "--- last $lines lines of $file ---"
        tail -n "$lines" "$file" | sed 's/^/    /' >&2
    else
        say "(no log at $file)"
    fi
}

# wait_until SECONDS COMMAND...: polls COMMAND every half second until it
# succeeds; returns 1 once SECONDS have passed without success.
wait_until() {
    local timeout=$1; shift
    local deadline=$((SECONDS + timeout))
    until "$@" >/dev/null 2>&1; do
        (( SECONDS < deadline )) || return 1
        sleep 0.5
    done
}

# wait_while_alive PID SECONDS COMMAND...: like wait_until, but gives up at once
# (status 2) when process PID has exited, e.g. a server that failed to start.
wait_while_alive() {
    local pid=$1 timeout=$2; shift 2
    local deadline=$((SECONDS + timeout))
    until "$@" >/dev/null 2>&1; do
        kill -0 "$pid" 2>/dev/null || return 2
        (( SECONDS < deadline )) || return 1
        sleep 0.5
    done
}

# pid_alive FILE [EXE]: true when the pid in FILE names a live process (running
# EXE, when given, so that a stale file whose pid was reused does not count).
pid_alive() {
    local file=$1 exe=${2:-} pid
    [[ -r $file ]] || return 1
    pid=$(<"$file") || return 1
    [[ $pid =~ ^[0-9]+$ ]] && kill -0 "$pid" 2>/dev/null || return 1
    [[ -z $exe || $(readlink "/proc/$pid/exe" 2>/dev/null) == "$exe" ]]
}

# stop_pidfile NAME FILE [SECONDS]: TERM the process named in FILE, then KILL it
# if it outlives the bounded wait. Quiet when nothing runs.
stop_pidfile() {
    local name=$1 file=$2 timeout=${3:-30} pid
    if ! pid_alive "$file"; then
        rm -f "$file"
        return 0
    fi
    pid=$(<"$file")
    kill -TERM "$pid" 2>/dev/null || true
    if ! wait_until "$timeout" bash -c "! kill -0 $pid"; then
        say "$name (pid $pid) did not stop within ${timeout}s; killing it"
        kill -KILL "$pid" 2>/dev/null || true
        wait_until 10 bash -c "! kill -0 $pid" || die "$name (pid $pid) could not be stopped"
    fi
    rm -f "$file"
}

# True when something listens on the TCP port of 127.0.0.1 (or any address).
port_listening() {
    local port=$1
    ss -Hltn "sport = :$port" 2>/dev/null | grep -q .
}
