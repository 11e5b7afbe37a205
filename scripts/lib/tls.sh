# shellcheck shell=bash
# The self-signed certificate that the test servers with TLS present: made once
# with openssl under $STATE/tls and kept, so a fingerprint trusted in a test or
# in the demo's settings stays valid across restarts. The certificate is public;
# the key is readable by root and the mysql group only.

TLS_DIR="$STATE/tls"
TLS_CERT="$TLS_DIR/server-cert.pem"
TLS_KEY="$TLS_DIR/server-key.pem"
# pure-ftpd reads the key and the certificate from one file.
TLS_BUNDLE="$TLS_DIR/server-bundle.pem"

tls_make_certificate() {
    install -d -m 0755 "$TLS_DIR"
    if [[ ! -s $TLS_CERT || ! -s $TLS_KEY ]]; then
        say "tls: making a self-signed certificate for localhost / 127.0.0.1 in $TLS_DIR"
        (umask 077 && openssl req -x509 -newkey rsa:2048 -nodes -days 3650 \
            -subj "/CN=localhost" \
            -addext "subjectAltName=DNS:localhost,IP:127.0.0.1" \
            -keyout "$TLS_KEY" -out "$TLS_CERT" 2>"$TLS_DIR/openssl.log") \
            || { log_tail "$TLS_DIR/openssl.log"; die "tls: openssl could not make the certificate"; }
    fi
    (umask 077 && cat "$TLS_KEY" "$TLS_CERT" >"$TLS_BUNDLE")
    chmod 0644 "$TLS_CERT"
    chown root:mysql "$TLS_KEY" && chmod 0640 "$TLS_KEY"
    chmod 0600 "$TLS_BUNDLE"
}

# The certificate's SHA-256 fingerprint as openssl prints it (AB:CD:...).
tls_fingerprint() {
    openssl x509 -in "$TLS_CERT" -noout -fingerprint -sha256 | sed 's/^.*=//'
}
