// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace seriove {

// R1 and R2 are stock values (not slots); Error is the search's integer bound
// as a single, measured against the stored (rounded) sum.
struct PairResult {
  float R1 = 0.0f;
  float R2 = 0.0f;
  float Error = 0.0f;

  friend bool operator==(const PairResult&, const PairResult&) = default;
};

}  // namespace seriove
