// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace seriove {

// The user's decimal separator from LC_NUMERIC in the environment (not the
// process's current locale): one byte, or '.' when it is longer or unreadable.
[[nodiscard]] char ReadDecimalSeparator();

}  // namespace seriove
