#!/usr/bin/env bash
# The feed run at growing sizes against the fetch floor. A local nginx serves
# N feeds; for each size, in every round:
#   cold    the N feeds subscribed from an OPML list, nothing fetched yet,
#           beside `curl --parallel` fetching the same N addresses
#   again   the same feeds due again and unchanged, beside curl asking each
#           with If-Modified-Since (so both get 304s)
# It prints the minimum and median wall time of each, the ratios, the CPU
# time pagewren spent per feed, and how many of the run's requests the
# server answered 304.
#
#   bench/feeds.sh [PATH/TO/pagewren-cli]  (default build/bench/src/cli/pagewren-cli)
#   SIZES="200 2000 20000" ROUNDS=3 THREADS=4 PORT=18090 bench/feeds.sh  (PORT: a free one)
# Installs nginx through scripts/install-deps --bench when it is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
cli=$(realpath "${1:-build/bench/src/cli/pagewren-cli}")
sizes=${SIZES:-200 2000 20000}
rounds=${ROUNDS:-3}
threads=${THREADS:-4}
# Other benchmarks may hold a fixed port: a free one unless PORT says.
port=${PORT:-$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')}
base="http://127.0.0.1:$port"
today=2024-01-08
[ -x "$cli" ] || { echo "feeds.sh: no pagewren-cli at $cli (build it first)" >&2; exit 2; }
command -v curl >/dev/null || { echo "feeds.sh: curl is needed" >&2; exit 2; }
if ! command -v nginx >/dev/null && [ ! -x /usr/sbin/nginx ]; then scripts/install-deps --bench; fi
nginx=$(command -v nginx || echo /usr/sbin/nginx)

work=$(mktemp -d /tmp/pagewren-feeds.XXXXXX)
chmod 755 "$work"
cleanup() {
  [ -f "$work/nginx.pid" ] && kill "$(cat "$work/nginx.pid")" 2>/dev/null || true
  if [ -n "${KEEP:-}" ]; then echo "feeds.sh: kept $work" >&2; else rm -rf "$work"; fi
}
trap cleanup EXIT

largest=0
for n in $sizes; do [ "$n" -gt "$largest" ] && largest=$n; done

# ---- The feeds: about 5.5 KB each (20,000 pass the old 64 MiB bound), all different ----
mkdir -p "$work/www/feeds" "$work/logs"
filler=$(head -c 5000 /dev/zero | tr '\0' 'x')
awk -v n="$largest" -v dir="$work/www/feeds" -v filler="$filler" 'BEGIN {
  for (i = 0; i < n; i++) {
    f = dir "/f" i ".xml"
    printf "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>Feed %d</title><link>http://example.org/%d</link><description>%s</description><item><title>One</title><link>http://example.org/%d/1</link></item></channel></rss>", i, i, filler, i > f
    close(f)
  }
}'

# ---- The server: static files, keep-alive, a status line per request.
# "before": a date at or after the file's time answers 304, so curl can ask
# every feed with one header.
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
  sendfile on; tcp_nodelay on; keepalive_requests 1000000;
  if_modified_since before;
  types { application/rss+xml xml; }
  server { listen 127.0.0.1:$port; root $work/www; }
}
CONF
"$nginx" -p "$work" -c "$work/nginx.conf"
for _ in $(seq 100); do curl -sf -o /dev/null "$base/feeds/f0.xml" && break; sleep 0.05; done
since=$(date -u -d '+1 minute' '+%a, %d %b %Y %H:%M:%S GMT')

cli_in() { "$cli" --home "$1" --today "$2" "${@:3}"; }
# Wall, user and system seconds of a command, into the named variables.
timed() {  # wall-var cpu-var command...
  local out=$work/time.out
  local TIMEFORMAT='%R %U %S'
  { time "${@:3}" >"$work/cmd.out" 2>&1; } 2>"$out" || true
  read -r w u s <"$out"
  printf -v "$1" '%s' "$w"
  printf -v "$2" '%s' "$(echo "$u + $s" | bc -l)"
}
count304() { grep -c '^304$' "$work/logs/access.log" || true; }
stats() {  # prints "min median" of the numbers on stdin
  sort -g | awk '{a[NR]=$1} END {printf "%.3f %.3f", a[1], a[int((NR+1)/2)]}'
}

printf '%-7s %-6s %17s %17s %13s %12s %s\n' feeds run "pagewren min/med" "curl min/med" "ratio min/med" "CPU/feed ms" "304s (pagewren, every round)"
for n in $sizes; do
  # An OPML list subscribes every feed in one import; the home is copied
  # for each cold round.
  awk -v n="$n" -v base="$base" 'BEGIN {
    print "<?xml version=\"1.0\"?><opml version=\"2.0\"><head><title>Bench</title></head><body>"
    for (i = 0; i < n; i++)
      printf "<outline text=\"Feed %d\" type=\"rss\" xmlUrl=\"%s/feeds/f%d.xml\"/>\n", i, base, i
    print "</body></opml>"
  }' >"$work/feeds.opml"
  for i in $(seq 0 $((n - 1))); do printf 'url = "%s/feeds/f%d.xml"\noutput = "/dev/null"\n' "$base" "$i"; done >"$work/feeds.curl"
  rm -rf "$work/template"; mkdir -p "$work/template"
  cli_in "$work/template" "${today}T10:00:00" import "$work/feeds.opml" >/dev/null

  declare -A wall=() cpu=() floor=()
  answers=""
  for _ in $(seq "$rounds"); do
    rm -rf "$work/h"; cp -a "$work/template" "$work/h"
    for run in cold again; do
      [ $run = cold ] && at="${today}T10:00:00" || at="${today}T12:00:00"  # due again after an hour
      sync
      : >"$work/logs/access.log"
      timed w c cli_in "$work/h" "$at" run --threads "$threads"
      wall[$run]+="$w"$'\n'
      cpu[$run]+="$c"$'\n'
      [ $run = again ] && answers+="$(count304) "
      if [ $run = cold ]; then
        timed w c curl -s --parallel -K "$work/feeds.curl"
      else
        timed w c curl -s --parallel -H "If-Modified-Since: $since" -K "$work/feeds.curl"
      fi
      floor[$run]+="$w"$'\n'
    done
  done
  for run in cold again; do
    read -r omin omed <<<"$(printf '%s' "${wall[$run]}" | stats)"
    read -r fmin fmed <<<"$(printf '%s' "${floor[$run]}" | stats)"
    read -r _ cmed <<<"$(printf '%s' "${cpu[$run]}" | stats)"
    printf '%-7s %-6s %8.3f /%7.3f %8.3f /%7.3f %6.2f /%5.2f %12.3f %s\n' "$n" "$run" \
      "$omin" "$omed" "$fmin" "$fmed" "$(echo "$omin / $fmin" | bc -l)" "$(echo "$omed / $fmed" | bc -l)" \
      "$(echo "$cmed * 1000 / $n" | bc -l)" "$([ $run = again ] && echo "$answers" || echo -)"
  done
done
echo "($rounds rounds; $threads processors; $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg); $cli)"
