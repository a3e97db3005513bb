#!/bin/bash
# Builds the show for web browsers into build-web/page/ (index.html,
# ceremony.js, ceremony.wasm, the service worker, manifest, icons and pictures:
# static files any web server can serve), with .gz and .br copies beside the
# compressible ones for servers that serve precompressed files, and the unit
# tests built for WebAssembly into build-web/show/wasm_tests/.
#
#   scripts/web.sh                 install what is missing, build the page
#   scripts/web.sh --serve [PORT]  the same, then serve it on 127.0.0.1 (port 8016 by default)
#
# SHOW_WEB_URL=https://host/path/ gives the page the address it will be served
# from: its link preview tags then name absolute addresses (kept for later builds).
#
# What it needs and installs when missing: Debian's emscripten (its SDL 1.2 is
# built in), chromium, npm and the tests' Playwright (tests/web, npm ci from its
# lockfile) for the browser tests, and libjpeg-turbo's Debian source package,
# which is built here with emcc (emscripten's own ports would download their
# sources at build time).
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
OUT=$ROOT/build-web

serve=0
port=8016
if [ "${1:-}" = "--serve" ]; then
    serve=1
    port=${2:-8016}
elif [ $# -gt 0 ]; then
    echo "usage: scripts/web.sh [--serve [PORT]]" >&2
    exit 2
fi

as_root() {
    if [ "$(id -u)" = 0 ]; then
        "$@"
    elif command -v sudo >/dev/null; then
        sudo "$@"
    else
        echo "Please run as root: $*" >&2
        exit 1
    fi
}

# Debian packages.
packages=(emscripten brotli chromium dpkg-dev python3 libgtest-dev)
command -v npm >/dev/null || packages+=(npm)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing missing packages: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    as_root apt-get update -qq
    as_root apt-get install -y -qq "${missing[@]}" >/dev/null
fi

# Playwright for the page's tests, as the lockfile pins it (no browser download:
# the tests drive Debian's chromium).
pinned=$(node -e 'console.log(require("./tests/web/package-lock.json").packages["node_modules/playwright-core"].version)')
installed=$(node -e 'try { console.log(require("./tests/web/node_modules/playwright-core/package.json").version) } catch { console.log("") }')
if [ "$pinned" != "$installed" ]; then
    (cd tests/web && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
fi

# The host's asset converter (the data is converted on the build machine) and
# frame renderer (the page's poster and link preview picture).
SETUP_TARGETS="assetconv framerender" scripts/setup.sh
ASSETCONV=$ROOT/build/tools/assetconv/assetconv
FRAMERENDER=$ROOT/build/tools/framerender/framerender

# Debian's emscripten with a newer node: its optimising link needs node to find
# Debian's acorn, and programs run under node at configure time need node's own
# fetch off (or libjpeg's configure misjudges the size of size_t).
export NODE_PATH=/usr/share/nodejs
NODE_EMULATOR="/usr/bin/node;--no-experimental-fetch"

# libjpeg-turbo from Debian's source package, built with emcc.
JPEG_PREFIX=$OUT/jpeg
if [ ! -f "$JPEG_PREFIX/lib/libjpeg.a" ]; then
    mkdir -p "$OUT/source"
    src=$(find "$OUT/source" -maxdepth 1 -type d -name 'libjpeg-turbo-*' | head -n 1)
    if [ -z "$src" ]; then
        if ! apt-cache showsrc libjpeg-turbo 2>/dev/null | grep -q '^Package:'; then
            codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
            echo "Adding Debian's source packages ($codename main) to apt's sources"
            printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: %s\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
                "$codename" | as_root tee /etc/apt/sources.list.d/ceremony-web-src.sources >/dev/null
            as_root apt-get update -qq
        fi
        (cd "$OUT/source" && apt-get source -qq libjpeg-turbo >/dev/null 2>&1) || {
            echo "apt-get source libjpeg-turbo failed" >&2
            exit 1
        }
        src=$(find "$OUT/source" -maxdepth 1 -type d -name 'libjpeg-turbo-*' | head -n 1)
    fi
    echo "Building libjpeg from $src with emcc"
    emcmake cmake -S "$src" -B "$OUT/libjpeg" -DCMAKE_BUILD_TYPE=Release \
        -DENABLE_SHARED=OFF -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF \
        -DCMAKE_CROSSCOMPILING_EMULATOR="$NODE_EMULATOR" >/dev/null
    cmake --build "$OUT/libjpeg" -j"$(nproc)" --target jpeg-static >/dev/null
    mkdir -p "$JPEG_PREFIX/include" "$JPEG_PREFIX/lib"
    cp "$src"/jpeglib.h "$src"/jmorecfg.h "$src"/jerror.h "$OUT/libjpeg/jconfig.h" "$JPEG_PREFIX/include/"
    cp "$OUT/libjpeg/libjpeg.a" "$JPEG_PREFIX/lib/"
fi

# The program, built from the same sources.
emcmake cmake -S . -B "$OUT/show" -DCMAKE_BUILD_TYPE=Release \
    -DSHOW_HOST_ASSETCONV="$ASSETCONV" -DSHOW_HOST_FRAMERENDER="$FRAMERENDER" -DSHOW_WEB_PAGE_DIR="$OUT/page" \
    -DJPEG_INCLUDE_DIR="$JPEG_PREFIX/include" -DJPEG_LIBRARY="$JPEG_PREFIX/lib/libjpeg.a" \
    ${SHOW_WEB_URL:+-DSHOW_WEB_URL="$SHOW_WEB_URL"} \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$NODE_EMULATOR" >/dev/null
cmake --build "$OUT/show" -j"$(nproc)" --target web_page wasm_tests web_bench

# Precompressed copies beside every compressible file (the pictures are
# compressed already), remade when the file is newer; each written whole
# before it takes its name, so an interrupted build leaves none half made.
while IFS= read -r -d '' file; do
    if [ ! -f "$file.gz" ] || [ "$file" -nt "$file.gz" ]; then
        gzip -9 -n -c "$file" >"$file.gz.part" && mv -f "$file.gz.part" "$file.gz"
    fi
    if [ ! -f "$file.br" ] || [ "$file" -nt "$file.br" ]; then
        brotli -q 11 -n -c "$file" >"$file.br.part" && mv -f "$file.br.part" "$file.br"
    fi
done < <(find "$OUT/page" -type f \( -name '*.html' -o -name '*.js' -o -name '*.wasm' -o -name '*.webmanifest' \) -print0)
echo "The page: $OUT/page/"
echo "The unit tests for WebAssembly: $OUT/show/wasm_tests/"

if [ $serve = 1 ]; then
    echo "Serving the show at http://127.0.0.1:$port/ (Ctrl-C stops)"
    exec python3 -m http.server --bind 127.0.0.1 --directory "$OUT/page" "$port"
fi
