#!/usr/bin/env bash
# The phone shell over TLS, with an authority made here: it plays a whole
# match against the practice bot on a server that speaks TLS alone, and
# another through HAProxy terminating TLS with the cluster's certificate in
# front of a plain server, trusting each authority with --ca. A name the
# certificate does not carry, and an authority it does not trust, are
# refused: the shell's log says so in the player's words and it keeps trying.
#   tls_match.sh JAVA SHELL_JAR LIBRARY RESOURCES SERVER BOT WORKDIR [HAPROXY]
set -uo pipefail
java=$1 jar=$2 library=$3 resources=$4 server=$5 bot=$6 work=$7 haproxy=${8:-}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../e2e/test_ca.sh"
source "$here/../../scripts/cluster-tls.sh"
rm -rf "$work" && mkdir -p "$work"
pids=()
cleanup() { for pid in "${pids[@]}"; do kill -9 "$pid" 2>/dev/null; done; }
trap cleanup EXIT
trap "exit 1" INT TERM
fail() { echo "FAIL: $*"; for f in "$work"/*.log; do echo "== $f"; tail -25 "$f"; done; exit 1; }
await_line() { # PATTERN FILE PID SECONDS
    local end=$((SECONDS + $4))
    until grep -q "$1" "$2" 2>/dev/null; do
        kill -0 "$3" 2>/dev/null && [ $SECONDS -lt $end ] || return 1
        sleep 0.1
    done
}
start_server() { # LOG ARGS...: the port it listens on
    "$server" --listen 127.0.0.1:0 "${@:2}" >"$work/$1" 2>&1 &
    pids+=($!)
    await_line "listening on" "$work/$1" $! 120 || fail "server $1 did not start"
    sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\) .*/\1/p' "$work/$1"
}
shell() { # LOG URL CA SCRIPT [ARGS...]
    timeout 600 "$java" -Xcheck:jni -Xmx256m -Dglyphmoor.library="$library" -jar "$jar" \
        --resources "$resources" --server "$2" --ca "$3" --data-dir "$work/${1%.log}" \
        --script "$4" "${@:5}" >"$work/$1" 2>&1
}
cp "$here/../e2e/play_now.script" "$work/play.script"
whole_match() { # LOG URL CA
    shell "$1" "$2" "$3" "$work/play.script" --autoplay Ann || fail "$1: the shell ended with $?"
    grep -q "^match over" "$work/$1" || fail "$1: the match did not end"
    echo "$1: $(grep -c '^Ann plays ' "$work/$1") turns, then the summary"
}

test_ca "$work" test && test_ca "$work" stranger || fail "cannot make the authorities"
test_cert "$work" test server "IP:127.0.0.1" || fail "cannot make the server's certificate"
port=$(start_server server.log --db "$work/server.sqlite3" --tls-cert "$work/server.pem" \
    --tls-key "$work/server.key")
"$bot" --practice --server "127.0.0.1:$port" --ca "$work/test-ca.pem" --identity "$work/bot.json" \
    --think 100 >"$work/bot.log" 2>&1 &
pids+=($!)
await_line "logged in as" "$work/bot.log" $! 120 || fail "the bot did not sign in"
whole_match tls.log "wss://127.0.0.1:$port/" "$work/test-ca.pem"

printf 'wait 6\nquit\n' >"$work/refused.script"
for case in "wrong-name wss://localhost:$port/ test for another address" \
    "untrusted wss://127.0.0.1:$port/ stranger not from anyone trusted"; do
    read -r name url ca words <<<"$case"
    before=$(grep -c "TLS handshake failed" "$work/server.log")
    shell "$name.log" "$url" "$work/$ca-ca.pem" "$work/refused.script"
    grep -q "^connection: The server's certificate is $words" "$work/$name.log" ||
        fail "$name: the player was not told the certificate is $words"
    [ "$(grep -c "TLS handshake failed" "$work/server.log")" -ge $((before + 2)) ] ||
        fail "$name: the shell did not try again"
    echo "$name: refused and retried"
done

[ -n "$haproxy" ] || { echo "1 passed, 0 failed (HAProxy not installed: its part skipped)"; exit 0; }
plain=$(start_server plain.log --db "$work/plain.sqlite3" --max-per-address 1000000)
tls_front "$work" "$haproxy" "$plain" || fail "HAProxy's certificate was not made"
"$bot" --practice --server "127.0.0.1:$plain" --identity "$work/bot2.json" --think 100 \
    >"$work/bot2.log" 2>&1 &
pids+=($!)
await_line "logged in as" "$work/bot2.log" $! 120 || fail "the bot did not sign in on the plain server"
whole_match front.log "wss://localhost:$front/" "$work/cluster-tls/ca.pem"
echo "1 passed, 0 failed"
