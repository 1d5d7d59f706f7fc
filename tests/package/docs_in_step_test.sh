#!/usr/bin/env bash
# The manual page and docs/cli.md describe every command and option that
# pagewren-cli --help lists, so a new command or option cannot ship undocumented.
set -uo pipefail
cli=$1
manual=$2
guide=$3
export ASAN_OPTIONS=detect_leaks=0

failed=0
fail() { echo "FAIL: $*"; failed=1; }

commands=$("$cli" --help | sed -n '/^Commands:/,/^$/{s/^  \([a-z][a-z-]*\).*/\1/p}')
[ "$(wc -w <<<"$commands")" -ge 10 ] || fail "--help listed only: $commands"
for option in $("$cli" --help | sed -n '1p' | grep -o -- '--[a-z][a-z-]*'); do
  grep -qF -- "*$option*" "$manual" || fail "$(basename "$manual") lacks global option $option"
  grep -qF -- "$option" "$guide" || fail "$(basename "$guide") lacks global option $option"
done
for command in $commands; do
  grep -q "^\*$command\*" "$manual" || fail "$(basename "$manual") lacks command $command"
  grep -qE "^## (.*[ ,])?$command(,|$)|pagewren-cli $command( |$)" "$guide" ||
    fail "$(basename "$guide") lacks command $command"
  synopsis=$("$cli" "$command" --help | sed -n 1p)
  for option in $(grep -o -- '--[a-z][a-z-]*' <<<"${synopsis#*"$command"}"); do
    grep -qF -- "*$option*" "$manual" || fail "$(basename "$manual") lacks $command $option"
    grep -qF -- "$option" "$guide" || fail "$(basename "$guide") lacks $command $option"
  done
done
[ "$failed" -eq 0 ] && echo "every command and option of --help is documented:" $commands
exit "$failed"
