# Sourced by the end-to-end scripts (POSIX sh). When something a test needs is
# missing, skip_or_fail names it and skips (exit 77, which CTest shows as a
# skipped test), so that a developer's own partial run still works; with
# SHOW_REQUIRE_ALL_TOOLS=1 (test.sh sets it, after its set-up has installed
# everything) it fails instead (exit 1).
skip_or_fail() {
    if [ "${SHOW_REQUIRE_ALL_TOOLS:-}" = 1 ]; then
        echo "FAIL: missing $* (required: SHOW_REQUIRE_ALL_TOOLS=1)" >&2
        exit 1
    fi
    echo "SKIP: missing $*"
    exit 77
}

# require_tools program:package ...: skip_or_fail unless every program is on PATH.
require_tools() {
    missing=""
    for entry in "$@"; do
        command -v "${entry%%:*}" >/dev/null 2>&1 ||
            missing="$missing${missing:+, }${entry%%:*} (Debian package ${entry#*:})"
    done
    [ -z "$missing" ] || skip_or_fail "$missing"
}
