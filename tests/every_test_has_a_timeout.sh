#!/bin/bash
# Every registered test carries a TIMEOUT, so a test that hangs is stopped
# instead of holding the run until CI's own limit. Run by CTest in the build
# folder; lists the tests without one and fails when there are any.
set -euo pipefail
listing=$(ctest --show-only=json-v1)
total=$(jq '.tests | length' <<<"$listing")
missing=$(jq -r '.tests[] | select([.properties[]?.name] | index("TIMEOUT") | not) | .name' <<<"$listing")
if [ "$total" -lt 2 ]; then
    echo "ctest lists $total tests: the listing is not the build's" >&2
    exit 1
fi
if [ -n "$missing" ]; then
    echo "Tests without a TIMEOUT:" >&2
    echo "$missing" >&2
    exit 1
fi
echo "All $total tests have a TIMEOUT."
