// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include "pairmodel.h"

namespace seriove {

// One built model for a whole test or benchmark program: the tables are
// large (too large for a stack) and never change once built.
inline const PairModel& BuiltModel() {
  static const auto model = [] {
    auto m = std::make_unique<PairModel>();
    m->BuildTables();
    return m;
  }();
  return *model;
}

}  // namespace seriove
