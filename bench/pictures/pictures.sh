#!/usr/bin/env bash
# The picture catch-up alone, against the fetch floor: 300 picture
# bookmarks with 7 days each to catch up (2,100 files) from a local nginx,
# timed for pagewren-cli and for `curl --parallel` fetching the same URLs in
# the same round; prints min and median of ROUNDS and the ratios. With
# PROFILE=perf (or callgrind; strace or syncs to see the syncs) the last round of pagewren runs under that
# profiler and the report is left in $OUT (default /tmp/pagewren-pictures).
# KEEP=1 leaves the work folder (the home as imported, the server running)
# for runs by hand; its path and how to stop the server are printed.
#
#   bench/pictures/pictures.sh [PATH/TO/pagewren-cli]
#   THREADS=4 ROUNDS=5 PORT=18090 PROFILE=perf bench/pictures/pictures.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
cli=$(realpath "${1:-build/release/src/cli/pagewren-cli}")
threads=${THREADS:-4}
rounds=${ROUNDS:-5}
port=${PORT:-18090}
out=${OUT:-/tmp/pagewren-pictures}
base="http://127.0.0.1:$port"
today=2024-01-08
[ -x "$cli" ] || { echo "pictures.sh: no pagewren-cli at $cli (build it first)" >&2; exit 2; }
command -v curl >/dev/null || { echo "pictures.sh: curl is needed" >&2; exit 2; }
if ! command -v nginx >/dev/null && [ ! -x /usr/sbin/nginx ]; then scripts/install-deps --bench; fi
nginx=$(command -v nginx || echo /usr/sbin/nginx)

work=$(mktemp -d /tmp/pagewren-pictures.XXXXXX)
chmod 755 "$work"
cleanup() {
  if [ -n "${KEEP:-}" ]; then
    echo "kept $work (home in $work/home; stop the server: kill \$(cat $work/nginx.pid))"
    return
  fi
  [ -f "$work/nginx.pid" ] && kill "$(cat "$work/nginx.pid")" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/www/pics" "$work/logs" "$out"
head -c 8192 /dev/urandom > "$work/picture.gif"
days=()
for back in 6 5 4 3 2 1 0; do days+=("$(date -d "$today - $back days" +%Y%m%d)"); done
for n in $(seq 0 299); do
  for d in "${days[@]}"; do ln "$work/picture.gif" "$work/www/pics/p$n-$d.gif"; done
done

cat > "$work/nginx.conf" <<CONF
worker_processes 2;
pid $work/nginx.pid;
error_log $work/logs/error.log;
events { worker_connections 1024; }
http {
  log_format st '\$status';
  access_log $work/logs/access.log st;
  client_body_temp_path $work/tmp-body; proxy_temp_path $work/tmp-proxy;
  fastcgi_temp_path $work/tmp-fcgi; uwsgi_temp_path $work/tmp-uwsgi; scgi_temp_path $work/tmp-scgi;
  sendfile on; tcp_nodelay on; keepalive_requests 100000;
  types { image/gif gif; }
  server { listen 127.0.0.1:$port; root $work/www; }
}
CONF
"$nginx" -p "$work" -c "$work/nginx.conf"
for _ in $(seq 100); do curl -sf -o /dev/null "$base/pics/p0-${days[0]}.gif" && break; sleep 0.05; done

{
  printf '<PWB VERSION=1>'
  for n in $(seq 0 299); do
    printf '<CONTENT><TITLE>Pic %d</TITLE><AUTHOR></AUTHOR><ARCHIVEDAYS>0</ARCHIVEDAYS><OFFSETDAYS>0</OFFSETDAYS><FEATUREDAYS>128</FEATUREDAYS><HANDLINGTYPE>0</HANDLINGTYPE><FILETYPE>1</FILETYPE><ROUTINES>0</ROUTINES><GROUP>Bench</GROUP><VARIABLES></VARIABLES><SCRIPT>download() { Download_Image("%s/pics/p%d-%%YYYY%%%%MM%%%%DD%%.gif","",0); }</SCRIPT></CONTENT>' \
      "$n" "$base" "$n"
  done
  printf '</PWB>'
} > "$work/pictures.pwb"
for n in $(seq 0 299); do for d in "${days[@]}"; do
  printf 'url = "%s"\noutput = "/dev/null"\n' "$base/pics/p$n-$d.gif"
done; done > "$work/pictures.curl"

cli_in() { "$cli" --home "$1" --today "$2" "${@:3}"; }
at="${today}T10:00:00"
mkdir -p "$work/home"
cli_in "$work/home" "$at" import "$work/pictures.pwb" >/dev/null
for id in $(cli_in "$work/home" "$at" list bookmarks | cut -f1); do
  cli_in "$work/home" "$at" subscribe "$id" on
done

seconds() { date +%s.%N; }
elapsed() { echo "$2 - $1" | bc -l; }
ours=() floor=()
for round in $(seq "$rounds"); do
  # A fresh copy per round, all removed at the end: removing the last
  # round's 2,100 files just before a run made ext4 pass over every
  # recently freed inode for each new file (recently_deleted, half the
  # profile), which timed the clean-up rather than the run.
  cp -a "$work/home" "$work/h$round"; sync
  : > "$work/logs/access.log"
  run=("$cli" --home "$work/h$round" --today "$at" run --threads "$threads" --mode week)
  if [ "$round" = "$rounds" ] && [ "${PROFILE:-}" = perf ]; then
    perf record -g -o "$out/perf.data" -- "${run[@]}" >"$work/run.out" 2>&1 || true
  elif [ "$round" = "$rounds" ] && [ "${PROFILE:-}" = strace ]; then
    strace -f -T -e trace=${TRACE:-syncfs,fsync,fdatasync} -o "$out/strace.txt" "${run[@]}" >"$work/run.out" 2>&1 || true
  elif [ "$round" = "$rounds" ] && [ "${PROFILE:-}" = trace ]; then
    perf trace -s -o "$out/trace.txt" -- "${run[@]}" >"$work/run.out" 2>&1 || true
  elif [ "$round" = "$rounds" ] && [ "${PROFILE:-}" = syncs ]; then
    perf stat -e syscalls:sys_enter_syncfs,syscalls:sys_enter_fdatasync -o "$out/syncs.txt" -- "${run[@]}" >"$work/run.out" 2>&1 || true
  elif [ "$round" = "$rounds" ] && [ "${PROFILE:-}" = callgrind ]; then
    valgrind --tool=callgrind --callgrind-out-file="$out/callgrind.out" "${run[@]}" >"$work/run.out" 2>&1 || true
  else
    start=$(seconds); "${run[@]}" >"$work/run.out" 2>&1 || true; end=$(seconds)
    ours+=("$(elapsed "$start" "$end")")
  fi
  [ "$round" = "$rounds" ] && answered=$(grep -c . "$work/logs/access.log" || true)
  start=$(seconds); curl -s --parallel -K "$work/pictures.curl" 2>/dev/null; end=$(seconds)
  floor+=("$(elapsed "$start" "$end")")
done

stats() { sort -n | awk '{a[NR]=$1} END {printf "%.3f %.3f\n", a[1], a[int((NR+1)/2)]}'; }
read -r omin omed < <(printf '%s\n' "${ours[@]}" | stats)
read -r fmin fmed < <(printf '%s\n' "${floor[@]}" | stats)
printf 'pagewren  min %s  median %s s\n' "$omin" "$omed"
printf 'curl      min %s  median %s s\n' "$fmin" "$fmed"
printf 'ratio     min %.2f  median %.2f   (%s requests in the last round; %s rounds, %s processors, load %s)\n' \
  "$(echo "$omin / $fmin" | bc -l)" "$(echo "$omed / $fmed" | bc -l)" "$answered" "$rounds" "$threads" \
  "$(cut -d' ' -f1-3 /proc/loadavg)"
[ -n "${PROFILE:-}" ] && echo "profile in $out"
exit 0
