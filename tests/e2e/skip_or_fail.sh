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

# require_expected_sdl program: with E2E_EXPECT_SDL set, the program must load
# its SDL from that folder (skip_or_fail when the folder has none; fail when
# the program loads another).
require_expected_sdl() {
    [ -n "${E2E_EXPECT_SDL:-}" ] || return 0
    [ -e "$E2E_EXPECT_SDL/libSDL-1.2.so.0" ] ||
        skip_or_fail "$E2E_EXPECT_SDL/libSDL-1.2.so.0 (Debian package libsdl1.2-compat)"
    if ! ldd "$1" | grep -q "$E2E_EXPECT_SDL/libSDL"; then
        echo "FAIL: $1 does not load SDL from $E2E_EXPECT_SDL" >&2
        exit 1
    fi
}
