#!/usr/bin/env bash
# with-fake-home passes a run that leaves the user's files alone, with the run's own exit
# status, and fails one that adds, changes, rewrites or removes any of them.
#   with_fake_home_test.sh WITH_FAKE_HOME
set -u
check=$1
failures=0
expect() {
    local want=$1 what=$2
    shift 2
    "$check" "$@" >/dev/null 2>&1
    local got=$?
    if [ "$got" -ne "$want" ]; then
        echo "FAIL: $what: exit status $got, not $want" >&2
        failures=$((failures + 1))
    fi
}
traces='$HOME/.local/state/radpack/traces'
expect 0 "a run that touches nothing" true
expect 3 "a failing run that touches nothing" sh -c 'exit 3'
expect 0 "the XDG folders are unset" sh -c '[ -z "${XDG_STATE_HOME+x}${XDG_CONFIG_HOME+x}" ]'
expect 0 "the traces are where a user has them" sh -c "[ \$(ls $traces | wc -l) -eq 10 ]"
expect 1 "a new trace" sh -c "echo new >$traces/20270101-000000-000-send-V1.trace"
expect 1 "a trace removed" sh -c "rm $traces/20260101-09000-000-send-V100000.trace"
expect 1 "a trace changed" sh -c "echo more >>$traces/20260101-09001-000-send-V100001.trace"
expect 1 "a trace written again with the same bytes" \
    sh -c "f=$traces/20260101-09002-000-send-V100002.trace; c=\$(cat \$f); echo \"\$c\" >\$f"
expect 1 "a trace made private" sh -c "chmod 600 $traces/20260101-09003-000-send-V100003.trace"
expect 1 "the user's settings changed" sh -c 'echo COM1=x >>"$HOME/.config/radpack/radpack.conf"'
expect 1 "a file left in the working folder" sh -c 'echo x >HAL870.DSK'
[ "$failures" -eq 0 ] && echo "with-fake-home tells every change of the user's files"
exit $((failures > 0))
