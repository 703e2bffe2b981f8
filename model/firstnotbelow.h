// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

namespace seriove {

// The first k in [first, last) for which below(k) is false; below must hold
// for a prefix of the range and fail for the rest. A binary search over
// positions, where the test needs more than the element at each.
template <class Below>
std::size_t FirstNotBelow(std::size_t first, std::size_t last, Below below) {
  std::size_t n = last - first;
  while (n > 0) {
    const std::size_t half = n / 2;
    if (below(first + half)) {
      first += half + 1;
      n -= half + 1;
    } else {
      n = half;
    }
  }
  return first;
}

}  // namespace seriove
