#!/usr/bin/env bash
# Installs the build into a scratch root and builds the .deb, then checks both.
set -euo pipefail
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$scratch/root/usr" >/dev/null
for f in usr/bin/brivon-osc usr/share/applications/brivon-osc.desktop \
         usr/share/icons/hicolor/scalable/apps/brivon-osc.svg; do
    [[ -e $scratch/root/$f ]] || fail "missing $f after cmake --install"
done
grep -qx 'Exec=brivon-osc' "$scratch/root/usr/share/applications/brivon-osc.desktop" || fail "desktop entry Exec"
grep -qx 'Icon=brivon-osc' "$scratch/root/usr/share/applications/brivon-osc.desktop" || fail "desktop entry Icon"
mkdir "$scratch/data"
"$scratch/root/usr/bin/brivon-osc" --dir "$scratch/data" --headless --print btCfg | grep -q '^btCfg ' \
    || fail "the installed program does not run"
# The program brings its placeholder picture into whatever folder it runs in.
cmp -s "$scratch/data/sinfoto.jpg" "$(dirname "$0")/../../packaging/sinfoto.jpg" \
    || fail "no placeholder picture in the program's folder"

(cd "$scratch" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/deb" >/dev/null)
deb=$(ls "$scratch"/deb/brivon-osc_*.deb)
contents=$(dpkg-deb -c "$deb")
for f in ./usr/bin/brivon-osc ./usr/share/applications/brivon-osc.desktop \
         ./usr/share/icons/hicolor/scalable/apps/brivon-osc.svg ./usr/share/doc/brivon-osc/README.md \
         ./usr/share/doc/brivon-osc/copyright ./usr/share/doc/brivon-osc/changelog.Debian.gz \
         ./usr/share/man/man1/brivon-osc.1.gz; do
    grep -q " $f\$" <<<"$contents" || fail "$f not in the package"
done
depends=$(dpkg-deb -f "$deb" Depends)
for p in libqt6widgets6 libqt6svg6 libmariadb3 libfbclient2 libcurl4 libssl3 adduser; do
    grep -q "$p" <<<"$depends" || fail "$p not among the dependencies: $depends"
done

dpkg-deb -x "$deb" "$scratch/unpacked"

# Every library the program and the Qt plug-ins its window loads (the X11
# platform, SVG for every icon, the picture formats it takes) need comes from
# a package the Depends line names or one those pull in.
mapfile -t named < <(tr ',' '\n' <<<"$depends" | sed 's/(.*)//; s/|.*//; s/ //g' | grep .)
closure=$(apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks --no-replaces \
              --no-enhances "${named[@]}" | grep -v '^ ' | sed 's/:.*//' | sort -u)
owner() {  # the package of a file, whichever of /lib and /usr/lib dpkg knows it by
    local path=$1
    dpkg -S "$path" 2>/dev/null || dpkg -S "${path#/usr}" 2>/dev/null || dpkg -S "/usr$path" 2>/dev/null || true
}
plugins=/usr/lib/$(gcc -print-multiarch)/qt6/plugins
for object in "$scratch/unpacked/usr/bin/brivon-osc" "$plugins"/platforms/libqxcb.so \
              "$plugins"/imageformats/libq{svg,jpeg,gif,ico}.so; do
    [[ -e $object ]] || fail "no $object on this machine"
    files=("$object")
    [[ $object == "$plugins"/* ]] || files=()
    while read -r lib; do files+=("$lib"); done < <(ldd "$object" | awk '/=> \//{print $3}')
    for file in "${files[@]}"; do
        package=$(owner "$(readlink -f "$file")" | head -n 1 | sed 's/:.*//; s/,.*//')
        [[ -n $package ]] || package=$(owner "$file" | head -n 1 | sed 's/:.*//; s/,.*//')
        [[ -n $package ]] || fail "no package owns $file"
        grep -qx "$package" <<<"$closure" || fail "$file ($package, needed by $(basename "$object")) is not pulled in by: $depends"
    done
done

# The project's version with a Debian revision, and a maintainer with an address.
project_version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[[ $(dpkg-deb -f "$deb" Version) == "$project_version-1" ]] || fail "version $(dpkg-deb -f "$deb" Version)"
[[ $(dpkg-deb -f "$deb" Maintainer) =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] \
    || fail "maintainer '$(dpkg-deb -f "$deb" Maintainer)'"

# The program is stripped: no symbol table, no debug information.
sections=$(readelf -S -W "$scratch/unpacked/usr/bin/brivon-osc")
grep -qE ' \.(symtab|debug_info) ' <<<"$sections" && fail "the packaged program is not stripped"

# The service: its own user and folder, restarted on failure, time for a run to finish.
unit=$scratch/unpacked/usr/lib/systemd/system/brivon-osc.service
[[ -f $unit ]] || fail "no systemd unit in the package"
for line in 'User=brivon-osc' 'WorkingDirectory=/var/lib/brivon-osc' 'Restart=on-failure' 'KillSignal=SIGTERM' \
            'TimeoutStopSec=1h' 'WantedBy=multi-user.target'; do
    grep -qx "$line" "$unit" || fail "the unit lacks $line"
done
grep -qx 'ExecStart=/usr/bin/brivon-osc --dir /var/lib/brivon-osc --headless --keep-running .*' "$unit" \
    || fail "the unit's ExecStart"
zcat "$scratch/unpacked/usr/share/doc/brivon-osc/changelog.Debian.gz" | head -1 \
    | grep -qF "brivon-osc ($project_version-1) " || fail "the changelog's version"
dpkg-deb -e "$deb" "$scratch/control"
for script in postinst prerm postrm; do
    [[ -x $scratch/control/$script ]] || fail "no $script in the package"
    sh -n "$scratch/control/$script" || fail "$script does not parse"
done
grep -q 'adduser --system --group --home /var/lib/brivon-osc' "$scratch/control/postinst" \
    || fail "postinst does not create the service's user"
echo "ok: $(basename "$deb")"
