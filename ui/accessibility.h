// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace seriove {

// Gives the window's own controls their accessible interfaces: the edit box
// answers text queries itself (see EditAccessible), and a TNotice is a
// notification. Call before the controls are made; later calls do nothing.
void InstallAccessibleInterfaces();

}  // namespace seriove
