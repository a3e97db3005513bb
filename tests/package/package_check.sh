#!/bin/bash
# The Debian package, checked from the outside:
#
#   package_check.sh build      cpack -G DEB from the build tree into $PACKAGE_WORK,
#                               its control fields, then dpkg-deb -x into
#                               $PACKAGE_WORK/root (the other steps read that)
#   package_check.sh files      the file list: everything, nothing more, links,
#                               a stripped program, the icons and texts as
#                               committed; Installed-Size against the files
#   package_check.sh hardening  hardening-check on the program: Debian's hardening
#   package_check.sh reproducible  a second cpack run gives the same bytes
#   package_check.sh run        the installed program under SDL's dummy drivers:
#                               ceremonyw plays the whole show (music through the
#                               disk audio driver, fast), ceremony is stopped early
#   package_check.sh desktop    desktop-file-validate, commands, icon and window
#                               class; the package description uses the menu's names
#   package_check.sh metainfo   appstreamcli validate and validate-tree
#   package_check.sh manual     man -l without warnings, the sections it must have
#   package_check.sh lintian    lintian: no error and no warning
#
# Environment (set by CTest): PACKAGE_WORK, PACKAGE_VERSION, CPACK_CONFIG,
# APPSTREAM_ID, SOURCE_DIR.
set -u
step="$1"
work="$PACKAGE_WORK"
root="$work/root"
deb="$work/ceremony_${PACKAGE_VERSION}_$(dpkg --print-architecture).deb"
closing=$'\nKKkkkKKosmikkkk kkKkdividev Kkkkolways KKides Kkonwards.\n'

fail=0
failure() {
    echo "FAIL: $*"
    fail=1
}

# The width and height a PNG file's header gives.
pngSize() {
    od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $1 * 16777216 + $2 * 65536 + $3 * 256 + $4, $5 * 16777216 + $6 * 65536 + $7 * 256 + $8 }'
}

if [ "$step" != build ] && [ ! -d "$root" ]; then
    echo "FAIL: no extracted package in $root (the build step failed)"
    exit 1
fi

case "$step" in
build)
    rm -rf "$work"
    mkdir -p "$work"
    if ! cpack --config "$CPACK_CONFIG" -G DEB -B "$work" >"$work/cpack.log" 2>&1; then
        cat "$work/cpack.log"
        failure "cpack failed"
        exit 1
    fi
    if [ ! -f "$deb" ]; then
        ls -l "$work"
        failure "no $(basename "$deb")"
        exit 1
    fi
    field() { dpkg-deb -f "$deb" "$1"; }
    [ "$(field Package)" = ceremony ] || failure "Package: $(field Package)"
    [ "$(field Version)" = "$PACKAGE_VERSION" ] || failure "Version: $(field Version), not $PACKAGE_VERSION"
    [ "$(field Section)" = games ] || failure "Section: $(field Section)"
    [ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || failure "Architecture: $(field Architecture)"
    # Computed from the program by dpkg-shlibdeps: the libraries it links, with versions.
    depends=$(field Depends)
    for library in 'libc6 (>= ' 'libsdl1.2debian (>= ' 'libjpeg62-turbo (>= '; do
        [[ "$depends" == *"$library"* ]] || failure "Depends lacks $library...: $depends"
    done
    description=$(field Description)
    lines=$(printf '%s\n' "$description" | wc -l)
    [ "$lines" -ge 6 ] || failure "the description has $lines lines: $description"
    [[ "$description" == *ceremonyw* ]] || failure "the description does not name the window command"
    dpkg-deb -x "$deb" "$root" || failure "dpkg-deb -x failed"
    echo "built $(basename "$deb"): $(stat -c %s "$deb") bytes; Depends: $depends"
    ;;

files)
    expected=(
        usr/games/ceremony
        usr/games/ceremonyw
        usr/share/applications/ceremony.desktop
        usr/share/applications/ceremonyw.desktop
        "usr/share/metainfo/$APPSTREAM_ID.metainfo.xml"
        usr/share/man/man6/ceremony.6.gz
        usr/share/man/man6/ceremonyw.6.gz
        usr/share/doc/ceremony/README
        usr/share/doc/ceremony/LICENSE
        usr/share/doc/ceremony/font-licence.txt
        usr/share/doc/ceremony/copyright
        usr/share/doc/ceremony/changelog.gz
    )
    for size in 32 48 64 128 256; do
        expected+=("usr/share/icons/hicolor/${size}x${size}/apps/ceremony.png")
    done
    # Every file the package holds is one of these, and each of these is there.
    actual=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' | sort)
    wanted=$(printf '%s\n' "${expected[@]}" | sort)
    if [ "$actual" != "$wanted" ]; then
        failure "the package's files differ from the list (< package, > list):"
        diff <(echo "$actual") <(echo "$wanted")
    fi
    [ -f "$root/usr/games/ceremony" ] && [ -x "$root/usr/games/ceremony" ] || failure "usr/games/ceremony is not an executable file"
    [ "$(readlink "$root/usr/games/ceremonyw")" = ceremony ] || failure "usr/games/ceremonyw is not a link to ceremony"
    [ "$(readlink "$root/usr/share/man/man6/ceremonyw.6.gz")" = ceremony.6.gz ] || failure "ceremonyw.6.gz is not a link to ceremony.6.gz"
    if readelf -S "$root/usr/games/ceremony" | grep -q '\.symtab'; then
        failure "the program is not stripped"
    fi
    for size in 32 48 64 128 256; do
        icon="$root/usr/share/icons/hicolor/${size}x${size}/apps/ceremony.png"
        [ "$(pngSize "$icon")" = "${size}x${size}" ] || failure "the ${size}x${size} icon is $(pngSize "$icon")"
        cmp -s "$icon" "$SOURCE_DIR/data/icons/ceremony_$size.png" || failure "the ${size}x${size} icon is not data/icons/ceremony_$size.png"
    done
    cmp -s "$root/usr/share/doc/ceremony/LICENSE" "$SOURCE_DIR/LICENSE" || failure "share/doc/ceremony/LICENSE is not the repository's"
    cmp -s "$root/usr/share/doc/ceremony/README" "$SOURCE_DIR/packaging/README" ||
        failure "share/doc/ceremony/README is not the users' README (packaging/README)"
    # Installed-Size against what the unpacked files take: their sizes in KiB,
    # a symbolic link and a folder counting for next to nothing.
    declared=$(dpkg-deb -f "$deb" Installed-Size)
    actual=$(du -s -k --apparent-size "$root" | cut -f1)
    echo "Installed-Size $declared KiB; the unpacked files $actual KiB"
    awk -v d="$declared" -v a="$actual" 'BEGIN { exit !(d >= 0.95 * a && d <= 1.05 * a) }' ||
        failure "Installed-Size $declared KiB is not within 5 % of the $actual KiB the files take"
    grep -q 'Bitstream Vera' "$root/usr/share/doc/ceremony/font-licence.txt" || failure "the font licence does not name Bitstream Vera"
    grep -q '^License: bitstream-vera' "$root/usr/share/doc/ceremony/copyright" || failure "the copyright file lacks the font's licence"
    zcat "$root/usr/share/doc/ceremony/changelog.gz" | head -1 | grep -q "^ceremony ($PACKAGE_VERSION) " ||
        failure "the changelog's first entry is not version $PACKAGE_VERSION"
    ;;

run)
    cd "$work" || exit 1
    export SDL_VIDEODRIVER=dummy
    # The whole show from the installed program, through its window link: the
    # disk audio driver with a 1 ms pause a buffer plays the music many times
    # faster than real time, and the song's end ends the show. The quit after
    # five minutes is only a backstop.
    rm -f music.raw
    SDL_AUDIODRIVER=disk SDL_DISKAUDIODELAY=1 SDL_DISKAUDIOFILE="$work/music.raw" CEREMONY_QUIT_AFTER=300 \
        "$root/usr/games/ceremonyw" >whole.out 2>whole.err
    status=$?
    [ "$status" = 0 ] || failure "ceremonyw ended with status $status: $(head -5 whole.err)"
    [ "$(cat whole.out; echo x)" = "$closing"$'\nx' ] || failure "ceremonyw's output is not the closing line: $(head -c 300 whole.out)"
    # 8-bit mono at 44100 Hz: the song lasts some 223 s.
    played=$(( $(stat -c %s music.raw 2>/dev/null || echo 0) / 44100 ))
    [ "$played" -ge 220 ] || failure "ceremonyw ended after $played s of music, before the song's end"
    # The full-screen name, stopped after two seconds as a user's quit would.
    SDL_AUDIODRIVER=dummy CEREMONY_QUIT_AFTER=2 "$root/usr/games/ceremony" >quit.out 2>quit.err
    status=$?
    [ "$status" = 0 ] || failure "ceremony ended with status $status: $(head -5 quit.err)"
    [ "$(cat quit.out; echo x)" = "$closing"$'\nx' ] || failure "ceremony's output is not the closing line: $(head -c 300 quit.out)"
    echo "ceremonyw played $played s of music to the closing line; ceremony stopped on request with the closing line"
    ;;

desktop)
    description=$(dpkg-deb -f "$deb" Description | tr -s ' \n' '  ')
    for entry in ceremony:Ceremony ceremonyw:'Ceremony (window)'; do
        command="${entry%%:*}" name="${entry#*:}"
        file="$root/usr/share/applications/$command.desktop"
        desktop-file-validate "$file" || failure "$command.desktop does not validate"
        grep -qx "Name=$name" "$file" || failure "$command.desktop is not named \"$name\""
        grep -qx "Exec=$command" "$file" || failure "$command.desktop does not run $command"
        grep -qx "Icon=ceremony" "$file" || failure "$command.desktop does not show the icon"
        # The window's class, as the program sets it for each kind (the
        # window tests check the program's side against these files).
        grep -qx "StartupWMClass=$command" "$file" || failure "$command.desktop has no StartupWMClass=$command"
        [ -x "$root/usr/games/$command" ] || failure "$command is not in usr/games"
        [[ "$description" == *" $name plays "* ]] || failure "the package description does not call the entry \"$name\""
    done
    ;;

hardening)
    # Debian's checks: position independence, the stack protector, fortified
    # functions, read-only relocations, immediate binding, control-flow protection.
    hardening-check "$root/usr/games/ceremony" || failure "hardening-check fails for the program"
    ;;

reproducible)
    # The same build tree packed again (later, so every time stamp cpack
    # takes from the clock differs): the same bytes.
    again="$work/again"
    rm -rf "$again"
    mkdir -p "$again"
    if ! cpack --config "$CPACK_CONFIG" -G DEB -B "$again" >"$again/cpack.log" 2>&1; then
        cat "$again/cpack.log"
        failure "the second cpack run failed"
    elif cmp "$deb" "$again/$(basename "$deb")"; then
        echo "two package builds: the same $(stat -c %s "$deb") bytes ($(sha256sum <"$deb" | cut -c1-16)...)"
    else
        failure "two package builds differ"
        diff <(dpkg-deb -c "$deb") <(dpkg-deb -c "$again/$(basename "$deb")")
    fi
    rm -rf "$again"
    ;;

metainfo)
    file="$root/usr/share/metainfo/$APPSTREAM_ID.metainfo.xml"
    appstreamcli validate --no-net "$file" || failure "the metainfo file does not validate"
    # The whole tree: the component's desktop file must be where it says.
    appstreamcli validate-tree --no-net "$root" || failure "the installed tree does not validate"
    grep -q "<id>$APPSTREAM_ID</id>" "$file" || failure "the component id is not $APPSTREAM_ID"
    grep -q "<release version=\"$PACKAGE_VERSION\"" "$file" || failure "no release $PACKAGE_VERSION"
    for element in '<project_license>' '<summary>' '<description>' '<categories>' '<content_rating'; do
        grep -q "$element" "$file" || failure "the metainfo file lacks $element"
    done
    ;;

manual)
    for page in ceremony ceremonyw; do
        file="$root/usr/share/man/man6/$page.6.gz"
        LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l "$file" >"$work/$page.txt" 2>"$work/$page.err"
        status=$?
        [ "$status" = 0 ] || failure "man -l $page.6.gz: status $status"
        if [ -s "$work/$page.err" ]; then
            failure "man -l $page.6.gz warns:"
            cat "$work/$page.err"
        fi
    done
    text="$work/ceremony.txt"
    cmp -s "$text" "$work/ceremonyw.txt" || failure "ceremonyw's page is not ceremony's"
    for heading in NAME SYNOPSIS DESCRIPTION 'STOPPING THE SHOW' 'EXIT STATUS' ENVIRONMENT FILES; do
        grep -qx "$heading" "$text" || failure "the manual page lacks the section $heading"
    done
    # man fills and hyphenates lines, so words are looked for in the joined text.
    joined=$(tr -s ' \n' '  ' <"$text" | sed 's/‐ //g')
    for words in 'lowercase w opens a window' Escape 'left mouse button' 'Music device failure.' \
                 SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy 'reads no files' "ceremony $PACKAGE_VERSION" \
                 'largest whole factor' 'Cannot open the window display:' /usr/share/doc/ceremony/README; do
        [[ "$joined" == *"$words"* ]] || failure "the manual page does not say \"$words\""
    done
    [ -f "$root/usr/share/doc/ceremony/README" ] || failure "the README the manual page names is not in the package"
    ;;

lintian)
    lintian --info "$deb" >"$work/lintian.txt" 2>"$work/lintian.err"
    status=$?
    cat "$work/lintian.txt"
    # Lintian ends with a non-zero status when it finds an error or cannot run.
    [ "$status" = 0 ] || failure "lintian: status $status: $(grep -v 'root privileges' "$work/lintian.err")"
    grep -q '^[EW]: ' "$work/lintian.txt" && failure "lintian reports errors or warnings"
    ;;

*)
    echo "usage: package_check.sh build|files|hardening|reproducible|run|desktop|metainfo|manual|lintian" >&2
    exit 2
    ;;
esac
[ "$fail" = 0 ] && echo "PASS: $step"
exit "$fail"
