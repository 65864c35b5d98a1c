#!/usr/bin/env bash
# Runs a command in a session of its own and fails when the command leaves a process running: a
# test run ends every process it starts. Such a process, say a child stuck before exec whose
# parent has gone, would go on using a core long after the run. The leftovers are listed and
# killed. A process counts as the command's when it is in the command's session, or when it
# carries this run's mark in its environment, which every descendant inherits, also one that
# started a session of its own. Ctrl-C (SIGINT) or a cancel (SIGTERM) ends the command's
# processes too, instead of leaving the run going unchecked.
# Usage: scripts/run-leaving-no-process.sh <command> [arguments...]
# Exits with the command's status, 1 when it left a process running, or 130/143 when interrupted.
set -uo pipefail

# Only the command gets the mark, not this script nor what it runs for its checks. The value is
# this run's alone, so a process that another run started is never taken for this run's.
mark="LUTORA_RUN_MARK=$$-$(date +%s%N)-$SRANDOM"

interrupted=0
trap 'interrupted=130' INT
trap 'interrupted=143' TERM

# Without job control the background child is no group leader, so setsid makes it the leader
# of a new session in place: its id is the session's.
set +m
env "$mark" setsid "$@" &
session=$!

[ "$interrupted" -ne 0 ] || wait "$session"
status=$?

# This user's processes, zombies left out, that are in the session or carry the mark.
leftovers() {
    local candidates environment pid found=""
    candidates=$(pgrep -s "$session")

    for environment in $(grep -lzxsF -- "$mark" /proc/[0-9]*/environ); do
        pid=${environment#/proc/}
        candidates+=" ${pid%/environ}"
    done

    for pid in $candidates; do
        [ -O "/proc/$pid" ] && ! grep -q '^State:[[:space:]]*Z' "/proc/$pid/status" 2> /dev/null && found+=" $pid"
    done

    echo $found
}

if [ "$interrupted" -ne 0 ]; then
    status=$interrupted
    echo "Interrupted: ending '$*'" >&2
    left=$(leftovers)
    [ -z "$left" ] || kill -TERM $left 2> /dev/null
fi

# A server the command stopped on its way out (xvfb-run's) may take a moment to go; so may
# what an interruption ended.
for _ in $(seq 20); do
    left=$(leftovers)
    [ -n "$left" ] || exit "$status"
    sleep 0.1
done

echo "FAILED: left running by '$*':" >&2
ps -o pid=,etime=,pcpu=,args= -p "${left// /,}" >&2
kill -KILL $left 2> /dev/null
[ "$interrupted" -ne 0 ] && exit "$interrupted"
exit 1
