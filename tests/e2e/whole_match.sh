#!/usr/bin/env bash
# First run: a new player picks a nickname, finds the practice bot with
# "Play Now" and plays a whole match to its summary. Second run: the same
# player starts again (signed in from the stored record, no nickname asked),
# and the server is killed mid-match and started again: the match goes on to
# its end and no acknowledged turn is lost.
#   whole_match.sh CLIENT SERVER BOT WORKDIR
set -uo pipefail
client=$1 server=$2 bot=$3 work=$4
rm -rf "$work" && mkdir -p "$work/shots"
port=$((20000 + RANDOM % 20000))
pids=()
cleanup() { for pid in "${pids[@]}"; do kill -9 "$pid" 2>/dev/null; done; }
trap cleanup EXIT
trap "exit 1" INT TERM
fail() { echo "FAIL: $*"; for f in "$work"/*.log; do echo "== $f"; tail -20 "$f"; done; exit 1; }

start_server() {
    "$server" --listen "127.0.0.1:$port" --db "$work/server.sqlite3" >>"$work/server.log" 2>&1 &
    server_pid=$!
    pids+=($server_pid)
    for _ in $(seq 100); do
        grep -q "listening on 127.0.0.1:$port" "$work/server.log" 2>/dev/null && return 0
        sleep 0.1
    done
    fail "server did not start"
}

start_server
"$bot" --practice --server "127.0.0.1:$port" --identity "$work/bot.json" --think 100 \
    >"$work/bot.log" 2>&1 &
pids+=($!)
sleep 1

# Sign in with a new nickname, then Play Now.
cat >"$work/first.script" <<'SCRIPT'
wait 1.5
tap 360 1160
wait 0.5
type Ann
wait 0.2
tap 360 693
wait 1.5
tap 360 790
SCRIPT
timeout 180 "$client" --headless --server "ws://127.0.0.1:$port/" --data-dir "$work/ann" \
    --script "$work/first.script" --autoplay Ann --shots "$work/shots" >"$work/first.log" 2>&1
status=$?
[ $status -eq 0 ] || fail "first run ended with $status"
grep -q "^Ann plays " "$work/first.log" || fail "no turn played in the first run"
grep -q "^Ann: match over" "$work/first.log" || fail "the first match did not end"
ls "$work"/shots/Ann-*-final.png >/dev/null 2>&1 || fail "no picture of the finished board"
grep -q 'kLocalUserInfoKey" value="{&quot;user_id' "$work/ann/UserDefault.xml" || fail "the player was not stored"
echo "first run: $(grep -c '^Ann plays ' "$work/first.log") turns, $(grep '^Ann: match over' "$work/first.log")"

# Second run: "New Game" (now under the finished match's row) goes straight
# to the new match screen.
cat >"$work/second.script" <<'SCRIPT'
wait 1.5
tap 360 920
wait 1.5
tap 360 790
SCRIPT
rm -rf "$work/shots2" && mkdir -p "$work/shots2"
timeout 240 "$client" --headless --server "ws://127.0.0.1:$port/" --data-dir "$work/ann" \
    --script "$work/second.script" --autoplay Ann --shots "$work/shots2" >"$work/second.log" 2>&1 &
client_pid=$!
pids+=($client_pid)
# Kill the server for good after the second turn of this match, start it again.
for _ in $(seq 600); do
    [ "$(grep -c '^Ann plays ' "$work/second.log")" -ge 2 ] && break
    kill -0 $client_pid 2>/dev/null || break
    sleep 0.2
done
[ "$(grep -c '^Ann plays ' "$work/second.log")" -ge 2 ] || fail "second match did not get going"
sleep 4.5 # the end-of-turn animation, then the turn is sent
kill -9 "$server_pid"
wait "$server_pid" 2>/dev/null
start_server
wait $client_pid
status=$?
[ $status -eq 0 ] || fail "second run ended with $status"
grep -q "^Ann: match over" "$work/second.log" || fail "the second match did not end"
grep -q "refused submit_match" "$work/server.log" && fail "the server refused a turn"
echo "second run: $(grep -c '^Ann plays ' "$work/second.log") turns across a server restart, $(grep '^Ann: match over' "$work/second.log")"
echo "1 passed, 0 failed"
