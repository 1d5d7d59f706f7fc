#!/usr/bin/env bash
# Installs both packages with dpkg, uses them, purges them and checks that
# nothing of them is left. All of it happens in a private copy of this
# machine: a mount namespace with an overlay over /, so the real system (and
# whoever else uses it meanwhile) never sees the packages. Needs root; skipped
# (exit 77) without it or where namespaces or overlays are refused.
set -uo pipefail
package_dir=$(readlink -f "$1")
skip() { echo "SKIPPED: $*"; exit 77; }

pagewren=("$package_dir"/pagewren_*.deb)
server=("$package_dir"/pagewren-server_*.deb)
[ -f "${pagewren[0]}" ] && [ -f "${server[0]}" ] ||
  { echo "FAIL: no packages in $package_dir"; exit 1; }
[ "$(id -u)" -eq 0 ] || skip "dpkg needs root, even in a private overlay"
command -v unshare >/dev/null || skip "unshare is not installed"

if [ "${PAGEWREN_IN_OVERLAY:-}" != 1 ]; then
  PAGEWREN_IN_OVERLAY=1 exec unshare --mount --propagation private "$0" "$@"
  skip "cannot make a mount namespace"
fi

work=$(mktemp -d /tmp/pagewren-purge-XXXXXX)
trap 'cd /; umount -R "$work" 2>/dev/null; rm -rf "$work"' EXIT
mount -t tmpfs tmpfs "$work" || skip "cannot mount a tmpfs"
mkdir -p "$work"/{upper,work,root,lower}
mount --bind / "$work/lower" || skip "cannot bind /"
mount -t overlay overlay -o "lowerdir=$work/lower,upperdir=$work/upper,workdir=$work/work" \
  "$work/root" || skip "the kernel refuses an overlay over /"
root=$work/root
for fs in proc sys dev dev/pts; do
  mount --bind "/$fs" "$root/$fs" || skip "cannot bind /$fs"
done
mkdir -p "$root/tmp/pagewren-debs"
cp "${pagewren[0]}" "${server[0]}" "$root/tmp/pagewren-debs/"

# Inside the copy: install, use, purge.
cat >"$root/tmp/pagewren-debs/inside.sh" <<'INSIDE'
set -uo pipefail
failed=0
fail() { echo "FAIL: $*"; failed=1; }
export ASAN_OPTIONS=detect_leaks=0 DEBIAN_FRONTEND=noninteractive
cd /tmp/pagewren-debs
dpkg -i pagewren_*.deb pagewren-server_*.deb >dpkg.log 2>&1 || { cat dpkg.log; fail "dpkg -i"; }
for p in pagewren pagewren-server; do
  [ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)" = "install ok installed" ] ||
    fail "$p is not installed"
done

# The service's user: a system account without a login.
entry=$(getent passwd pagewren-server) || fail "no user pagewren-server"
IFS=: read -r _ _ uid _ _ userhome shell <<<"$entry"
[ "${uid:-0}" -gt 0 ] && [ "${uid:-1000}" -lt 1000 ] || fail "pagewren-server has uid '$uid'"
[ "$userhome" = /var/lib/pagewren-server ] || fail "its home is '$userhome'"
[ "$shell" = /usr/sbin/nologin ] || fail "its shell is '$shell'"
[ "$(stat -c %U:%G:%a /var/lib/pagewren-server)" = pagewren-server:pagewren-server:750 ] ||
  fail "/var/lib/pagewren-server is $(stat -c %U:%G:%a /var/lib/pagewren-server)"
[ -L /etc/systemd/system/multi-user.target.wants/pagewren-server.service ] ||
  fail "the unit is not enabled"

# The units as systemd reads them: every program and manual they name exists.
for u in /lib/systemd/system/pagewren-server.service /usr/lib/systemd/user/pagewren-download.service \
  /usr/lib/systemd/user/pagewren-download.timer; do
  verified=$(systemd-analyze verify "$u" 2>&1) || fail "systemd-analyze verify $u: $verified"
  [ -z "$verified" ] || fail "systemd-analyze verify $u: $verified"
done

# The server starts as its unit starts it: the options from
# /etc/pagewren-server, as its user, on its data folder.
unit=/lib/systemd/system/pagewren-server.service
conf=/etc/pagewren-server/pagewren-server.conf
grep -qx "EnvironmentFile=$conf" "$unit" || fail "the unit does not read $conf"
for key in NoNewPrivileges=yes ProtectSystem=strict StateDirectory=pagewren-server \
  User=pagewren-server ProtectHome=yes PrivateTmp=yes; do
  grep -qx "$key" "$unit" || fail "the unit lacks $key"
done
sed -i 's/^SERVE_OPTIONS=.*/SERVE_OPTIONS=--port 0 --bind 127.0.0.1 --threads 2/' "$conf"
options=$(sed -n 's/^SERVE_OPTIONS=//p' "$conf")
command=$(sed -n 's/^ExecStart=//p' "$unit")
command=${command/\$SERVE_OPTIONS/$options}
# shellcheck disable=SC2086
runuser -u pagewren-server -- $command 2>serve.log &
serving=$!
port=""
for _ in $(seq 100); do
  port=$(grep -o '127\.0\.0\.1:[0-9]*' serve.log | head -1 | cut -d: -f2)
  [ -n "$port" ] && break
  sleep 0.1
done
if [ -n "$port" ]; then
  status=$(curl -s -o /dev/null -w '%{http_code}' "http://127.0.0.1:$port/pw/download/PWU-9.9.9.9.run")
  [ "$status" = 404 ] || fail "the server answered $status for an unknown installer"
  login=$(curl -s "http://127.0.0.1:$port/pw/login.php?PWMachine=garbage")
  [[ $login == ERROR:* ]] || fail "the server answered '$login' for a garbage machine record"
else
  fail "the server did not start: $(cat serve.log)"
fi
kill -TERM "$serving" 2>/dev/null
wait "$serving"
[ "$(stat -c %U /var/lib/pagewren-server/pagewren-server.db 2>/dev/null)" = pagewren-server ] ||
  fail "the server's database is not its user's"
notice=$(runuser -u pagewren-server -- pagewren-server notice "Maintenance on Sunday" 2>&1) ||
  fail "the administration as the service's user: $notice"

# What the desktop package carries works from where it was installed.
version=$(pagewren-cli --home /tmp/pagewren-debs/home version) || fail "pagewren-cli version"
[[ $version == "Pagewren "[0-9]* ]] || fail "pagewren-cli version printed '$version'"
MANWIDTH=80 man pagewren-server 2>/dev/null | grep -q 'THE SYSTEM SERVICE' ||
  fail "man pagewren-server does not render"
MANWIDTH=80 man pagewren-cli 2>/dev/null | tr -s ' \n' ' ' | grep -qF 'listed as ******** and' ||
  fail "man pagewren-cli does not render the password placeholder"

dpkg --purge pagewren pagewren-server >>dpkg.log 2>&1 || { cat dpkg.log; fail "dpkg --purge"; }
getent passwd pagewren-server >/dev/null && fail "purge left the user pagewren-server"
getent group pagewren-server >/dev/null && fail "purge left the group pagewren-server"
exit "$failed"
INSIDE
chroot "$root" bash /tmp/pagewren-debs/inside.sh
failed=$?
rm -rf "$root/tmp/pagewren-debs"

# Everything the packages changed shows in the overlay's upper layer. What
# dpkg and the triggers keep by design (dpkg's records and log, caches,
# adduser's backup copies of the account files) is not theirs to remove;
# anything else must be gone or be back as it was.
upper=$work/upper
lower=$work/lower
leftovers=$(cd "$upper" && find . -mindepth 1 \( -path ./var/lib/dpkg -o -path ./var/log \
    -o -path ./var/cache -o -path ./tmp -o -path ./run -o -path ./root \) -prune -o -print |
  while read -r path; do
    p=${path#./}
    case $p in etc/passwd- | etc/group- | etc/shadow- | etc/gshadow- | etc/subuid- | etc/subgid-) continue ;; esac
    if [ -c "$upper/$p" ] && [ "$(stat -c %t:%T "$upper/$p")" = 0:0 ]; then
      echo "removed /$p"
    elif [ ! -e "$lower/$p" ] && [ ! -L "$lower/$p" ]; then
      echo "left /$p"
    elif [ -f "$upper/$p" ] && ! cmp -s "$upper/$p" "$lower/$p"; then
      echo "changed /$p"
    elif [ -L "$upper/$p" ] && [ "$(readlink "$upper/$p")" != "$(readlink "$lower/$p")" ]; then
      echo "changed /$p"
    fi
  done)
if [ -n "$leftovers" ]; then
  echo "FAIL: after the purge:"
  echo "$leftovers"
  failed=1
fi
[ "$failed" -eq 0 ] && echo "both packages installed, served, ran and purged without a trace"
exit "$failed"
