# Sourced by scripts/cluster and the TLS checks: cluster_certificate DIR
# makes, once, a small private authority DIR/ca.pem (its key DIR/ca.key
# beside it) and a certificate for 127.0.0.1 and localhost signed by it,
# DIR/server.pem and DIR/server.key, with both in DIR/haproxy.pem as HAProxy
# reads them. Clients trust the authority with --ca DIR/ca.pem.
cluster_certificate() {
    local dir=$1
    [ -s "$dir/haproxy.pem" ] && return 0
    mkdir -p "$dir" && chmod 700 "$dir" || return 1
    openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 3650 \
        -subj "/CN=Glyphmoor cluster authority" -keyout "$dir/ca.key" -out "$dir/ca.pem" \
        2>/dev/null || return 1
    openssl req -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -subj "/CN=localhost" \
        -keyout "$dir/server.key" -out "$dir/server.csr" 2>/dev/null || return 1
    openssl x509 -req -in "$dir/server.csr" -CA "$dir/ca.pem" -CAkey "$dir/ca.key" \
        -CAcreateserial -days 825 -out "$dir/server.pem" \
        -extfile <(printf 'subjectAltName=IP:127.0.0.1,DNS:localhost\nextendedKeyUsage=serverAuth\nbasicConstraints=CA:FALSE\n') \
        2>/dev/null || return 1
    cat "$dir/server.pem" "$dir/server.key" >"$dir/haproxy.pem.new" &&
        chmod 600 "$dir/haproxy.pem.new" && mv "$dir/haproxy.pem.new" "$dir/haproxy.pem"
}
