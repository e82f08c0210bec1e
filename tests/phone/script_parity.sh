#!/usr/bin/env bash
# One script drives both clients: every bad script is refused by the JVM
# shell with the same line, reason and exit status as by the desktop client.
#   script_parity.sh JAVA SHELL_JAR DESKTOP_CLIENT WORKDIR
set -uo pipefail
java=$1 jar=$2 desktop=$3 work=$4
rm -rf "$work" && mkdir -p "$work"
cases=(
    "tap 360"
    "tap 721 10"
    "tap 10 -1"
    "tap 1e3 5"
    "tap x 5"
    "wait -1"
    "wait abc"
    "wait inf"
    "wait nan"
    "wait 0x10"
    "press 1 2"
    "press 1 2 abc"
    "drag 1 2 3 4"
    "drag 1 2 3 4 5 6"
    "key up"
    "key escape now"
    "key"
    "type"
    "shot"
    "shot a b"
    "quit now"
    "fly 1 2"
    "await"
    "await 5"
    "await 5 # a comment"
    "await abc Go"
    "await -1 Go"
    "await inf Go"
    $'wait 1\n# a comment\n\ntap 10 10 # trailing\nawait 0.5 Please Write # Your Nickname!\nwait .5\nwait 1.\nwait +2\ntap 0 1280\nbogus'
)
failed=0
for i in "${!cases[@]}"; do
    printf '%s\n' "${cases[$i]}" >"$work/$i.script"
    "$desktop" --headless --data-dir "$work/desktop" --script "$work/$i.script" \
        >/dev/null 2>"$work/$i.desktop"
    want=$?
    "$java" -jar "$jar" --resources "$work" --data-dir "$work/shell" --script "$work/$i.script" \
        >/dev/null 2>"$work/$i.shell"
    got=$?
    if [ "$want" != 2 ] || [ "$want" != "$got" ] || ! diff -q "$work/$i.desktop" "$work/$i.shell" >/dev/null; then
        echo "FAIL: ${cases[$i]//$'\n'/ | }"
        echo "  desktop ($want): $(cat "$work/$i.desktop")"
        echo "  shell   ($got): $(cat "$work/$i.shell")"
        failed=1
    fi
done
[ $failed = 0 ] && echo "${#cases[@]} scripts refused alike"
exit $failed
