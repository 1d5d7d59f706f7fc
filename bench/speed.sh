#!/usr/bin/env bash
# Pagewren against the fetch floor. A local nginx serves 200 feeds and 2,100
# pictures; each scenario is timed for pagewren-cli and for `curl --parallel`
# fetching the same URLs from the same server in the same run (median of
# ROUNDS), and the ratio is printed:
#   feeds cold     200 feed bookmarks, nothing downloaded yet
#   feeds again    the same feeds due again, unchanged: answered by 304s
#   pictures       300 picture bookmarks, 7 days each to catch up (2,100)
#
#   bench/speed.sh [PATH/TO/pagewren-cli]     (default build/release/src/cli/pagewren-cli)
#   THREADS=4 ROUNDS=5 PORT=18080 bench/speed.sh
# Installs nginx through scripts/install-deps --bench when it is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
cli=$(realpath "${1:-build/release/src/cli/pagewren-cli}")
threads=${THREADS:-4}
rounds=${ROUNDS:-5}
port=${PORT:-18080}
base="http://127.0.0.1:$port"
today=2024-01-08
[ -x "$cli" ] || { echo "speed.sh: no pagewren-cli at $cli (build it first)" >&2; exit 2; }
command -v curl >/dev/null || { echo "speed.sh: curl is needed" >&2; exit 2; }
if ! command -v nginx >/dev/null && [ ! -x /usr/sbin/nginx ]; then scripts/install-deps --bench; fi
nginx=$(command -v nginx || echo /usr/sbin/nginx)

work=$(mktemp -d /tmp/pagewren-speed.XXXXXX)
chmod 755 "$work"
cleanup() {
  [ -f "$work/nginx.pid" ] && kill "$(cat "$work/nginx.pid")" 2>/dev/null || true
  if [ -n "${KEEP:-}" ]; then echo "speed.sh: kept $work" >&2; else rm -rf "$work"; fi
}
trap cleanup EXIT

# ---- The content ----
mkdir -p "$work/www/feeds" "$work/www/pics" "$work/logs"
filler=$(head -c 3000 /dev/zero | tr '\0' 'x')
for i in $(seq 0 199); do
  printf '<?xml version="1.0"?><rss version="2.0"><channel><title>Feed %d</title><link>http://example.org/</link><description>%s</description><item><title>One</title></item></channel></rss>' \
    "$i" "$filler" > "$work/www/feeds/f$i.xml"
done
head -c 8192 /dev/urandom > "$work/picture.gif"
days=()
for back in 6 5 4 3 2 1 0; do days+=("$(date -d "$today - $back days" +%Y%m%d)"); done
for n in $(seq 0 299); do
  for d in "${days[@]}"; do ln "$work/picture.gif" "$work/www/pics/p$n-$d.gif"; done
done

# ---- The server: static files, keep-alive, a status line per request ----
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
  types { application/rss+xml xml; image/gif gif; }
  server { listen 127.0.0.1:$port; root $work/www; }
}
CONF
"$nginx" -p "$work" -c "$work/nginx.conf"
for _ in $(seq 100); do curl -sf -o /dev/null "$base/feeds/f0.xml" && break; sleep 0.05; done

# ---- Bookmarks (a bookmark file per scenario) and URL lists for curl ----
record() {  # title filetype archivedays script
  printf '<CONTENT><TITLE>%s</TITLE><AUTHOR></AUTHOR><ARCHIVEDAYS>%d</ARCHIVEDAYS><OFFSETDAYS>0</OFFSETDAYS><FEATUREDAYS>128</FEATUREDAYS><HANDLINGTYPE>0</HANDLINGTYPE><FILETYPE>%d</FILETYPE><ROUTINES>0</ROUTINES><GROUP>Bench</GROUP><VARIABLES></VARIABLES><SCRIPT>%s</SCRIPT></CONTENT>' \
    "$1" "$3" "$2" "$4"
}
{
  printf '<PWB VERSION=1>'
  for i in $(seq 0 199); do record "Feed $i" 2 0 "download() { Download_RSS(\"$base/feeds/f$i.xml\"); }"; done
  printf '</PWB>'
} > "$work/feeds.pwb"
{
  printf '<PWB VERSION=1>'
  for n in $(seq 0 299); do
    record "Pic $n" 1 0 "download() { Download_Image(\"$base/pics/p$n-%YYYY%%MM%%DD%.gif\",\"\",0); }"
  done
  printf '</PWB>'
} > "$work/pictures.pwb"
for i in $(seq 0 199); do printf 'url = "%s"\noutput = "/dev/null"\n' "$base/feeds/f$i.xml"; done > "$work/feeds.curl"
for n in $(seq 0 299); do for d in "${days[@]}"; do
  printf 'url = "%s"\noutput = "/dev/null"\n' "$base/pics/p$n-$d.gif"
done; done > "$work/pictures.curl"

cli_in() { "$cli" --home "$1" --today "$2" "${@:3}"; }
prepare() {  # home bookmark-file
  rm -rf "$1"; mkdir -p "$1"
  cli_in "$1" "${today}T10:00:00" import "$2" >/dev/null
  # Imported bookmarks start unsubscribed.
  for id in $(cli_in "$1" "${today}T10:00:00" list bookmarks | cut -f1); do
    cli_in "$1" "${today}T10:00:00" subscribe "$id" on
  done
}
seconds() { date +%s.%N; }
elapsed() { echo "$2 - $1" | bc -l; }
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
statuses() { sort "$work/logs/access.log" | uniq -c | awk '{printf "%s x %s  ", $1, $2}'; }

prepare "$work/feeds-home" "$work/feeds.pwb"
prepare "$work/pictures-home" "$work/pictures.pwb"

declare -A ours floor seen
for round in $(seq "$rounds"); do
  for scenario in "feeds cold" "feeds again" pictures; do
    case $scenario in
      "feeds cold")  rm -rf "$work/h"; cp -a "$work/feeds-home" "$work/h"; at="${today}T10:00:00"; list=feeds; mode=automatic ;;
      "feeds again") at="${today}T12:00:00"; list=feeds; mode=automatic ;;  # due again after the 60-minute TTL
      pictures)      rm -rf "$work/h"; cp -a "$work/pictures-home" "$work/h"; at="${today}T10:00:00"; list=pictures; mode=week ;;
    esac
    sync
    : > "$work/logs/access.log"
    start=$(seconds); cli_in "$work/h" "$at" run --threads "$threads" --mode "$mode" >"$work/run.out" 2>&1 || true; end=$(seconds)
    ours[$scenario]+="$(elapsed "$start" "$end")"$'\n'
    seen[$scenario]=$(statuses)
    start=$(seconds); curl -s --parallel -K "$work/$list.curl" 2>/dev/null; end=$(seconds)
    floor[$scenario]+="$(elapsed "$start" "$end")"$'\n'
  done
done

printf '%-12s %12s %12s %8s   %s\n' scenario "pagewren s" "curl s" ratio "answers seen by the server (pagewren)"
for scenario in "feeds cold" "feeds again" pictures; do
  o=$(printf '%s' "${ours[$scenario]}" | median)
  f=$(printf '%s' "${floor[$scenario]}" | median)
  printf '%-12s %12.3f %12.3f %8.1f   %s\n' "$scenario" "$o" "$f" "$(echo "$o / $f" | bc -l)" "${seen[$scenario]}"
done
echo "($rounds rounds, median; $threads processors; $(nproc) cores; $(basename "$cli") at $cli)"
