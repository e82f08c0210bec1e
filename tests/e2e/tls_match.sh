#!/usr/bin/env bash
# TLS end to end, with an authority made here: the server speaks TLS alone;
# the practice bot and a headless client trusting the authority with --ca
# play a whole match through it. A client that reaches the server by a name
# the certificate does not carry, or that does not trust its authority, is
# refused, says so on its connection strip and keeps trying. Under load, a
# renewed certificate read on SIGHUP (and a broken one, which is kept out)
# drops no connection and loses no acknowledged turn, and new handshakes
# show the renewed certificate.
# Last, HAProxy terminates TLS with the cluster's own certificate in front of
# a plain server, and the client plays a whole match through it.
#   tls_match.sh CLIENT SERVER BOT WORKDIR [HAPROXY]
set -uo pipefail
client=$1 server=$2 bot=$3 work=$4 haproxy=${5:-}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/test_ca.sh"
source "$here/../../scripts/cluster-tls.sh"
rm -rf "$work" && mkdir -p "$work/shots"
pids=()
cleanup() { for pid in "${pids[@]}"; do kill -9 "$pid" 2>/dev/null; done; }
trap cleanup EXIT
trap "exit 1" INT TERM
fail() { echo "FAIL: $*"; for f in "$work"/*.log; do echo "== $f"; tail -20 "$f"; done; exit 1; }

await_line() {
    local pattern=$1 file=$2 pid=$3 seconds=$4
    local end=$((SECONDS + seconds))
    until grep -q "$pattern" "$file" 2>/dev/null; do
        kill -0 "$pid" 2>/dev/null && [ $SECONDS -lt $end ] || return 1
        sleep 0.1
    done
}

test_ca "$work" test || fail "cannot make the test authority"
test_ca "$work" stranger || fail "cannot make a second authority"
# For the address alone, so "localhost" is a name it does not carry.
test_cert "$work" test server "IP:127.0.0.1" || fail "cannot make the server's certificate"

"$server" --listen 127.0.0.1:0 --db "$work/server.sqlite3" --new-account-burst 1000 \
    --tls-cert "$work/server.pem" \
    --tls-key "$work/server.key" >"$work/server.log" 2>&1 &
server_pid=$!
pids+=($server_pid)
await_line "listening on .*, TLS only" "$work/server.log" $server_pid 120 || fail "server did not start"
port=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\) .*/\1/p' "$work/server.log")

# A certificate file that is not one is a clear error at start.
"$server" --listen 127.0.0.1:0 --db "$work/other.sqlite3" --tls-cert "$work/server.key" \
    --tls-key "$work/server.key" >"$work/refused-start.log" 2>&1 &&
    fail "the server started with a key for a certificate"
grep -q "is not a PEM certificate chain" "$work/refused-start.log" ||
    fail "no clear error for a bad certificate file"

"$bot" --practice --server "127.0.0.1:$port" --ca "$work/test-ca.pem" --identity "$work/bot.json" \
    --think 100 >"$work/bot.log" 2>&1 &
pids+=($!)
await_line "logged in as" "$work/bot.log" $! 120 || fail "the bot did not sign in over TLS"

cp "$here/play_now.script" "$work/play.script"
timeout 600 "$client" --headless --server "wss://127.0.0.1:$port/" --ca "$work/test-ca.pem" \
    --data-dir "$work/ann" --script "$work/play.script" --autoplay Ann --shots "$work/shots" \
    >"$work/play.log" 2>&1
status=$?
[ $status -eq 0 ] || fail "the match over TLS ended with $status"
grep -q "^Ann: match over" "$work/play.log" || fail "the match over TLS did not end"
echo "over TLS: $(grep -c '^Ann plays ' "$work/play.log") turns, $(grep '^Ann: match over' "$work/play.log")"

# Refused certificates: the words on the strip, and attempts that go on.
refused() {
    local name=$1 url=$2 ca=$3 words=$4
    local before opened
    before=$(grep -c "TLS handshake failed" "$work/server.log")
    opened=$(grep -c " opened$" "$work/server.log")
    printf 'await 60 %s \xe2\x80\x94 retrying\xe2\x80\xa6\nwait 4\nshot %s\nquit\n' "$words" \
        "$work/$name.png" >"$work/$name.script"
    timeout 120 "$client" --headless --server "$url" --ca "$ca" --data-dir "$work/$name" \
        --script "$work/$name.script" >"$work/$name.log" 2>&1
    [ $? -eq 0 ] || fail "$name: the player was not told \"$words\""
    [ "$(grep -c "TLS handshake failed" "$work/server.log")" -ge $((before + 2)) ] ||
        fail "$name: the client did not try again"
    [ "$(grep -c " opened$" "$work/server.log")" -eq "$opened" ] || fail "$name: connected anyway"
    echo "$name: refused and retried"
}
refused wrong-name "wss://localhost:$port/" "$work/test-ca.pem" \
    "The server's certificate is for another address"
refused untrusted "wss://127.0.0.1:$port/" "$work/stranger-ca.pem" \
    "The server's certificate is not from anyone trusted"

# Renewals under load.
fingerprint() {
    openssl s_client -connect "127.0.0.1:$port" -servername 127.0.0.1 </dev/null 2>/dev/null |
        openssl x509 -noout -fingerprint -sha256
}
old_print=$(fingerprint)
"$bot" --load 40 --server "127.0.0.1:$port" --ca "$work/test-ca.pem" --warmup 0 --duration 8 \
    --turns-per-second 200 >"$work/load.log" 2>&1 &
load_pid=$!
pids+=($load_pid)
await_line "^ready" "$work/load.log" $load_pid 60 || fail "the load did not connect"
sleep 1
cp "$work/server.pem" "$work/server.pem.good"
echo "not a certificate" >"$work/server.pem"
kill -HUP $server_pid
await_line "kept the TLS certificate in use: .*server.pem is not a PEM" "$work/server.log" \
    $server_pid 10 || fail "a broken certificate at reload was not reported"
[ "$(fingerprint)" = "$old_print" ] || fail "a broken certificate replaced the good one"
sleep 1
test_cert "$work" test server "IP:127.0.0.1" || fail "cannot renew the certificate"
kill -HUP $server_pid
await_line "reloaded the TLS certificate" "$work/server.log" $server_pid 10 || fail "no reload"
new_print=$(fingerprint)
[ -n "$new_print" ] && [ "$new_print" != "$old_print" ] || fail "new handshakes kept the old certificate"
sleep 1
kill -HUP $server_pid
wait $load_pid
result=$(grep "^result" "$work/load.log")
echo "under load across reloads: $result"
[[ $result == *"connected=40 "* ]] || fail "not every player connected"
[[ $result == *" failures=0 "* ]] || fail "a connection dropped across the reloads"
[[ $result == *" refused=0 "* ]] || fail "a turn was refused across the reloads"
acknowledged=$(sed -n 's/.* turns=\([0-9]*\) .*/\1/p' <<<"$result")
[ "$acknowledged" -gt 0 ] || fail "no turn was played under load"
kill -TERM $server_pid
wait $server_pid
stored=$(sqlite3 "$work/server.sqlite3" "SELECT COUNT(*) FROM turns")
[ "$stored" -ge "$acknowledged" ] || fail "$acknowledged turns acknowledged, $stored stored"
echo "$acknowledged turns acknowledged, $stored stored"

[ -n "$haproxy" ] || { echo "1 passed, 0 failed (HAProxy not installed: its part skipped)"; exit 0; }
"$server" --listen 127.0.0.1:0 --db "$work/plain.sqlite3" --max-per-address 1000000 \
    >"$work/plain.log" 2>&1 &
plain_pid=$!
pids+=($plain_pid)
await_line "listening on" "$work/plain.log" $plain_pid 120 || fail "the plain server did not start"
plain=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\) .*/\1/p' "$work/plain.log")
tls_front "$work" "$haproxy" "$plain" || fail "HAProxy's certificate was not made"
"$bot" --practice --server "127.0.0.1:$plain" --identity "$work/bot2.json" --think 100 \
    >"$work/bot2.log" 2>&1 &
pids+=($!)
await_line "logged in as" "$work/bot2.log" $! 120 || fail "the bot did not sign in on the plain server"
sed 's/type Ann/type Bea/' "$work/play.script" >"$work/front.script"
timeout 600 "$client" --headless --server "wss://localhost:$front/" \
    --ca "$work/cluster-tls/ca.pem" --data-dir "$work/bea" --script "$work/front.script" \
    --autoplay Bea >"$work/front.log" 2>&1
status=$?
[ $status -eq 0 ] || fail "the match through HAProxy ended with $status"
grep -q "^Bea: match over" "$work/front.log" || fail "the match through HAProxy did not end"
echo "through HAProxy's TLS: $(grep -c '^Bea plays ' "$work/front.log") turns, $(grep '^Bea: match over' "$work/front.log")"
echo "1 passed, 0 failed"
