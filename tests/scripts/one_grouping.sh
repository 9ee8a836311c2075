#!/usr/bin/env bash
# The test command configures the test build alike whatever the jobs and the cores: a
# grouping of test sources that only some machines build would let a clash pass the CI.
set -euo pipefail
cd "$(dirname "$0")/../.."
reference=$(QM_JOBS=8 bash scripts/test.sh --configure-args)
status=0
for jobs in 1 2 3 4 5 6 8 16 64; do
  for cores in 0 0,1 0-3; do
    args=$(QM_JOBS=$jobs taskset -c "$cores" bash scripts/test.sh --configure-args 2>/dev/null ||
      QM_JOBS=$jobs bash scripts/test.sh --configure-args)
    if [ "$args" != "$reference" ]; then
      echo "QM_JOBS=$jobs on cores $cores configures otherwise:"
      diff <(echo "$reference") <(echo "$args") || true
      status=1
    fi
  done
done
# Unset, the jobs are the cores.
if [ "$(env -u QM_JOBS bash scripts/test.sh --configure-args)" != "$reference" ]; then
  echo "the default jobs configure otherwise"
  status=1
fi
[ "$status" -eq 0 ] && echo "one grouping on every machine"
exit "$status"
