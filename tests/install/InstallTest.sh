#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a desktop needs is there and works:
# the executable (run from elsewhere, as a menu would), the desktop entry, the icons, the manual
# page.  InstallTest.sh BUILD_DIR VERSION ICON_SIZE...
set -euo pipefail
build="$1"
version="$2"
shift 2
sizes=("$@")

prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >"$prefix/install.log"
echo "installed:"
(cd "$prefix" && find . -type f ! -name install.log | sort)

exe="$prefix/bin/kivobeats"
[[ -x "$exe" ]] || fail "no executable bin/kivobeats"
desktop="$prefix/share/applications/kivobeats.desktop"
[[ -f "$desktop" ]] || fail "no desktop entry"
grep -qx 'Exec=kivobeats' "$desktop" || fail "the desktop entry does not start kivobeats"
grep -qx 'Icon=kivobeats' "$desktop" || fail "the desktop entry has no icon"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$desktop" || fail "desktop-file-validate refuses the entry"
else
  echo "desktop-file-validate is not installed: the entry was not validated"
fi
for size in "${sizes[@]}"; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/kivobeats.png"
  [[ -f "$icon" ]] || fail "no ${size}x${size} icon"
  # PNG signature, then the IHDR width and height.
  [[ "$(od -An -tx1 -N8 "$icon" | tr -d ' \n')" == 89504e470d0a1a0a ]] || fail "$icon is no PNG"
  width=$((16#$(od -An -tx1 -j16 -N4 "$icon" | tr -d ' \n')))
  height=$((16#$(od -An -tx1 -j20 -N4 "$icon" | tr -d ' \n')))
  [[ "$width" == "$size" && "$height" == "$size" ]] || fail "$icon is ${width}x${height}"
done
man="$prefix/share/man/man6/kivobeats.6"
[[ -f "$man" ]] || fail "no manual page"
grep -q '^\.TH KIVOBEATS 6' "$man" || fail "the manual page has no title"
grep -q '^\\-\\-export INT' "$man" || fail "the manual page lacks --export"

# Started from another folder with nothing but its own install, as from the menu.
cd /
[[ "$("$exe" --version)" == "kivobeats $version" ]] || fail "--version says $("$exe" --version)"
"$exe" --headless --frames 5 --onboarding skip --network off --data-dir "$prefix/data" \
  2>"$prefix/run.log" || { cat "$prefix/run.log" >&2; fail "the installed game did not run"; }

# The installed game exports a beat: a 0.1 s mono WAV and its catalogue entry.
beat="$prefix/beat"
mkdir -p "$beat"
{
  printf 'RIFF\x64\x06\x00\x00WAVEfmt \x10\x00\x00\x00\x01\x00\x01\x00\x40\x1f\x00\x00'
  printf '\x80\x3e\x00\x00\x02\x00\x10\x00data\x40\x06\x00\x00'
  head -c 1600 /dev/zero
} >"$beat/GameAudio.wav_0"
printf '[{"playerId": 0, "playerName": "../Night drive", "IdTheme": 0, "TotalTime": "00:00:00.1000000"}]' \
  >"$beat/playerData.json"
out="$("$exe" --export 0 --format flac --data-dir "$beat" --to "$prefix/out")"
[[ "$out" == "$prefix/out/_Night drive.flac" && -f "$out" ]] || fail "--export wrote '$out'"
status=0
"$exe" --export 9 --data-dir "$beat" --to "$prefix/out" 2>"$prefix/err.log" || status=$?
[[ "$status" == 1 ]] || fail "exporting a missing beat ended with status $status"
grep -q "cannot export beat 9: there is no beat 9" "$prefix/err.log" ||
  fail "exporting a missing beat said: $(cat "$prefix/err.log")"
echo "ok"
