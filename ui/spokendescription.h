// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QString;
class QWidget;

namespace seriove {

// Sets `control`'s accessible description to `text` and tells the screen
// readers listening on the accessibility bus, with the text in the event.
void SetSpokenDescription(QWidget* control, const QString& text);

}  // namespace seriove
