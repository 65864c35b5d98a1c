#!/usr/bin/env bash
# Runs a command in a session of its own and fails when the command leaves a process of that
# session running: a test run ends every process it starts. Such a process, say a child stuck
# before exec whose parent has gone, would go on using a core long after the run. The leftovers
# are listed and killed. Usage: scripts/run-leaving-no-process.sh <command> [arguments...]
# Exits with the command's status, or 1 when it left a process running.
set -uo pipefail

# Without job control the background child is no group leader, so setsid makes it the leader
# of a new session in place: its id is the session's.
set +m
setsid "$@" &
session=$!
wait "$session"
status=$?

# A server the command stopped on its way out (xvfb-run's) may take a moment to go.
for _ in $(seq 20); do
    pgrep -s "$session" > /dev/null || exit "$status"
    sleep 0.1
done

left=$(pgrep -d, -s "$session")
echo "FAILED: left running by '$*':" >&2
ps -o pid=,etime=,pcpu=,args= -p "$left" >&2
kill -KILL ${left//,/ } 2> /dev/null
exit 1
