// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "rankorder.h"

namespace seriove {

enum class OutputForm { Captions, Tsv };

// The most answers one value may ask for.
inline constexpr int MaxTop = 1000;

struct AnswerSettings {
  char separator = '.';
  std::uint8_t unitIndex = 0;
  OutputForm form = OutputForm::Captions;
  int top = 1;
  JoinChoice joins = JoinChoice::Series;
};

}  // namespace seriove
