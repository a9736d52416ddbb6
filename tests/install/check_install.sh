#!/usr/bin/env bash
# The programs as a user installs them: `cmake --install` into a staging
# prefix, the desktop entry and the AppStream metadata through their
# validators, the file types through the MIME database, the installed
# tvcrun on the installed demo firmware, the installed emulator started
# with no ROM set anywhere (it runs the demo), and the Debian package.
#   tests/install/check_install.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
id=hu.kavrilon2.Kavrilon2
work=$(mktemp -d "${TMPDIR:-/tmp}/kv_install_XXXXXX")
emulator=""
cleanup() {
  [ -n "$emulator" ] && kill "$emulator" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "check_install: $*" >&2; exit 1; }

stage=$work/prefix
cmake --install "$build" --prefix "$stage" >/dev/null

for f in bin/kavrilon2 bin/tessomu bin/tvcrun lib/kavrilon2/libkavrilon2-video.so \
         share/kavrilon2/saatones.dat share/kavrilon2/techno.wav share/kavrilon2/matrixprinter3.wav \
         share/kavrilon2/demo/TVC12_D4.rom share/kavrilon2/demo/TVC12_D3.rom share/kavrilon2/demo/TVC12_D7.rom \
         share/applications/$id.desktop share/metainfo/$id.metainfo.xml share/mime/packages/$id.xml \
         share/icons/hicolor/scalable/apps/$id.svg; do
  [ -f "$stage/$f" ] || fail "not installed: $f"
done
for size in 16 32 48 64 128 256; do
  png=$stage/share/icons/hicolor/${size}x${size}/apps/$id.png
  [ -f "$png" ] || fail "no ${size}x${size} icon"
  file "$png" | grep -q "$size x $size" || fail "the ${size}x${size} icon is $(file -b "$png")"
done

desktop-file-validate "$stage/share/applications/$id.desktop"
appstreamcli validate --no-net "$stage/share/metainfo/$id.metainfo.xml" >/dev/null ||
  appstreamcli validate --no-net "$stage/share/metainfo/$id.metainfo.xml"

# Every type the entry opens is declared, and the MIME database maps each extension to it.
mkdir -p "$work/mime/packages"
cp "$stage/share/mime/packages/$id.xml" "$work/mime/packages/"
XDG_DATA_DIRS="$work" update-mime-database "$work/mime" || fail "update-mime-database refused the file types"
entry_types=$(sed -n 's/^MimeType=//p' "$stage/share/applications/$id.desktop" | tr ';' '\n' | grep . | sort)
for ext in cas tvs kvstate crt dsk; do
  type=$(awk -F: -v g="*.$ext" '$3 == g { print $2 }' "$work/mime/globs2")
  [ -n "$type" ] || fail "no MIME type for *.$ext"
  grep -qx "$type" <<<"$entry_types" || fail "the desktop entry does not open $type (*.$ext)"
done
grep -q '^Exec=kavrilon2 %f$' "$stage/share/applications/$id.desktop" || fail "the entry does not pass the file on"

# The installed tvcrun runs the installed demo firmware.
"$stage/bin/tvcrun" --dir "$stage/share/kavrilon2/demo" --frames 60 --screenshot "$work/demo.png" >/dev/null
file "$work/demo.png" | grep -q "PNG image data" || fail "tvcrun made no screenshot"
# It starts without the desktop's libraries and FFmpeg's, and loads the
# installed video encoder's module when a video is asked for; a module that
# others may write is refused with the reason and status 2.
! ldd "$stage/bin/tvcrun" | grep -E 'libQt6|libav|libX11' || fail "the installed tvcrun links desktop or video libraries"
module=$stage/lib/kavrilon2/libkavrilon2-video.so
[ -z "$(find "$module" -perm /022)" ] || fail "the video module is installed writable by others: $(stat -c %a "$module")"
"$stage/bin/tvcrun" --dir "$stage/share/kavrilon2/demo" --frames 60 --video "$work/demo.mp4" >/dev/null
file "$work/demo.mp4" | grep -qi "MP4" || fail "tvcrun made no video: $(file -b "$work/demo.mp4")"
chmod g+w "$module"
status=0
"$stage/bin/tvcrun" --dir "$stage/share/kavrilon2/demo" --frames 1 --video "$work/refused.mp4" 2>"$work/refused.err" || status=$?
chmod g-w "$module"
[ "$status" = 2 ] || fail "a group-writable module gave status $status"
grep -q "^tvcrun: cannot record video: .*refused" "$work/refused.err" || fail "a group-writable module: $(cat "$work/refused.err")"

# The installed emulator, started where there is no ROM set (an empty
# folder, empty data and config folders), runs the demo firmware: no ROM
# message, still running after three seconds; its player ends with it.
mkdir -p "$work/empty" "$work/home" "$work/run"
chmod 700 "$work/run"
(
  cd "$work/empty"
  exec env -i PATH="$PATH" HOME="$work/home" XDG_RUNTIME_DIR="$work/run" KAVRILON2_LOCK_DIR="$work/run" \
    KAVRILON2_MAP_SUFFIX="install$$" QT_QPA_PLATFORM=offscreen KAVRILON2_MESSAGES=stderr \
    PULSE_SERVER="unix:$work/run/no-sound-server" "$stage/bin/kavrilon2" 2>"$work/emulator.err"
) &
emulator=$!
sleep 3
kill -0 "$emulator" 2>/dev/null || fail "the installed emulator ended: $(cat "$work/emulator.err")"
kill "$emulator"
wait "$emulator" || true
emulator=""
! grep -q "Rom File error" "$work/emulator.err" || fail "$(cat "$work/emulator.err")"
for _ in $(seq 50); do
  pgrep -f -- "$stage/bin/tessomu" >/dev/null || break
  sleep 0.1
done
if pids=$(pgrep -f -- "$stage/bin/tessomu"); then
  kill $pids
  fail "the installed player outlived its emulator"
fi

# The Debian package holds the same files under /usr and names its dependencies.
(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/deb" >"$work/cpack.log" 2>&1) ||
  fail "cpack: $(cat "$work/cpack.log")"
deb=$(ls "$work"/deb/kavrilon2_*.deb)
contents=$(dpkg-deb -c "$deb")
grep -q '\./usr/bin/kavrilon2$' <<<"$contents" || fail "the package has no /usr/bin/kavrilon2"
grep -q '\./usr/share/kavrilon2/demo/TVC12_D4.rom$' <<<"$contents" || fail "the package has no demo firmware"
grep -q '\./usr/lib/kavrilon2/libkavrilon2-video.so$' <<<"$contents" || fail "the package has no video encoder module"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6widgets6 libqt6multimedia6 libsndfile1 qt6-qpa-plugins libavcodec libavformat; do
  grep -q "$lib" <<<"$depends" || fail "the package does not depend on $lib: $depends"
done
echo "check_install: staged install, validators, MIME types, tvcrun, emulator and package all good"
