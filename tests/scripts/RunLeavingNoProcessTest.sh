#!/usr/bin/env bash
# The check that a test run leaves no process: a command that leaves one running fails, and the
# process is gone afterwards; commands that leave nothing keep their own status.
set -uo pipefail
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

if pgrep -f "$marker" > /dev/null; then
    echo "FAILED: the process left behind still runs"
    pkill -KILL -f "$marker"
    failures=$((failures + 1))
fi

[ "$failures" -eq 0 ]
