// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace seriove {

// Makes GMP take its memory as the rest of the program does: a request that
// cannot be met throws std::bad_alloc, which the caller of the model turns
// into that value's "Out of memory", instead of GMP's own abort. Called once
// at start by each program that asks the model for exact arithmetic, before
// its first number; later calls change nothing.
void RouteGmpMemory() noexcept;

}  // namespace seriove
