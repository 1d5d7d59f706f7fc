#!/usr/bin/env bash
# lintian on both packages, pedantic and with the informational tags: any
# tag fails, but for the few below, each a text the program must keep as
# it is.
set -uo pipefail
debs=("$1"/pagewren_*.deb "$1"/pagewren-server_*.deb)
for deb in "${debs[@]}"; do
  [ -f "$deb" ] || { echo "FAIL: no package $deb"; exit 1; }
done
# Tags allowed, as "package: tag": none so far.
allowed=()

out=$(lintian --pedantic --info --display-experimental --tag-display-limit 0 "${debs[@]}" 2>&1)
status=$?
# lintian refuses nothing as root but says so on every run; that line is noise.
tags=$(grep -E '^[EWIPX]: ' <<<"$out")
failed=0
while read -r line; do
  [ -n "$line" ] || continue
  tag=$(awk '{ print $2 " " $3 }' <<<"$line")
  known=0
  for a in "${allowed[@]}"; do [ "$tag" = "$a" ] && known=1; done
  if [ "$known" -eq 0 ]; then
    echo "FAIL: $line"
    failed=1
  fi
done <<<"$tags"
if [ "$status" -ne 0 ] && [ -z "$tags" ]; then
  echo "FAIL: lintian exited $status:"
  echo "$out"
  failed=1
fi
[ "$failed" -eq 0 ] && echo "lintian --pedantic: no tags on $(basename -a "${debs[@]}" | tr '\n' ' ')"
exit "$failed"
