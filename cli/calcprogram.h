#pragma once

#include <span>
#include <string_view>

namespace seriove::cli {

inline constexpr int ExitAnswered = 0;
inline constexpr int ExitSomeFailed = 1;
inline constexpr int ExitUsage = 2;

// The whole run of seriove-calc on the given descriptors; returns the exit
// status. Lets no exception out.
[[nodiscard]] int RunCalc(std::span<const std::string_view> arguments, int inputFd, int outputFd,
                          int errorFd) noexcept;

}  // namespace seriove::cli
