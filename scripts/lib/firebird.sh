# shellcheck shell=bash
# The Firebird 3 server of the Debian package, run directly (the package's own
# service start is not available here) on localhost:3050 with SYSDBA's password
# set through the embedded engine while the server is down.
#
# $STATE/firebird-data is where tests keep database files: root opens them
# through the embedded engine and the server runs as "firebird". The folder is
# group "firebird" and setgid, and both create files with mode 0660, so each
# side can open what the other created. A file root creates elsewhere (mode
# 0660, group root) cannot be opened through the server.

FB_DIR="$STATE/firebird"
FB_DATA="$STATE/firebird-data"
FB_GUARD_PID="$FB_DIR/fbguard.pid"
FB_SERVER_PID="$FB_DIR/firebird.pid"
FB_LOG=/var/log/firebird/firebird3.0.log
FB_CONF=/etc/firebird/3.0/firebird.conf
FB_SECURITY_DB=/var/lib/firebird/3.0/system/security3.fdb
FB_LOCK_DIR=/tmp/firebird
FB_PORT=3050
FB_PASSWORD=brivon_fb_pw

# Srp users for the server, every client plugin, and wire encryption that a
# client may decline: appended once as a marked block, replaced on each start.
firebird_configure() {
    local begin='# brivon-services: begin' end='# brivon-services: end'
    sed -i "/^$begin\$/,/^$end\$/d" "$FB_CONF"
    cat >>"$FB_CONF" <<CONF
$begin
AuthServer = Srp256, Srp
AuthClient = Srp256, Srp, Legacy_Auth
UserManager = Srp
WireCrypt = Enabled
RemoteServicePort = $FB_PORT
$end
CONF
}

firebird_isql() {
    # Bounded: the embedded engine waits on locks held by a running server.
    timeout 60 isql-fb -q "$@"
}

# The service manager answers only once SYSDBA's password is accepted.
firebird_server_ping() {
    ISC_USER=SYSDBA ISC_PASSWORD=$FB_PASSWORD \
        timeout 20 fbsvcmgr "localhost/$FB_PORT:service_mgr" info_server_version
}

firebird_set_password() {
    firebird_isql -user SYSDBA "$FB_SECURITY_DB" >"$FB_DIR/password.log" 2>&1 <<SQL \
        || { log_tail "$FB_DIR/password.log"; die "firebird: setting the SYSDBA password in $FB_SECURITY_DB failed"; }
create or alter user SYSDBA password '$FB_PASSWORD' using plugin Srp;
commit;
SQL
    rm -f "$FB_DIR/password.log"
}

# A server the package started (or a server left without its guardian) would
# hold port 3050 and the security database.
firebird_stop_system_server() {
    local pids pid
    pids=$(pidof /usr/sbin/fbguard /usr/sbin/firebird) || return 0
    say "firebird: stopping a Firebird server that this script did not start (pids $pids)"
    for pid in $pids; do kill -TERM "$pid" 2>/dev/null || true; done
    if ! wait_until 30 bash -c '! pidof /usr/sbin/fbguard /usr/sbin/firebird'; then
        die "firebird: the other Firebird server (pids $pids) did not stop within 30s"
    fi
}

firebird_start() {
    install -d -m 0755 -o firebird -g firebird "$FB_DIR"
    install -d -m 2775 -o root -g firebird "$FB_DATA"
    # Lock files that root's embedded engine leaves must stay usable by the server.
    install -d -m 2770 -o firebird -g firebird "$FB_LOCK_DIR"
    install -d -m 0770 -o firebird -g firebird /var/log/firebird
    local how=started
    if pid_alive "$FB_GUARD_PID" /usr/sbin/fbguard; then
        how="already running"
    else
        firebird_stop_system_server
        firebird_configure
        firebird_set_password
        chown firebird:firebird "$FB_SECURITY_DB"
        rm -f "$FB_GUARD_PID" "$FB_SERVER_PID"
        # fbguard stays in the foreground under start-stop-daemon, so its pid is ours to stop.
        start-stop-daemon --start --quiet --background --make-pidfile --pidfile "$FB_GUARD_PID" \
            --chuid firebird:firebird --exec /usr/sbin/fbguard -- -forever -pidfile "$FB_SERVER_PID" \
            || { log_tail "$FB_LOG"; die "firebird: fbguard did not start"; }
    fi
    local rc=0
    wait_while_alive "$(<"$FB_GUARD_PID")" 60 firebird_server_ping || rc=$?
    if (( rc != 0 )); then
        log_tail "$FB_LOG"
        (( rc == 2 )) && die "firebird: fbguard exited during start-up"
        die "firebird: the server did not accept SYSDBA on localhost:$FB_PORT within 60s"
    fi
    say "firebird: $how on localhost:$FB_PORT (fbguard pid $(<"$FB_GUARD_PID"), test files in $FB_DATA)"
}

firebird_stop() {
    if pid_alive "$FB_GUARD_PID" /usr/sbin/fbguard; then
        # The guardian stops its server when it is told to stop.
        stop_pidfile fbguard "$FB_GUARD_PID" 30
        if pid_alive "$FB_SERVER_PID" /usr/sbin/firebird; then stop_pidfile firebird "$FB_SERVER_PID" 30; fi
        rm -f "$FB_SERVER_PID"
        say "firebird: stopped"
    else
        rm -f "$FB_GUARD_PID"
        say "firebird: not running"
    fi
}

firebird_status() {
    if pid_alive "$FB_GUARD_PID" /usr/sbin/fbguard && pid_alive "$FB_SERVER_PID" /usr/sbin/firebird; then
        say "firebird: running on localhost:$FB_PORT (fbguard pid $(<"$FB_GUARD_PID"), server pid $(<"$FB_SERVER_PID"))"
    else
        say "firebird: not running"
        return 1
    fi
}
