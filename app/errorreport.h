// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "errorinfo.h"

class QFontMetrics;

namespace seriove {

// Shows the error in the application-modal stop box captioned with the
// application title, and returns when the user has closed it. The message
// gets the box's full stop (ErrorBoxText) and is shown as plain text.
void ReportError(const ErrorInfo& error) noexcept;

// The text a box shows for `text`: unchanged while it fits `lineWidth` pixels
// per word and `lineWidth * maxLines` in all; otherwise shortened in the
// middle with an ellipsis, so the beginning and the end survive and the box
// can be laid out at once.
[[nodiscard]] QString ShortenForBox(const QString& text, const QFontMetrics& metrics,
                                    int lineWidth, int maxLines);

}  // namespace seriove
