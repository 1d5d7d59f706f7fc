#!/usr/bin/env bash
# scripts/spdx-headers on a small repository: --check names exactly the
# source files without the line first, the fix adds it once and changes
# nothing else (content, mode, other files), and --check then passes.
set -uo pipefail
script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
line='// SPDX-License-Identifier: GPL-3.0-or-later'
failed=0
fail() { echo "FAIL: $*"; failed=1; }

git init -q . && mkdir -p scripts src/core tests bench build/src
cp "$script" scripts/spdx-headers
printf 'int main() { return 0; }\n' >src/core/plain.cpp
chmod 755 src/core/plain.cpp
printf '#pragma once\n%s\nint f();\n' "$line" >src/core/lower.h
printf '%s\r\n// viewer\r\n' "$line" >src/core/crlf.js
printf '%s\n#include "x.h"\n' "$line" >tests/done_test.cpp
printf 'notes\n' >src/core/notes.txt
printf 'x\n' >bench/version.cpp.in
printf 'int g;\n' >build/src/generated.cpp
printf 'build/\n' >.gitignore
git add -A . >/dev/null 2>&1

out=$(scripts/spdx-headers --check) && fail "--check passed with files lacking the line"
listed=$(grep '^  ' <<<"$out" | sed 's/^  //' | tr '\n' ' ')
[ "$listed" = "bench/version.cpp.in src/core/lower.h src/core/plain.cpp " ] ||
  fail "--check named: $listed"

scripts/spdx-headers >/dev/null || fail "the fix exited $?"
[ "$(cat src/core/plain.cpp)" = "$line"$'\n''int main() { return 0; }' ] || fail "plain.cpp: $(cat src/core/plain.cpp)"
[ "$(stat -c %a src/core/plain.cpp)" = 755 ] || fail "plain.cpp lost its mode"
[ "$(cat src/core/lower.h)" = "$line"$'\n''#pragma once'$'\n''int f();' ] || fail "lower.h: $(cat src/core/lower.h)"
[ "$(printf '%s\r\n// viewer\r\n' "$line")" = "$(cat src/core/crlf.js)" ] || fail "crlf.js was changed"
[ "$(cat src/core/notes.txt)" = notes ] || fail "notes.txt was changed"
[ "$(cat build/src/generated.cpp)" = 'int g;' ] || fail "an ignored build file was changed"
scripts/spdx-headers --check >/dev/null || fail "--check fails after the fix"
[ "$failed" -eq 0 ] && echo "spdx-headers finds and fixes exactly the files without the line"
exit "$failed"
