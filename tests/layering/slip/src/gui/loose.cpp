// SPDX-License-Identifier: GPL-3.0-or-later
// A window source outside every room.
