// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace seriove {

// The floating-point environment of the whole run: round to nearest (ties to
// even), every exception masked, and on x86 x87 results with a 64-bit
// significand. The number reader computes in integers and needs none of it;
// it is there for the float and double arithmetic around it. Faults are
// found by explicit checks in the number code, never by traps.

// Resets the floating-point state completely (pending flags, x87 and SSE
// control) and loads the settings above. Called first thing in main.
void InitNumericSettings();

// The same reset, after a floating-point fault has been turned into an error
// and after anything outside the program (a native window being created) had
// the chance to change the settings.
void ResetNumericSettings();

// True when the rounding, the exception masks and, on x86, the x87
// precision are the program's own.
[[nodiscard]] bool NumericSettingsInForce();

}  // namespace seriove
