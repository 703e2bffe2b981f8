// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QImage>

namespace seriove {

// MAINICON at one of the sizes it is drawn in (16, 32, 48 pixels); a null
// image for any other size.
[[nodiscard]] QImage MainIconImage(int size);

// MAINICON with every drawn size.
[[nodiscard]] QIcon MainIcon();

}  // namespace seriove
