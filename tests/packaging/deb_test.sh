#!/usr/bin/env bash
# The Debian package: made with cpack from the build, its contents listed and
# checked (everything under /usr, owned by root, the launcher alone on the
# PATH), its dependencies those of the libraries it links.
# Usage: deb_test.sh <build folder>
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/zorvo-deb.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Uncompressed: the contents and dependencies are the same, and the test
# build's sanitized programs are large to compress.
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work" -D CPACK_DEBIAN_COMPRESSION_TYPE=none \
  > "$work/cpack.log" 2>&1 ||
  fail "cpack: $(cat "$work/cpack.log")"
debs=("$work"/zorvo-ranch_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "not one package: ${debs[*]}"
deb=${debs[0]}
dpkg-deb -c "$deb" > "$work/contents"
cat "$work/contents"

app=org.zorvoranch.ZorvoRanch
# The launcher in bin or, for a build configured for /usr, games; the
# private folder in lib or the multiarch one.
private=$(sed -n 's|.* \(\./usr/lib/.*zorvo-ranch\)/ZorvoZavorAvezov$|\1|p' "$work/contents")
launcher=$(sed -n 's|.* \(\./usr/[a-z]*/zorvo-ranch\)$|\1|p' "$work/contents")
case "$private:$launcher" in
  ./usr/lib/zorvo-ranch:./usr/bin/zorvo-ranch | ./usr/lib/*-linux-gnu/zorvo-ranch:./usr/games/zorvo-ranch) ;;
  *) fail "the launcher or the programs' folder is not where a player's PATH and the loader look: $launcher $private" ;;
esac
expected=(
  "$private"/ZorvoRanchUpdate "$private"/Quillpick "$private"/zorvo_dev_server "$private"/zorvo_demo_data
  "$private"/zorvo_demo_login "$private"/libZorvoVidadUvarivEru.so "$private"/libKorrinProject.so
  "$private"/libzorvo_protocol.so
  ./usr/share/zorvo-ranch/fonts/zh_CN_16_16_12_Common.fon ./usr/share/zorvo-ranch/resource/TUIRes.vxt
  "./usr/share/applications/$app.desktop" "./usr/share/metainfo/$app.metainfo.xml"
  ./usr/share/man/man6/zorvo-ranch.6.gz ./usr/share/locale/zh_CN/LC_MESSAGES/zorvo-ranch.mo
  ./usr/share/doc/zorvo-ranch/copyright ./usr/share/doc/zorvo-ranch/changelog.gz
)
for size in 16 32 48 64 128 256; do expected+=("./usr/share/icons/hicolor/${size}x$size/apps/$app.png"); done
for path in "${expected[@]}"; do
  grep -q " $path\$" "$work/contents" || fail "the package lacks $path"
done
# The configuration names the world's address: each player's folder has its own.
! grep -q ' ./usr/share/zorvo-ranch/config.ini$' "$work/contents" || fail "the package ships config.ini"
outside=$(grep -v -e ' \./usr/' -e ' \./$' "$work/contents" || true)
[ -z "$outside" ] || fail "files outside /usr: $outside"
owners=$(awk '$2 != "root/root" {print}' "$work/contents")
[ -z "$owners" ] || fail "files not owned by root: $owners"
[ "$(grep -c -e ' ./usr/bin/.' -e ' ./usr/games/.' "$work/contents")" -eq 1 ] || fail "more than the launcher on the PATH"

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
# The launcher's messages come through gettext.sh.
for library in libc6 libstdc++6 libpng16-16 libsqlite3-0 libx11-6 libtinyxml gettext-base; do
  grep -q "$library" <<< "$depends" || fail "no dependency on $library"
done
! grep -qi zorvo <<< "$depends" || fail "a dependency on its own libraries"
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "section"
echo "package: $(basename "$deb")"
