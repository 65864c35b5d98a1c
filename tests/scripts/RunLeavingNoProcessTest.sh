#!/usr/bin/env bash
# The check that a test run leaves no process: a command that leaves one running fails, also one
# that left the command's session, and the process is gone afterwards; commands that leave
# nothing keep their own status. Ctrl-C or a cancel ends the command's processes with the check.
# Job control puts each check started in the background in a group of its own, as a terminal does.
set -uo pipefail
set -m
check="$(dirname "$0")/../../scripts/run-leaving-no-process.sh"
marker="lutora-leftover-$$"
failures=0

# command | expected status | a process left behind (its marker) is expected in the report
cases=(
    "true|0|no"
    "false|1|no"
    "exit 3|3|no"
    "sleep 0.3|0|no"
    "(exec -a $marker sleep 60 > /dev/null 2>&1) & exit 0|1|yes"
    "setsid bash -c 'exec -a $marker sleep 60' > /dev/null 2>&1 & exit 0|1|yes"
    "xvfb-run -a -s '-screen 0 64x64x24' true|0|no"
)

for row in "${cases[@]}"; do
    IFS='|' read -r command expected reported <<< "$row"
    report=$("$check" bash -c "$command" 2>&1)
    status=$?
    listed=no
    grep -q "$marker" <<< "$report" && listed=yes

    if [ "$status" != "$expected" ] || [ "$listed" != "$reported" ]; then
        echo "FAILED: '$command' ended with $status (expected $expected), leftover listed: $listed (expected $reported)"
        echo "$report"
        failures=$((failures + 1))
    fi
done

# A process that nobody asked the check about, though it carries a mark of the same name.
LUTORA_RUN_MARK=elsewhere bash -c "exec -a $marker-elsewhere sleep 60" &
elsewhere=$!

# how the check is signalled | expected status
interruptions=(
    "kill -INT -- -PID|130"
    "kill -TERM PID|143"
)

for row in "${interruptions[@]}"; do
    IFS='|' read -r signal expected <<< "$row"
    "$check" bash -c "exec -a $marker sleep 60" > /dev/null 2>&1 &
    runner=$!

    for _ in $(seq 100); do
        pgrep -f "^$marker 60" > /dev/null && break
        sleep 0.05
    done

    ${signal//PID/$runner}
    wait "$runner"
    status=$?

    if [ "$status" != "$expected" ] || pgrep -f "^$marker 60" > /dev/null; then
        echo "FAILED: '$signal' to the check: it ended with $status (expected $expected); the command's process $(pgrep -f "^$marker 60" > /dev/null && echo still runs || echo is gone)"
        pkill -KILL -f "^$marker 60"
        failures=$((failures + 1))
    fi
done

if ! kill -0 "$elsewhere" 2> /dev/null; then
    echo "FAILED: a process that the check did not start was ended"
    failures=$((failures + 1))
fi

kill -KILL "$elsewhere" 2> /dev/null
wait "$elsewhere" 2> /dev/null

if pgrep -f "^$marker" > /dev/null; then
    echo "FAILED: the process left behind still runs"
    pkill -KILL -f "^$marker"
    failures=$((failures + 1))
fi

[ "$failures" -eq 0 ]
