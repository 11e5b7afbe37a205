# shellcheck shell=bash
# The test MariaDB servers: own data folder, socket and pid file under
# $STATE/mariadb, TCP on 127.0.0.1:3307 only, the server's default (strict) SQL
# mode, no TLS; and a small second server under $STATE/mariadb-tls on
# 127.0.0.1:3308 that offers TLS with the certificate of tls.sh.

MARIADB_DIR="$STATE/mariadb"
MARIADB_DATA="$MARIADB_DIR/data"
MARIADB_SOCK="$MARIADB_DIR/mariadb.sock"
MARIADB_PID="$MARIADB_DIR/mariadb.pid"
MARIADB_LOG="$MARIADB_DIR/mariadb.log"
MARIADB_CNF="$MARIADB_DIR/my.cnf"
MARIADB_PORT=3307
MARIADB_USER=brivon_test
MARIADB_PASSWORD=brivon_test_pw
MARIADB_TLS_DIR="$STATE/mariadb-tls"
MARIADB_TLS_PORT=3308

mariadb_write_config() {
    cat >"$MARIADB_CNF" <<CNF
[mariadbd]
user = mysql
datadir = $MARIADB_DATA
socket = $MARIADB_SOCK
pid-file = $MARIADB_PID
log-error = $MARIADB_LOG
bind-address = 127.0.0.1
port = $MARIADB_PORT
skip-name-resolve
max_connections = 300
innodb_buffer_pool_size = 256M
innodb_flush_log_at_trx_commit = 2
# The tests create and drop many small databases.
innodb_file_per_table = 1
CNF
    if [[ ${MARIADB_TLS:-0} == 1 ]]; then
        # Few tests use this server: a small buffer pool and few connections.
        cat >>"$MARIADB_CNF" <<CNF
innodb_buffer_pool_size = 32M
max_connections = 50
ssl_cert = $TLS_CERT
ssl_key = $TLS_KEY
CNF
    fi
}

mariadb_root() {
    mariadb --no-defaults --protocol=socket --socket="$MARIADB_SOCK" -uroot --batch --skip-column-names "$@"
}

mariadb_tcp_ping() {
    MYSQL_PWD=$MARIADB_PASSWORD mariadb --no-defaults --protocol=tcp -h127.0.0.1 -P"$MARIADB_PORT" \
        -u"$MARIADB_USER" --connect-timeout=5 --batch -e 'select 1'
}

mariadb_start() {
    install -d -m 0755 "$MARIADB_DIR"
    chown mysql:mysql "$MARIADB_DIR"
    mariadb_write_config
    if pid_alive "$MARIADB_PID" /usr/sbin/mariadbd && mariadb_tcp_ping >/dev/null 2>&1; then
        say "mariadb: already running on 127.0.0.1:$MARIADB_PORT (pid $(<"$MARIADB_PID"))"
        return 0
    fi
    if [[ ! -d $MARIADB_DATA/mysql ]]; then
        say "mariadb: creating the data folder $MARIADB_DATA"
        rm -rf "$MARIADB_DATA"
        mariadb-install-db --defaults-file="$MARIADB_CNF" --auth-root-authentication-method=socket \
            --skip-test-db >"$MARIADB_DIR/install.log" 2>&1 \
            || { log_tail "$MARIADB_DIR/install.log"; die "mariadb: mariadb-install-db failed"; }
    fi
    local pid
    if pid_alive "$MARIADB_PID" /usr/sbin/mariadbd; then
        pid=$(<"$MARIADB_PID")
    else
        rm -f "$MARIADB_PID" "$MARIADB_SOCK"
        # setsid detaches the server from this script's session and terminal.
        setsid /usr/sbin/mariadbd --defaults-file="$MARIADB_CNF" </dev/null >>"$MARIADB_LOG" 2>&1 &
        pid=$!
    fi
    local rc=0
    wait_while_alive "$pid" 60 mariadb_root -e 'select 1' || rc=$?
    if (( rc != 0 )); then
        log_tail "$MARIADB_LOG"
        (( rc == 2 )) && die "mariadb: the server exited during start-up"
        die "mariadb: the server did not answer on $MARIADB_SOCK within 60s"
    fi
    # Idempotent account set-up; the password never appears on a command line.
    mariadb_root <<SQL || die "mariadb: creating the test account failed"
CREATE USER IF NOT EXISTS '$MARIADB_USER'@'127.0.0.1' IDENTIFIED BY '$MARIADB_PASSWORD';
CREATE USER IF NOT EXISTS '$MARIADB_USER'@'localhost' IDENTIFIED BY '$MARIADB_PASSWORD';
ALTER USER '$MARIADB_USER'@'127.0.0.1' IDENTIFIED BY '$MARIADB_PASSWORD';
ALTER USER '$MARIADB_USER'@'localhost' IDENTIFIED BY '$MARIADB_PASSWORD';
GRANT ALL PRIVILEGES ON *.* TO '$MARIADB_USER'@'127.0.0.1' WITH GRANT OPTION;
GRANT ALL PRIVILEGES ON *.* TO '$MARIADB_USER'@'localhost' WITH GRANT OPTION;
SQL
    if ! wait_until 30 mariadb_tcp_ping; then
        log_tail "$MARIADB_LOG"
        die "mariadb: the test account cannot log in over TCP 127.0.0.1:$MARIADB_PORT"
    fi
    say "mariadb: started on 127.0.0.1:$MARIADB_PORT (pid $(<"$MARIADB_PID"))"
}

mariadb_stop() {
    if pid_alive "$MARIADB_PID" /usr/sbin/mariadbd; then
        stop_pidfile mariadb "$MARIADB_PID" 60
        say "mariadb: stopped"
    else
        rm -f "$MARIADB_PID"
        say "mariadb: not running"
    fi
}

mariadb_status() {
    if pid_alive "$MARIADB_PID" /usr/sbin/mariadbd && mariadb_tcp_ping >/dev/null 2>&1; then
        say "mariadb: running on 127.0.0.1:$MARIADB_PORT (pid $(<"$MARIADB_PID"), data $MARIADB_DATA)"
    else
        say "mariadb: not running"
        return 1
    fi
}

# The TLS server reuses the functions above with its own folder and port.
mariadb_with_tls_server() {
    local MARIADB_DIR="$MARIADB_TLS_DIR" MARIADB_PORT="$MARIADB_TLS_PORT"
    local MARIADB_DATA="$MARIADB_TLS_DIR/data" MARIADB_SOCK="$MARIADB_TLS_DIR/mariadb.sock"
    local MARIADB_PID="$MARIADB_TLS_DIR/mariadb.pid" MARIADB_LOG="$MARIADB_TLS_DIR/mariadb.log"
    local MARIADB_CNF="$MARIADB_TLS_DIR/my.cnf" MARIADB_TLS=1
    "$@"
}

mariadb_tls_start() { mariadb_with_tls_server mariadb_start; }
mariadb_tls_stop() { mariadb_with_tls_server mariadb_stop; }
mariadb_tls_status() { mariadb_with_tls_server mariadb_status; }
