#!/usr/bin/env bash
# lintian on the package: an error fails, warnings and notes are listed.
set -uo pipefail
debs=("$1"/pagewren_*.deb)
[ -f "${debs[0]}" ] || { echo "FAIL: no package in $1"; exit 1; }
# lintian refuses nothing as root but says so on every run; that line is noise.
lintian --fail-on error --tag-display-limit 0 --info "${debs[0]}" 2>&1 |
  grep -v 'running with root privileges'
status=${PIPESTATUS[0]}
[ "$status" -eq 0 ] && echo "lintian: no errors in $(basename "${debs[0]}")"
exit "$status"
