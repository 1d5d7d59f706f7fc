#!/usr/bin/env bash
# Runs the layering check on the slip tree: it must fail and name every slip.
set -uo pipefail
check=$1
tree=$2
output=$("$check" "$tree")
status=$?
echo "$output"
expected=(
  "src/core/low/low.h:4: low includes core/high/high.h but pagewren_low does not link pagewren_high"
  "src/core/mid/mid.cpp:3: mid includes core/high/high.h but pagewren_mid does not link pagewren_high"
  "src/core/high/CMakeLists.txt: pagewren_high links pagewren_gui_user, which is not a module below high"
  "src/core/gui_user/gui_user.cpp:3: gui_user includes gui/texts.h, which is outside the core"
  "src/gui/low_room/low_widget.h:4: low_room includes gui/high_room/high_window.h, but high_room is above low_room"
  "src/gui/low_room/low_widget.h:5: low_room includes gui/loose.h, which is in no room"
  "src/gui/high_room/high_window.cpp:4: high_room includes cli/commands.h, which is outside the core and the window"
  "src/gui/high_room/high_window.cpp:5: high_room includes gui/stray/stray.h, which is in no room"
  "src/gui/stray: not in PAGEWREN_GUI_ROOMS"
  "src/gui/loose.cpp: outside a room"
  "check-layering: 10 layering fault(s)"
)
failed=0
[ "$status" -eq 1 ] || { echo "FAIL: exit status $status, expected 1"; failed=1; }
for line in "${expected[@]}"; do
  grep -qxF "$line" <<<"$output" || { echo "FAIL: missing: $line"; failed=1; }
done
exit "$failed"
