# shellcheck shell=bash
# The test FTP servers: pure-ftpd on 127.0.0.1:21 (plain FTP) and on
# 127.0.0.1:2121 (offers AUTH TLS with the self-signed certificate of tls.sh),
# one virtual user kept in a puredb under $STATE/ftp shared by both, passive
# ports 30000-30049 and 30050-30099 on 127.0.0.1.

FTP_DIR="$STATE/ftp"
FTP_HOME="$FTP_DIR/home"
FTP_PID="$FTP_DIR/pure-ftpd.pid"
FTP_LOG="$FTP_DIR/pure-ftpd.log"
FTP_PASSWD="$FTP_DIR/pureftpd.passwd"
FTP_PDB="$FTP_DIR/pureftpd.pdb"
FTP_SYSTEM_USER=brivonftp
FTP_USER=brivonftp
FTP_PASSWORD=brivon_ftp_pw
FTP_PORT=21
FTP_TLS_PORT=2121
FTP_TLS_PID="$FTP_DIR/pure-ftpd-tls.pid"
FTP_TLS_LOG="$FTP_DIR/pure-ftpd-tls.log"

# The login goes through a netrc on a pipe, not the command line.
ftp_list() {
    curl --silent --show-error --max-time 10 \
        --netrc-file <(printf 'machine 127.0.0.1 login %s password %s\n' "$FTP_USER" "$FTP_PASSWORD") \
        "ftp://127.0.0.1:$FTP_PORT/catalog/images/"
}

# The account and its home; rewritten on every start so the password is known.
ftp_prepare_account() {
    if ! getent passwd "$FTP_SYSTEM_USER" >/dev/null; then
        useradd --system --user-group --no-create-home --home-dir "$FTP_HOME" \
            --shell /usr/sbin/nologin "$FTP_SYSTEM_USER" || die "ftp: cannot create the system user $FTP_SYSTEM_USER"
    fi
    local uid gid
    uid=$(id -u "$FTP_SYSTEM_USER"); gid=$(id -g "$FTP_SYSTEM_USER")
    install -d -m 0755 "$FTP_DIR"
    install -d -m 0755 -o "$uid" -g "$gid" "$FTP_HOME" "$FTP_HOME/catalog" "$FTP_HOME/catalog/images"
    # pure-pw's own argon2 hash costs seconds per login (and per useradd); a
    # SHA-512 crypt hash in a line of pure-pw's format keeps logins fast.
    # The "/./" ends the chroot at the home folder.
    local hash
    hash=$(openssl passwd -6 -stdin <<<"$FTP_PASSWORD") || die "ftp: openssl passwd failed"
    (umask 077 && printf '%s:%s:%s:%s::%s/./::::::::::::\n' "$FTP_USER" "$hash" "$uid" "$gid" "$FTP_HOME" >"$FTP_PASSWD")
    pure-pw mkdb "$FTP_PDB" -f "$FTP_PASSWD" || die "ftp: pure-pw mkdb failed"
    chmod 0600 "$FTP_PASSWD" "$FTP_PDB"
}

# A pure-ftpd started by the Debian package would hold port 21.
ftp_stop_system_daemon() {
    local f
    for f in /run/pure-ftpd/pure-ftpd.pid /var/run/pure-ftpd/pure-ftpd.pid; do
        if pid_alive "$f"; then
            say "ftp: stopping the system pure-ftpd (pid $(<"$f")) that holds port $FTP_PORT"
            stop_pidfile "system pure-ftpd" "$f" 15
        fi
    done
}

ftp_start() {
    ftp_prepare_account
    local how=started
    if pid_alive "$FTP_PID" /usr/sbin/pure-ftpd; then
        how="already running"
    else
        rm -f "$FTP_PID"
        if port_listening "$FTP_PORT"; then ftp_stop_system_daemon; fi
        if port_listening "$FTP_PORT"; then
            ss -Hltnp "sport = :$FTP_PORT" >&2 || true
            die "ftp: port $FTP_PORT is taken by another program"
        fi
        # -u 1: the virtual user maps to a system uid below 1000.
        /usr/sbin/pure-ftpd -S "127.0.0.1,$FTP_PORT" -4 -B -g "$FTP_PID" \
            -l "puredb:$FTP_PDB" -E -A -j -H -u 1 \
            -p 30000:30049 -P 127.0.0.1 -c 100 -C 100 -I 15 \
            -O "clf:$FTP_DIR/transfer.log" </dev/null >>"$FTP_LOG" 2>&1 \
            || { log_tail "$FTP_LOG"; die "ftp: pure-ftpd did not start"; }
    fi
    if ! wait_until 60 ftp_list; then
        log_tail "$FTP_LOG"
        ftp_list || true
        die "ftp: $FTP_USER cannot list catalog/images/ on 127.0.0.1:$FTP_PORT within 60s"
    fi
    say "ftp: $how on 127.0.0.1:$FTP_PORT (pid $(<"$FTP_PID"), home $FTP_HOME)"
}

ftp_stop() {
    if pid_alive "$FTP_PID" /usr/sbin/pure-ftpd; then
        stop_pidfile pure-ftpd "$FTP_PID" 30
        say "ftp: stopped"
    else
        rm -f "$FTP_PID"
        say "ftp: not running"
    fi
}

ftp_status() {
    if pid_alive "$FTP_PID" /usr/sbin/pure-ftpd; then
        say "ftp: running on 127.0.0.1:$FTP_PORT (pid $(<"$FTP_PID"), home $FTP_HOME)"
    else
        say "ftp: not running"
        return 1
    fi
}

# Lists over TLS, trusting the test certificate as its own authority.
ftp_tls_list() {
    curl --silent --show-error --max-time 10 --ssl-reqd --cacert "$TLS_CERT" \
        --netrc-file <(printf 'machine 127.0.0.1 login %s password %s\n' "$FTP_USER" "$FTP_PASSWORD") \
        "ftp://127.0.0.1:$FTP_TLS_PORT/catalog/images/"
}

# The second server: the same account and home, TLS offered (-Y 1), plain
# FTP still accepted so that "use TLS when offered" and "require TLS" both
# have something to meet.
ftp_tls_start() {
    local how=started
    if pid_alive "$FTP_TLS_PID" /usr/sbin/pure-ftpd; then
        how="already running"
    else
        rm -f "$FTP_TLS_PID"
        if port_listening "$FTP_TLS_PORT"; then
            ss -Hltnp "sport = :$FTP_TLS_PORT" >&2 || true
            die "ftp: port $FTP_TLS_PORT is taken by another program"
        fi
        /usr/sbin/pure-ftpd -S "127.0.0.1,$FTP_TLS_PORT" -4 -B -g "$FTP_TLS_PID" \
            -l "puredb:$FTP_PDB" -E -A -j -H -u 1 \
            -Y 1 -2 "$TLS_BUNDLE" \
            -p 30050:30099 -P 127.0.0.1 -c 100 -C 100 -I 15 \
            -O "clf:$FTP_DIR/transfer-tls.log" </dev/null >>"$FTP_TLS_LOG" 2>&1 \
            || { log_tail "$FTP_TLS_LOG"; die "ftp: pure-ftpd with TLS did not start"; }
    fi
    if ! wait_until 60 ftp_tls_list; then
        log_tail "$FTP_TLS_LOG"
        ftp_tls_list || true
        die "ftp: $FTP_USER cannot list catalog/images/ over TLS on 127.0.0.1:$FTP_TLS_PORT within 60s"
    fi
    say "ftp: TLS server $how on 127.0.0.1:$FTP_TLS_PORT (pid $(<"$FTP_TLS_PID"))"
}

ftp_tls_stop() {
    if pid_alive "$FTP_TLS_PID" /usr/sbin/pure-ftpd; then
        stop_pidfile "pure-ftpd (TLS)" "$FTP_TLS_PID" 30
        say "ftp: TLS server stopped"
    else
        rm -f "$FTP_TLS_PID"
        say "ftp: TLS server not running"
    fi
}

ftp_tls_status() {
    if pid_alive "$FTP_TLS_PID" /usr/sbin/pure-ftpd; then
        say "ftp: TLS server running on 127.0.0.1:$FTP_TLS_PORT (pid $(<"$FTP_TLS_PID"))"
    else
        say "ftp: TLS server not running"
        return 1
    fi
}
