# Sourced by the TLS checks, after scripts/cluster-tls.sh: test_ca DIR NAME
# makes a throw-away authority DIR/NAME-ca.pem (and its key); test_cert DIR
# CA NAME SAN signs DIR/NAME.pem and DIR/NAME.key for the subjectAltName SAN
# with it.
test_ca() {
    openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 2 \
        -subj "/CN=Glyphmoor test authority $2" -keyout "$1/$2-ca.key" -out "$1/$2-ca.pem" \
        2>/dev/null
}
test_cert() {
    local dir=$1 ca=$2 name=$3 san=$4
    openssl req -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -subj "/CN=$name" \
        -keyout "$dir/$name.key" -out "$dir/$name.csr" 2>/dev/null &&
        openssl x509 -req -in "$dir/$name.csr" -CA "$dir/$ca-ca.pem" -CAkey "$dir/$ca-ca.key" \
            -CAcreateserial -days 2 -extfile <(printf 'subjectAltName=%s\nextendedKeyUsage=serverAuth\n' "$san") \
            -out "$dir/$name.pem" 2>/dev/null
}
# tls_front WORK HAPROXY BACKEND: HAProxy ending TLS with the cluster's own
# certificate (made in WORK/cluster-tls) in front of the plain server on
# 127.0.0.1:BACKEND; sets front to its port and adds it to pids.
tls_front() {
    local work=$1 haproxy=$2 backend=$3
    cluster_certificate "$work/cluster-tls" || return 1
    front=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
    cat >"$work/haproxy.cfg" <<CFG
defaults
    mode http
    timeout connect 5s
    timeout client 60s
    timeout server 60s
    timeout tunnel 1h
frontend players
    bind 127.0.0.1:$front ssl crt $work/cluster-tls/haproxy.pem ssl-min-ver TLSv1.2 alpn http/1.1
    default_backend game
backend game
    server game1 127.0.0.1:$backend
CFG
    "$haproxy" -f "$work/haproxy.cfg" -db >"$work/haproxy.log" 2>&1 &
    pids+=($!)
}
