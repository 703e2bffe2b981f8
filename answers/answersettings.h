// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "decimal.h"
#include "dividersearch.h"
#include "rankorder.h"
#include "shown.h"

namespace seriove {

enum class OutputForm { Captions, Tsv };

// The most answers one value may ask for.
inline constexpr int MaxTop = 1000;

// What makes each value a divider's output voltage instead of a resistance.
struct DividerRequest {
  DividerMode mode = DividerMode::Divider;
  // The input voltage, or the regulator's reference, and its text as given.
  Decimal voltage;
  std::string voltageText;
  // The wanted T + B in ohms, and its text as given.
  Decimal total{false, "1", 4};
  std::string totalText = "10000";
};

struct AnswerSettings {
  char separator = '.';
  std::uint8_t unitIndex = 0;
  OutputForm form = OutputForm::Captions;
  int top = 1;
  // Series or Parallel choose pairs, Any every candidate; for a divider,
  // Any lets each leg be any candidate, anything else one part.
  JoinChoice joins = JoinChoice::Series;
  // Shared, not held: settings are copied often and the request never changes.
  std::shared_ptr<const DividerRequest> divider = nullptr;
  // The tool's echoes hold back format characters; a window's show them.
  ShownFormats formats = ShownFormats::Pass;
};

}  // namespace seriove
