#!/usr/bin/env bash
# Drives the bash completion of pagewren-cli the way bash does (COMP_WORDS,
# COMP_CWORD) against the real program and a real home with two bookmarks.
set -uo pipefail
cli=$1
completion=$2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS=detect_leaks=0
home=$work/home
first=$("$cli" --home "$home" add-rss "First" "http://127.0.0.1:9/a.xml") || exit 1
second=$("$cli" --home "$home" add-rss "Second" "http://127.0.0.1:9/b.xml") || exit 1
mkdir -p "$work/files/sub"
touch "$work/files/comics.pwb" "$work/files/feeds.opml" "$work/files/notes.txt"

# shellcheck source=/dev/null
source "$completion"

# The sorted words offered for a command line; the cursor is at its end.
complete_line() {
    local line=$1
    read -r -a COMP_WORDS <<<"$line"
    [[ $line == *" " ]] && COMP_WORDS+=("")
    COMP_WORDS[0]=$cli
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE=$line
    COMP_POINT=${#line}
    COMPREPLY=()
    _pagewren_cli
    printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//'
}

H="--home $home"
cases=(
  "pagewren-cli |add-rss check-updates cleanup delete export import list read run script settings show subscribe version"
  "pagewren-cli s|script settings show subscribe"
  "pagewren-cli add-rss ht|http:// https://"
  "pagewren-cli add-rss News ht|http:// https://"
  "pagewren-cli -|--help --home --today --version"
  "pagewren-cli $H run -|--check-updates --help --mode --notify --online-test --threads"
  "pagewren-cli $H list items --|--date --downloaded --help --new --search"
  "pagewren-cli $H list articles --|--help --id --search --unread"
  "pagewren-cli $H read -|--all --help --id --unread"
  "pagewren-cli run --mode m|missing month"
  "pagewren-cli $H --today 2003-01-01 subscribe |$first $second"
  "pagewren-cli $H subscribe $first o|off on"
  "pagewren-cli $H delete |$first $second"
  "pagewren-cli $H export out.pwb --id |$first $second"
  "pagewren-cli $H export out.pwb --id $first |$first $second"
  "pagewren-cli $H cleanup --days 3 --id $first |$first $second"
  "pagewren-cli $H script - --id |"
  "pagewren-cli $H list |articles bookmarks groups items"
  "pagewren-cli $H settings Thr|Threads"
  "pagewren-cli --home $work/nowhere delete |"
  "pagewren-cli $H import $work/files/|$work/files/comics.pwb $work/files/feeds.opml $work/files/sub"
  "pagewren-cli $H version |"
)
failed=0
for c in "${cases[@]}"; do
  line=${c%%|*}
  expected=${c#*|}
  actual=$(complete_line "$line")
  if [ "$actual" != "$expected" ]; then
    echo "FAIL: '$line' offered '$actual', expected '$expected'"
    failed=1
  fi
done
# Asking for ids never makes a home.
[ -e "$work/nowhere" ] && { echo "FAIL: completion created a home"; failed=1; }
[ "$failed" -eq 0 ] && echo "${#cases[@]} completions as expected"
exit "$failed"
