#!/usr/bin/env bash
# Builds the .deb from a finished build tree, unpacks it into a scratch root and checks it as a
# player's machine would see it: the files in their places, the desktop entry, the metainfo and
# the man page valid, and the unpacked programs running from an unrelated folder.
#
#   tests/package/check-package.sh BUILD_DIR
set -euo pipefail
build="$(cd "$1" && pwd)"
scratch="$(mktemp -d "$build/package-test.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
for tool in cpack dpkg-deb desktop-file-validate appstreamcli groff file; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/deps installs it)"
done

# gzip rather than xz: the same package, built in half the time.
if ! cpack --config "$build/CPackConfig.cmake" -B "$scratch/out" -D CPACK_DEBIAN_COMPRESSION_TYPE=gzip \
  >"$scratch/cpack.log" 2>&1; then
  cat "$scratch/cpack.log" >&2
  fail "cpack did not build the package"
fi
debs=("$scratch"/out/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one .deb, got: ${debs[*]}"
deb="${debs[0]}"
echo "package: $(basename "$deb"), $(($(stat -c %s "$deb") / 1024)) KiB"

# What the package needs: the libraries it links (from dpkg-shlibdeps), the ones opened at run
# time and the two fonts.
depends="$(dpkg-deb -f "$deb" Depends)"
for d in libsdl2-2.0-0 libopenal1 libsqlite3-0 libcurl4 libssl3 libbullet libepoxy0 libfreetype6 libfontconfig1 \
  libgl1 libegl1 libgl1-mesa-dri fonts-nanum fonts-dejavu-core; do
  [[ ", $depends" == *", $d"* ]] || fail "Depends lacks $d: $depends"
done
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "not in the games section"

root="$scratch/root"
dpkg -x "$deb" "$root"
usr="$root/usr"
for f in bin/deadstock bin/deadstock-tool bin/deadstock-server share/deadstock/Stage1/1.txt share/deadstock/Stage4/14.txt \
  share/applications/deadstock.desktop share/icons/hicolor/scalable/apps/deadstock.svg share/man/man6/deadstock.6; do
  [ -e "$usr/$f" ] || fail "the package has no /usr/$f"
done
for size in 48 128 256; do
  png="$usr/share/icons/hicolor/${size}x${size}/apps/deadstock.png"
  [ -f "$png" ] || fail "no ${size}px icon"
  file "$png" | grep -q "PNG image data, $size x $size, 8-bit/color RGBA" || fail "$(file "$png")"
done
grep -q '<svg ' "$usr/share/icons/hicolor/scalable/apps/deadstock.svg" || fail "the scalable icon is no SVG"

desktop="$usr/share/applications/deadstock.desktop"
desktop-file-validate "$desktop" || fail "desktop-file-validate"
grep -qx 'Categories=Game;ActionGame;' "$desktop" || fail "the desktop entry's categories"
grep -q '^Name\[ko\]=' "$desktop" && grep -q '^Comment\[ko\]=' "$desktop" || fail "no Korean name or comment"
exec_name="$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")"
[ -x "$usr/bin/$exec_name" ] || fail "the desktop entry runs '$exec_name', which the package lacks"

metainfo=("$usr"/share/metainfo/*.metainfo.xml)
[ ${#metainfo[@]} -eq 1 ] && [ -f "${metainfo[0]}" ] || fail "expected one metainfo file"
appstreamcli validate --no-net "${metainfo[0]}" >"$scratch/appstream.log" 2>&1 || {
  cat "$scratch/appstream.log" >&2
  fail "appstreamcli validate"
}
grep -q '<launchable type="desktop-id">deadstock.desktop</launchable>' "${metainfo[0]}" || fail "metainfo launches no deadstock.desktop"

# Every run below is from an unrelated folder, with a home of its own and no display.
away="$scratch/elsewhere"
mkdir -p "$away" "$scratch/home"
run() {
  (cd "$away" && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER HOME="$scratch/home" \
    XDG_DATA_HOME="$scratch/home/data" XDG_CONFIG_HOME="$scratch/home/config" "$@")
}

version="$(run "$usr/bin/deadstock" --version)"
grep -q "<release version=\"${version#deadstock }\"" "${metainfo[0]}" || fail "metainfo has no release for $version"

man="$usr/share/man/man6/deadstock.6"
warnings="$(groff -man -Tutf8 -ww -z "$man" 2>&1)"
[ -z "$warnings" ] || fail "the man page: $warnings"
page="$(sed 's/\\-/-/g' "$man")"
for opt in $(run "$usr/bin/deadstock" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
  grep -q -- "$opt" <<<"$page" || fail "the man page does not describe $opt"
done

out="$(run "$usr/bin/deadstock" --headless --seconds 2 --verbose 2>&1)" || fail "deadstock --headless: $out"
grep -q "resources: $usr/share/deadstock\$" <<<"$out" || fail "the game did not find its installed resources: $out"
tail -n 1 <<<"$out" | grep -q '"errors":0}$' || fail "the run reported errors: $(tail -n 1 <<<"$out")"
out="$(run "$usr/bin/deadstock" --headless --game stage:4:14 --seconds 1 2>&1)" || fail "a stage play: $out"
! grep -q "missing" <<<"$out" || fail "a stage play: $out"

out="$(run "$usr/bin/deadstock-tool" levels 2>&1)" || fail "deadstock-tool levels: $out"
grep -q "^56 level files ok (below $usr/share/deadstock)" <<<"$out" || fail "deadstock-tool levels: $out"
run "$usr/bin/deadstock-server" --help >/dev/null || fail "deadstock-server --help"
[ -z "$(ls -A "$away")" ] || fail "the programs wrote into the folder they ran from: $(ls -A "$away")"

echo "package: ok"
