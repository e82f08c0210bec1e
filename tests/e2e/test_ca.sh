# Sourced by the TLS checks: test_ca DIR NAME makes a throw-away authority
# DIR/NAME-ca.pem (and its key); test_cert DIR CA NAME SAN signs
# DIR/NAME.pem and DIR/NAME.key for the subjectAltName SAN with it.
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
