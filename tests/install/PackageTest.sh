#!/usr/bin/env bash
# Builds the Debian package of the build with CPack, unpacks it and runs the game from it.
#   PackageTest.sh BUILD_DIR VERSION
set -euo pipefail
build="$1"
version="$2"
for tool in dpkg-deb dpkg-shlibdeps file; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed"
    exit 77
  fi
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack failed"; }
debs=("$work"/kivobeats_"$version"_*.deb)
[[ -f "${debs[0]}" ]] || fail "no kivobeats_${version}_*.deb"
deb="${debs[0]}"
echo "built $(basename "$deb")"
dpkg-deb --field "$deb" Package Version Section Depends
depends="$(dpkg-deb --field "$deb" Depends)"
for needed in libsdl2-2.0-0 libsndfile1 fonts-dejavu-core fonts-wqy-microhei; do
  [[ "$depends" == *"$needed"* ]] || fail "Depends lacks $needed"
done
listing="$(dpkg-deb --contents "$deb")"
for path in ./usr/bin/kivobeats ./usr/share/applications/kivobeats.desktop \
            ./usr/share/icons/hicolor/48x48/apps/kivobeats.png ./usr/share/man/man6/kivobeats.6; do
  [[ "$listing" == *" $path"* ]] || fail "the package lacks $path"
done
dpkg-deb -x "$deb" "$work/root"
[[ "$("$work/root/usr/bin/kivobeats" --version)" == "kivobeats $version" ]] ||
  fail "the packaged game did not run"
echo "ok"
