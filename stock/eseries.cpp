// SPDX-License-Identifier: GPL-3.0-or-later
#include "eseries.h"

#include <cstdint>
#include <span>

namespace seriove {

namespace {

// One decade of the series with two figures, in tenths of an ohm. These are
// the historic values, not the rounded geometric formula: 2.7, 3.0, 3.3, 3.6,
// 3.9, 4.3, 4.7 and 8.2 differ from it. E3, E6 and E12 take every 8th, 4th and
// 2nd of them.
constexpr std::array<std::uint16_t, 24> E24Figures = {10, 11, 12, 13, 15, 16, 18, 20,
                                                      22, 24, 27, 30, 33, 36, 39, 43,
                                                      47, 51, 56, 62, 68, 75, 82, 91};

// One decade with three figures, in hundredths of an ohm. 920 is the
// standard's value where the formula gives 919. E48 and E96 take every 4th
// and 2nd of them.
constexpr std::array<std::uint16_t, 192> E192Figures = {
    100, 101, 102, 104, 105, 106, 107, 109, 110, 111, 113, 114, 115, 117, 118, 120, 121, 123, 124, 126,
    127, 129, 130, 132, 133, 135, 137, 138, 140, 142, 143, 145, 147, 149, 150, 152, 154, 156, 158, 160,
    162, 164, 165, 167, 169, 172, 174, 176, 178, 180, 182, 184, 187, 189, 191, 193, 196, 198, 200, 203,
    205, 208, 210, 213, 215, 218, 221, 223, 226, 229, 232, 234, 237, 240, 243, 246, 249, 252, 255, 258,
    261, 264, 267, 271, 274, 277, 280, 284, 287, 291, 294, 298, 301, 305, 309, 312, 316, 320, 324, 328,
    332, 336, 340, 344, 348, 352, 357, 361, 365, 370, 374, 379, 383, 388, 392, 397, 402, 407, 412, 417,
    422, 427, 432, 437, 442, 448, 453, 459, 464, 470, 475, 481, 487, 493, 499, 505, 511, 517, 523, 530,
    536, 542, 549, 556, 562, 569, 576, 583, 590, 597, 604, 612, 619, 626, 634, 642, 649, 657, 665, 673,
    681, 690, 698, 706, 715, 723, 732, 741, 750, 759, 768, 777, 787, 796, 806, 816, 825, 835, 845, 856,
    866, 876, 887, 898, 909, 920, 931, 942, 953, 965, 976, 988};

// Decades 10^0 .. 10^6 in full, then the first value of 10^7.
constexpr int FullDecades = 7;

// figures * 10^exponent as the nearest single. The figures and every whole
// power of ten used here are exact singles, and one IEEE operation rounds its
// exact result once: dividing by 100 gives the single nearest 4.7 where
// multiplying by a rounded 0.01 would not. Products stay below 2^24 and are
// exact.
float NearestSingle(unsigned figures, int exponent) {
  float power = 1.0f;
  for (int k = 0; k < (exponent < 0 ? -exponent : exponent); ++k) power *= 10.0f;
  const auto value = static_cast<float>(figures);
  return exponent < 0 ? value / power : value * power;
}

std::vector<float> Expand(std::span<const std::uint16_t> figures, std::size_t step, int figureExponent) {
  std::vector<float> values;
  values.reserve(figures.size() / step * FullDecades + 1);
  for (int decade = 0; decade < FullDecades; ++decade)
    for (std::size_t k = 0; k < figures.size(); k += step)
      values.push_back(NearestSingle(figures[k], decade + figureExponent));
  values.push_back(NearestSingle(figures[0], FullDecades + figureExponent));
  return values;
}

}  // namespace

std::optional<std::vector<float>> SeriesValues(std::string_view name) {
  if (name == "E3") return Expand(E24Figures, 8, -1);
  if (name == "E6") return Expand(E24Figures, 4, -1);
  if (name == "E12") return Expand(E24Figures, 2, -1);
  if (name == "E24") return Expand(E24Figures, 1, -1);
  if (name == "E48") return Expand(E192Figures, 4, -2);
  if (name == "E96") return Expand(E192Figures, 2, -2);
  if (name == "E192") return Expand(E192Figures, 1, -2);
  return std::nullopt;
}

}  // namespace seriove
