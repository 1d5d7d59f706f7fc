#!/usr/bin/env bash
# Unpacks the package as dpkg would and uses what it carries: the extracted
# pagewren-cli runs on a new home, every library the programs load is named
# by a package the package depends on, and the files a desktop and dpkg look
# for are where they belong and pass their validators.
set -uo pipefail
package_dir=$1
with_gui=$2

debs=("$package_dir"/pagewren_*.deb)
deb=${debs[0]}
[ -f "$deb" ] || { echo "FAIL: no package in $package_dir"; exit 1; }
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root/fs" || { echo "FAIL: dpkg-deb -x $deb"; exit 1; }
dpkg-deb -e "$deb" "$root/control" || { echo "FAIL: dpkg-deb -e $deb"; exit 1; }
fs=$root/fs
failed=0
fail() { echo "FAIL: $*"; failed=1; }

expected=(
  usr/bin/pagewren-cli
  usr/share/man/man1/pagewren-cli.1.gz
  usr/share/bash-completion/completions/pagewren-cli
  usr/share/zsh/vendor-completions/_pagewren-cli
  usr/share/fish/vendor_completions.d/pagewren-cli.fish
  usr/lib/systemd/user/pagewren-download.service
  usr/lib/systemd/user/pagewren-download.timer
  etc/pagewren/defaults.conf
  usr/share/doc/pagewren/copyright
  usr/share/doc/pagewren/changelog.gz
)
if [ "$with_gui" = ON ]; then
  expected+=(
    usr/bin/pagewren
    usr/share/man/man1/pagewren.1.gz
    usr/share/applications/org.pagewren.Pagewren.desktop
    usr/share/mime/packages/pagewren.xml
    usr/share/metainfo/org.pagewren.Pagewren.metainfo.xml
    usr/share/icons/hicolor/scalable/apps/pagewren.svg
  )
  for size in 16 22 24 32 48 64 128 256; do
    expected+=("usr/share/icons/hicolor/${size}x${size}/apps/pagewren.png")
  done
fi
for f in "${expected[@]}"; do
  [ -s "$fs/$f" ] || fail "the package lacks /$f"
done

# Each PNG icon is made for its size.
for png in "$fs"/usr/share/icons/hicolor/*x*/apps/pagewren.png; do
  [ -f "$png" ] || continue
  size=$(basename "$(dirname "$(dirname "$png")")")
  actual=$(file -b "$png" | grep -o '[0-9]* x [0-9]*' | tr -d ' ')
  [ "$actual" = "$size" ] || fail "icon $size is $actual"
done

grep -qx /etc/pagewren/defaults.conf "$root/control/conffiles" ||
  fail "defaults.conf is not a conffile"
# Every key the program reads is there, and commented out: a fresh install
# changes nothing.
for key in AutoUpdate TempPath FeatureServer; do
  grep -q "^#$key=" "$fs/etc/pagewren/defaults.conf" || fail "defaults.conf lacks #$key="
done
if grep -v '^#' "$fs/etc/pagewren/defaults.conf" | grep -q '[^[:space:]]'; then
  fail "defaults.conf sets a value"
fi
grep -qE '^ExecStart=pagewren-cli run( .*)? --notify( |$)' "$fs/usr/lib/systemd/user/pagewren-download.service" ||
  fail "the service does not start pagewren-cli run --notify by name"

# Every library a program needs belongs to a package in Depends.
depends=$(sed -n 's/^Depends: //p' "$root/control/control" | tr ',' '\n' |
  sed 's/^ *//; s/ .*//; s/:.*//')
[ -n "$depends" ] || fail "the package names no dependencies"
needed=()  # "program soname path" per line
for program in "$fs"/usr/bin/*; do
  libraries=$(ldd "$program")
  if grep -q 'not found' <<<"$libraries"; then
    fail "$(basename "$program") misses: $(grep 'not found' <<<"$libraries" | tr -d '\t')"
  fi
  for soname in $(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
    path=$(awk -v s="$soname" '$1 == s && $2 == "=>" { print $3 }' <<<"$libraries")
    needed+=("$(basename "$program") $soname $path")
  done
done
# One dpkg query for all of them (it reads its whole database each time); with
# /usr merged a library may be known under /usr/lib or /lib.
candidates() { echo "$1"; echo "/usr$1"; echo "${1#/usr}"; readlink -f "$1"; }
owners=$(for n in "${needed[@]}"; do candidates "${n##* }"; done | sort -u |
  xargs dpkg -S 2>/dev/null)
for n in "${needed[@]}"; do
  read -r program soname path <<<"$n"
  owner=""
  while read -r candidate; do
    owner=$(awk -v p="$candidate" '$NF == p { sub(/:.*/, "", $1); print $1; exit }' <<<"$owners")
    [ -n "$owner" ] && break
  done < <(candidates "$path")
  grep -qx "$owner" <<<"$depends" ||
    fail "$program needs $soname ($path, from '${owner:-no package}') outside Depends"
done

# The extracted command line program works on a new home.
export ASAN_OPTIONS=detect_leaks=0
home=$root/home
cli=$fs/usr/bin/pagewren-cli
version=$("$cli" --home "$home" version) || fail "version exited $?"
[[ $version == "Pagewren "[0-9]* ]] || fail "version printed '$version'"
id=$("$cli" --home "$home" add-rss "Packaged feed" "http://127.0.0.1:9/feed.xml") ||
  fail "add-rss exited $?"
"$cli" --home "$home" subscribe "$id" off || fail "subscribe exited $?"
summary=$("$cli" --home "$home" run --threads 1 2>/dev/null) || fail "run exited $?"
[ "$summary" = $'Downloaded 0 items.\n0 errors.' ] || fail "run printed '$summary'"
listed=$("$cli" --home "$home" list bookmarks | cut -f1,2,4)
[ "$listed" = "$id"$'\tPackaged feed\t0' ] || fail "list printed '$listed'"
MANWIDTH=80 man -l "$fs/usr/share/man/man1/pagewren-cli.1.gz" 2>&1 | grep -q '^ *check-updates' ||
  fail "the manual page does not render its commands"

if [ "$with_gui" = ON ]; then
  window_manual=$(MANWIDTH=80 man -l "$fs/usr/share/man/man1/pagewren.1.gz" 2>&1)
  for section in MENUS KEYS "BOOKMARK SCRIPTS" "BOOKMARK FILES" EXAMPLES; do
    grep -q "^$section\$" <<<"$window_manual" || fail "man pagewren lacks $section"
  done
  desktop-file-validate "$fs/usr/share/applications/org.pagewren.Pagewren.desktop" ||
    fail "desktop-file-validate"
  appstreamcli validate --no-net "$fs/usr/share/metainfo/org.pagewren.Pagewren.metainfo.xml" ||
    fail "appstreamcli validate"
  icon=$(sed -n 's/^Icon=//p' "$fs/usr/share/applications/org.pagewren.Pagewren.desktop")
  [ -f "$fs/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] ||
    fail "the menu entry's icon '$icon' is not in the package"
  # Software centres show the newest release: it is the packaged version.
  package_version=$(sed -n 's/^Version: //p' "$root/control/control")
  newest=$(grep -o '<release version="[^"]*"' \
    "$fs/usr/share/metainfo/org.pagewren.Pagewren.metainfo.xml" | head -1 | cut -d'"' -f2)
  [ "$newest" = "$package_version" ] ||
    fail "the metainfo's newest release is '$newest', the package is $package_version"
  # The MIME package, compiled as the system's trigger would, maps *.pwb.
  mkdir -p "$root/mime/packages"
  cp "$fs/usr/share/mime/packages/pagewren.xml" "$root/mime/packages/"
  update-mime-database "$root/mime" >/dev/null 2>&1 || fail "update-mime-database"
  grep -qx 'application/x-pagewren-bookmark:\*.pwb' "$root/mime/globs" ||
    fail "the MIME package does not map *.pwb"
fi

[ "$failed" -eq 0 ] && echo "package $(basename "$deb"): installed files and programs check out"
exit "$failed"
