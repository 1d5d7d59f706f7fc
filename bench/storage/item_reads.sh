#!/usr/bin/env bash
# Item reads at size: `pagewren-cli list items --search` over a search that
# matches every item, beside the sqlite3 tool running the same query on the
# same database, and the window's start with the list of new items.
#
#   bench/storage/item_reads.sh [BUILD_DIR]     (default build/release)
#
# Environment: SIZES (items, default "10000 100000 1000000"), WINDOW_ITEMS
# (default "0 100000"), ROUNDS (default 3; the median is printed).
# BUILD_DIR needs pagewren-cli, make_item_store and, for the window,
# window_start: configure with -DPAGEWREN_BUILD_BENCH=ON (and the window on).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build/release}
sizes=${SIZES-"10000 100000 1000000"}
window_items=${WINDOW_ITEMS-"0 100000"}
rounds=${ROUNDS:-3}
day=37960          # 2003-12-05, the download day of every item
today=2003-12-05

cli=$build/src/cli/pagewren-cli
maker=$build/bench/storage/make_item_store
starter=$build/bench/storage/window_start
for tool in "$cli" "$maker"; do
    [[ -x $tool ]] || { echo "missing $tool: build it first" >&2; exit 1; }
done
command -v sqlite3 >/dev/null || "$here/../../scripts/install-deps" --bench
command -v sqlite3 >/dev/null || { echo "sqlite3 is needed" >&2; exit 1; }

work=$(mktemp -d /tmp/pagewren-item-reads-XXXXXX)
trap 'rm -rf "$work"' EXIT

# The query `list items --search bookmark` runs, for the sqlite3 tool.
query="SELECT r.id, r.Content_Id, r.Content_Date, r.Viewed, r.Download_Date, r.File, r.Flags, \
coalesce(c.Title, '') AS Title FROM Retrieved r LEFT JOIN Content c ON c.id = r.Content_Id \
WHERE c.Title LIKE '%bookmark%' ESCAPE '\\' ORDER BY r.Content_Date DESC, r.id DESC"

# Runs a command ROUNDS times; prints "seconds MiB" of the median round.
measure() {
    local times=()
    for ((i = 0; i < rounds; i++)); do
        /usr/bin/time -f '%e %M' -o "$work/time" "$@" >/dev/null
        times+=("$(cat "$work/time")")
    done
    printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((rounds + 1) / 2))p" |
        awk '{ printf "%.3f %.1f\n", $1, $2 / 1024 }'
}

echo "load: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores"
printf '%-9s %-22s %-22s %s\n' items "list items --search" "sqlite3" ratio
for n in $sizes; do
    home=$work/search-$n
    "$maker" "$home" "$n" "$day"
    lines=$("$cli" --home "$home" list items --search bookmark | wc -l)
    [[ $lines -eq $n ]] || { echo "the search gave $lines lines, not $n" >&2; exit 1; }
    read -r ours oursMib < <(measure "$cli" --home "$home" list items --search bookmark)
    read -r theirs theirsMib < <(measure sqlite3 -separator $'\t' "$home/Data/pagewren.db" "$query")
    printf '%-9s %-22s %-22s %s\n' "$n" "$ours s, $oursMib MiB" "$theirs s, $theirsMib MiB" \
        "$(awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "%.2f", a / b }')"
    rm -rf "$home"
done

[[ -x $starter ]] || { echo "no window_start in $build: the window part is skipped"; exit 0; }
echo
echo "window start (xvfb, 1280x800), median of $rounds:"
for n in $window_items; do
    home=$work/window-$n
    "$maker" "$home" "$n" "$day"
    results=()
    for ((i = 0; i < rounds; i++)); do
        line=$(xvfb-run -a -s '-screen 0 1280x800x24' "$starter" --home "$home" --today "$today" |
            grep '^list shown')
        results+=("$line")
    done
    printf '%s\n' "${results[@]}" | sort -k3 -n | sed -n "$(((rounds + 1) / 2))p" |
        sed "s/^/$n new items: /"
    rm -rf "$home"
done
