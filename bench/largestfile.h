// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "stock.h"

namespace seriove::bench {

// The largest stock file there may be: 2000 values over six decades, the
// same in every run.
inline const std::vector<float>& LargestStockFile() {
  static const std::vector<float> values = [] {
    std::mt19937 random(5);
    std::uniform_real_distribution<float> exponent(0.0f, 6.0f);
    std::vector<float> v;
    while (v.size() < MaxStockFileValues) {
      v.push_back(std::round(std::pow(10.0f, exponent(random)) * 100.0f) / 100.0f);
      if (v.back() <= 0.0f) v.pop_back();
    }
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
    return v;
  }();
  return values;
}

}  // namespace seriove::bench
