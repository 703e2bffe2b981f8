// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace seriove {

// The standard resistor series seriove-calc knows by name, smallest first.
inline constexpr std::array<std::string_view, 7> SeriesNames = {"E3",  "E6",  "E12", "E24",
                                                                "E48", "E96", "E192"};

// The values of a series in every decade from 1 ohm to 1 Mohm, then 10 Mohm
// once, ascending; each the single nearest to its exact decimal value.
// Nothing when `name` (matched exactly, case included) is not a series.
[[nodiscard]] std::optional<std::vector<float>> SeriesValues(std::string_view name);

}  // namespace seriove
