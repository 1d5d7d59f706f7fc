// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Marks a fixed text of the core that the window shows as it is, so the
// window's catalogue picks it up (lupdate runs with
// -tr-function-alias QT_TRANSLATE_NOOP+=PW_TR_NOOP) and the window can show
// it in the user's language under `context`. The core itself, the CLI and
// the log keep the English text: the marker changes nothing.
#define PW_TR_NOOP(context, text) text
