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
pids=()
cleanup() { for pid in "${pids[@]}"; do kill -9 "$pid" 2>/dev/null; done; }
trap cleanup EXIT
trap "exit 1" INT TERM
fail() { echo "FAIL: $*"; for f in "$work"/*.log; do echo "== $f"; tail -20 "$f"; done; exit 1; }

# Waits for a line matching PATTERN in FILE while process PID runs, for at
# most SECONDS.
await_line() {
    local pattern=$1 file=$2 pid=$3 seconds=$4
    local end=$((SECONDS + seconds))
    until grep -q "$pattern" "$file" 2>/dev/null; do
        kill -0 "$pid" 2>/dev/null && [ $SECONDS -lt $end ] || return 1
        sleep 0.1
    done
}

# The first start takes a port the system hands out; the restart takes the
# same one again, which the clients still have.
port=0
start_server() {
    local listening
    listening=$(grep -c "listening on" "$work/server.log" 2>/dev/null)
    "$server" --listen "127.0.0.1:$port" --db "$work/server.sqlite3" >>"$work/server.log" 2>&1 &
    server_pid=$!
    pids+=($server_pid)
    local end=$((SECONDS + 120))
    until [ "$(grep -c "listening on" "$work/server.log" 2>/dev/null)" -gt "${listening:-0}" ]; do
        kill -0 "$server_pid" 2>/dev/null && [ $SECONDS -lt $end ] || fail "server did not start"
        sleep 0.1
    done
    port=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\) .*/\1/p' "$work/server.log" | tail -1)
}

start_server
"$bot" --practice --server "127.0.0.1:$port" --identity "$work/bot.json" --think 100 \
    >"$work/bot.log" 2>&1 &
bot_pid=$!
pids+=($bot_pid)
await_line "logged in as" "$work/bot.log" $bot_pid 120 || fail "the bot did not sign in"

# Sign in with a new nickname, then Play Now. Each screen is awaited; the
# short waits let it settle once it is there.
cat >"$work/first.script" <<'SCRIPT'
await 120 New Game
tap 360 1160
await 120 Please Write Your Nickname!
wait 0.5
type Ann
wait 0.2
tap 360 693
await 120 RECENT PLAYERS
wait 0.5
tap 360 790
SCRIPT
timeout 600 "$client" --headless --server "ws://127.0.0.1:$port/" --data-dir "$work/ann" \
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
await 120 Practice Bot
wait 1
tap 360 920
await 120 RECENT PLAYERS
wait 0.5
tap 360 790
SCRIPT
rm -rf "$work/shots2" && mkdir -p "$work/shots2"
timeout 600 "$client" --headless --server "ws://127.0.0.1:$port/" --data-dir "$work/ann" \
    --script "$work/second.script" --autoplay Ann --shots "$work/shots2" >"$work/second.log" 2>&1 &
client_pid=$!
pids+=($client_pid)
# Kill the server for good once the first turn of this match has been
# sent: its picture is taken after the end-of-turn animation, as it goes out.
# Not later: her strong words can end a match with her second turn, and the
# client quits at the end.
sent_turns() { ls "$work"/shots2/Ann-*-my-turn.png 2>/dev/null | wc -l; }
while [ "$(sent_turns)" -lt 1 ] && kill -0 $client_pid 2>/dev/null; do
    sleep 0.1
done
[ "$(sent_turns)" -ge 1 ] || fail "second match did not get going"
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
