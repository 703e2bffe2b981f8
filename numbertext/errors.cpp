// SPDX-License-Identifier: GPL-3.0-or-later
#include "errors.h"

namespace seriove {

bool ErrorBoxNeedsFullStop(std::string_view message) {
  // Without the cast, a UTF-8 tail byte such as 0xA9 could be negative where char is signed,
  // losing its stop.
  return !message.empty() && static_cast<unsigned char>(message.back()) > '.';
}

std::string ErrorBoxText(std::string_view message) {
  std::string text(message);
  if (ErrorBoxNeedsFullStop(message)) text += '.';
  return text;
}

}  // namespace seriove
