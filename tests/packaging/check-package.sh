#!/usr/bin/env bash
# Installs the build into a scratch root and builds the .deb, then checks both.
set -euo pipefail
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$scratch/root/usr" >/dev/null
for f in usr/bin/brivon-osc usr/share/brivon-osc/sinfoto.jpg usr/share/applications/brivon-osc.desktop \
         usr/share/icons/hicolor/scalable/apps/brivon-osc.svg; do
    [[ -e $scratch/root/$f ]] || fail "missing $f after cmake --install"
done
grep -qx 'Exec=brivon-osc' "$scratch/root/usr/share/applications/brivon-osc.desktop" || fail "desktop entry Exec"
grep -qx 'Icon=brivon-osc' "$scratch/root/usr/share/applications/brivon-osc.desktop" || fail "desktop entry Icon"
"$scratch/root/usr/bin/brivon-osc" --dir "$scratch/data" --headless --print btCfg | grep -q '^btCfg ' \
    || fail "the installed program does not run"

(cd "$scratch" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/deb" >/dev/null)
deb=$(ls "$scratch"/deb/brivon-osc_*.deb)
contents=$(dpkg-deb -c "$deb")
for f in ./usr/bin/brivon-osc ./usr/share/brivon-osc/sinfoto.jpg ./usr/share/applications/brivon-osc.desktop \
         ./usr/share/icons/hicolor/scalable/apps/brivon-osc.svg; do
    grep -q " $f\$" <<<"$contents" || fail "$f not in the package"
done
depends=$(dpkg-deb -f "$deb" Depends)
for p in libqt6widgets6 libmariadb3 libfbclient2 libcurl4 libssl3; do
    grep -q "$p" <<<"$depends" || fail "$p not among the dependencies: $depends"
done
echo "ok: $(basename "$deb")"
