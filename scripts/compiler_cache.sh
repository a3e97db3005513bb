# Sourced by the native build scripts: compile through ccache where it is
# installed, sharing the compiled objects between builds and between
# checkouts of the project (a CI clone, a worktree), so an unchanged file is
# compiled once. Paths inside the checkout are hashed as relative ones, and
# the working folder is left out of the hash of builds with line tables.
# Sets CACHE_ARGS: the CMake arguments that put ccache in front of the compilers.
CACHE_ARGS=()
if command -v ccache >/dev/null; then
    export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
    CACHE_ARGS=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
