// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdio>

namespace seriove::cli {

inline constexpr int ExitAnswered = 0;
inline constexpr int ExitSomeFailed = 1;
inline constexpr int ExitUsage = 2;

// The whole run of seriove-calc on the given streams, whose buffering the
// caller chooses; returns the exit status. Lets no exception out.
[[nodiscard]] int RunCalc(int argc, char* argv[], std::FILE* in, std::FILE* out, std::FILE* errors) noexcept;

}  // namespace seriove::cli
