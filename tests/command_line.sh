#!/usr/bin/env bash
# tivaro's command line: what it understands answers, anything else is refused with status 2 and a
# word on standard error, before any window opens.
set -uo pipefail
program="$1/tivaro"
export QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1
failed=0
# check EXPECTED_STATUS PATTERN_ON_STDERR ARGUMENTS...
check() {
  local want=$1 pattern=$2
  shift 2
  local err status
  err=$(timeout 20 "$program" "$@" 2>&1 >/dev/null)
  status=$?
  if [ "$status" -ne "$want" ] || ! grep -q -- "$pattern" <<<"$err"; then
    echo "FAIL: tivaro $* gave status $status (wanted $want), stderr: $err"
    failed=1
  fi
}
check 2 "Unknown option 'bogus'" --bogus
check 2 "Unknown option 'x'" -x
check 2 "Unexpected argument 'mundo'" mundo
check 2 "Try 'tivaro --help'" --fullscreen
check 0 "" --version
exit $failed
