#!/usr/bin/env bash
# The phone build end to end: the JVM shell loads libglyphmoor.so and plays
# against the real server and the practice bot, every native call checked by
# the JVM (-Xcheck:jni). First run: a new player picks a nickname, finds the
# bot with "Play Now" and is killed after two turns. Second run, same data
# folder: the stored user signs in by itself, the match is opened from the
# list and played to its summary across a restart of the server. The server's own records are checked last.
#   whole_match.sh JAVA SHELL_JAR LIBRARY RESOURCES SERVER BOT WORKDIR
set -uo pipefail
java=$1 jar=$2 library=$3 resources=$4 server=$5 bot=$6 work=$7
pids=()
cleanup() { for pid in "${pids[@]}"; do kill -9 "$pid" 2>/dev/null; done; }
trap cleanup EXIT
trap "exit 1" INT TERM
fail() { echo "FAIL: $*"; for f in "$work"/*.log; do echo "== $f"; tail -25 "$f"; done; exit 1; }

# Until the command CONDITION... succeeds, while process PID runs, for at
# most SECONDS.
await_that() { # SECONDS PID CONDITION...
    local end=$((SECONDS + $1))
    until "${@:3}"; do
        kill -0 "$2" 2>/dev/null && [ $SECONDS -lt $end ] || { "${@:3}"; return; }
        sleep 0.1
    done
}
at_least() { [ "$(eval "$1")" -ge "$2" ]; } # COMMAND N

# The first start takes a port the system hands out (port 0) and says which;
# the restart takes the same one again, which the shell and the bot still have.
start_server() {
    local listening
    listening=$(grep -c "listening on" "$work/server.log" 2>/dev/null)
    "$server" --listen "127.0.0.1:$port" --db "$work/server.sqlite3" >>"$work/server.log" 2>&1 &
    server_pid=$!
    pids+=($server_pid)
    await_that 120 $server_pid at_least 'grep -c "listening on" "$work/server.log" 2>/dev/null' \
        $((${listening:-0} + 1)) || fail "server did not start"
    port=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$work/server.log" | tail -1)
}
shell() { # LOG SCRIPT [timeout ...]
    "${@:3}" "$java" -Xcheck:jni -Xmx256m -Dglyphmoor.library="$library" -jar "$jar" \
        --resources "$resources" --server "ws://127.0.0.1:$port/" --data-dir "$work/ann" \
        --script "$2" "${autoplay[@]}" >"$1" 2>&1
}
autoplay=(--autoplay Ann)
plays() { grep -c '^Ann plays ' "$1"; }
# Until the shell running as PID has reported N turns in LOG (or ended).
await_plays() { # LOG PID N
    await_that 600 "$2" at_least "plays $1" "$3"
}
# The server holds its database file for itself while it runs: a query reads
# the backup it writes when sent SIGUSR1.
db() { # SQL
    local written
    written=$(grep -c "backup written" "$work/server.log")
    kill -USR1 "$server_pid" 2>/dev/null || return 1
    for _ in $(seq 100); do
        if [ "$(grep -c "backup written" "$work/server.log")" -gt "$written" ]; then
            sqlite3 "$work/server.sqlite3.backup" "$1"
            return
        fi
        sleep 0.1
    done
    return 1
}
# Until the turns table of the server's database holds N turns of Ann's (or
# the shell running as PID ended): then her last turn has gone out.
ann_turns() {
    db "SELECT COUNT(*) FROM turns JOIN users ON users.id = turns.user_id
        WHERE users.nickname = 'Ann'" 2>/dev/null || echo 0
}
# The match on the server has no neutral tile left (an unreadable record is
# not over).
match_over() {
    local states
    states=$(db "SELECT states FROM matches" 2>/dev/null)
    [ -n "$states" ] && [[ $states != *0* ]]
}
# The last turn on the server is the bot's, or there is none to come.
bot_answered() {
    local last
    last=$(db "SELECT users.nickname FROM turns JOIN users ON users.id = turns.user_id
        ORDER BY seq DESC LIMIT 1" 2>/dev/null)
    match_over || { [ -n "$last" ] && [ "$last" != Ann ]; }
}
closed() { grep -c " closed" "$work/server.log"; }

# A fresh server and bot, then the first run. Fails when the match is over
# by the time the bot has answered her last turn.
first_run() {
    rm -rf "$work" && mkdir -p "$work"
    port=0
    start_server
    "$bot" --practice --server "127.0.0.1:$port" --identity "$work/bot.json" --think 100 \
        >"$work/bot.log" 2>&1 &
    bot_pid=$!
    pids+=($bot_pid)
    await_that 120 $bot_pid grep -q "logged in as" "$work/bot.log" || fail "the bot did not sign in"

    # New nickname, then Play Now; a picture of the board once the match runs.
    # Each screen is awaited; the short waits let it settle once it is there.
    cat >"$work/first.script" <<SCRIPT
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
wait 3
shot $work/board.png
SCRIPT
    shell "$work/first.log" "$work/first.script" exec &
    first=$!
    pids+=($first)
    await_plays "$work/first.log" $first 2 || fail "the first run did not get two turns in"
    # The end-of-turn animation, then the turn is sent: once the server has her
    # second turn (or after a minute without it; the checks below allow the last
    # word before the kill to be missing).
    await_that 60 $first at_least ann_turns 2
    grep -q "not shown; script stopped" "$work/first.log" && fail "the first run's script stopped"
    local closedBefore
    closedBefore=$(closed)
    kill -9 $first
    wait $first 2>/dev/null
    [ -s "$work/board.png" ] || fail "the shell saved no picture of the board"
    grep -q 'kLocalUserInfoKey" value="{&quot;user_id' "$work/ann/UserDefault.xml" ||
        fail "the player was not stored before the kill"
    echo "first run: $(plays "$work/first.log") turns, then killed"
    # The server has read all she sent once her connection is closed there; the
    # bot still answers her last turn.
    await_that 60 $server_pid at_least closed $((closedBefore + 1))
    await_that 60 $bot_pid bot_answered
    ! match_over
}

# The letters are drawn at random and both sides play strong words, so the
# bot's answer to her second turn can end the match: nothing would be left for
# the second run. Then it all starts again on new letters.
for attempt in 1 2 3 4 5; do
    first_run && break
    [ $attempt -lt 5 ] || fail "every first run's match was over after the first run"
    echo "the match was over after the first run; again on new letters"
    cleanup
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done
    pids=()
done

# Same folder: signed in from the stored record, the running match on top.
# After its first turn the server is killed and started again: the shell
# reconnects by itself and the match goes on.
cat >"$work/second.script" <<'SCRIPT'
await 120 Practice Bot
wait 1
tap 360 1160
SCRIPT
before=$(ann_turns)
shell "$work/second.log" "$work/second.script" timeout 600 &
second=$!
pids+=($second)
await_plays "$work/second.log" $second 1 || fail "the match did not go on after the restart"
# The kill comes once that turn is on the server.
await_that 120 $second at_least ann_turns $((before + 1)) || fail "the second run's first turn did not reach the server"
kill -9 "$server_pid"
wait "$server_pid" 2>/dev/null
start_server
wait $second
status=$?
[ $status -eq 0 ] || fail "second run ended with $status"
grep -q "^match over" "$work/second.log" || fail "the match did not end"
grep -q '^alert: "match_manage_input_view[^"]*": You \(Win\|Lose\)' "$work/second.log" ||
    fail "no end-of-match summary was shown"
grep -q '^usage: create_match' "$work/second.log" && fail "the second run asked for a new match"
grep -q "refused" "$work/server.log" && fail "the server refused a request"
reopened=$(awk '/listening on/ {n++} n == 2 && / opened$/ {c++} END {print c + 0}' "$work/server.log")
[ "$reopened" -ge 2 ] || fail "the shell and the bot did not both connect again after the restart"
echo "second run: $(plays "$work/second.log") more turns, $(grep '^alert: "match_manage' "$work/second.log")"

# The server's side: one user called Ann, made once; the match finished with
# every turn she reported stored under her id, and no neutral tile left.
[ "$(db "SELECT COUNT(*) FROM users WHERE nickname = 'Ann'")" = 1 ] || fail "not one user Ann on the server"
ann=$(db "SELECT id FROM users WHERE nickname = 'Ann'")
match=$(db "SELECT id FROM matches WHERE player0 = '$ann' OR player1 = '$ann'")
[ "$(echo "$match" | wc -l)" = 1 ] || fail "Ann has more than one match"
stored=$(db "SELECT word FROM turns WHERE match_id = '$match' AND user_id = '$ann' AND word != '' ORDER BY seq")
reported=$(cat "$work/first.log" "$work/second.log" | sed -n 's/^Ann plays \([A-Z]*\) .*/\1/p')
for word in $reported; do
    echo "$stored" | grep -qix "$word" || {
        # A word played just before the kill may never have left the shell.
        [ "$word" = "$(sed -n 's/^Ann plays \([A-Z]*\) .*/\1/p' "$work/first.log" | tail -1)" ] ||
            fail "the server has no turn $word of Ann's"
    }
done
case "$(db "SELECT states FROM matches WHERE id = '$match'")" in
*0*) fail "the match on the server still has neutral tiles" ;;
esac

# Third run, no self-player: the script asks for a rematch from the finished
# match's summary. Signing in may bring up the board's summary by itself; if
# not, the tap on the row opens the list's one. "Rematch" is at the same
# place on both (the shell prints where each button of an alert is).
# The script stays up until the rematch is on the server, then quits at the
# test's word (its last await never comes; a TERM is how the test ends it).
cat >"$work/third.script" <<'SCRIPT'
await 120 Practice Bot
wait 1
tap 360 1160
await 120 Rematch
wait 0.5
tap 360 474
wait 600
SCRIPT
autoplay=()
shell "$work/third.log" "$work/third.script" exec timeout 600 &
third=$!
pids+=($third)
matches() { db "SELECT COUNT(*) FROM matches WHERE player0 = '$ann' OR player1 = '$ann'"; }
await_that 300 $third at_least matches 2
kill -0 $third 2>/dev/null || fail "third run failed"
kill -TERM $third
wait $third 2>/dev/null
grep -q "not shown; script stopped" "$work/third.log" && fail "third run failed"
grep -q '^alert answered: "\(match\|game\)_manage_input_view[^"]*" "Rematch"' "$work/third.log" ||
    fail "the script did not answer the summary"
[ "$(matches)" = 2 ] || fail "the rematch did not reach the server"
cat "$work"/first.log "$work"/second.log "$work"/third.log | grep -q "WARNING" && fail "the JVM warned about JNI"
echo "server: $(echo "$stored" | wc -w) turns of Ann's stored, the match finished, a rematch asked for"
echo "1 passed, 0 failed"
