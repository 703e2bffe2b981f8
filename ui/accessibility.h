// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QObject;
class QString;

namespace seriove {

// Gives the window's own controls their accessible interfaces: the edit box
// answers text queries itself (see EditAccessible), and a TNotice is a
// notification. Call before the controls are made; later calls do nothing.
void InstallAccessibleInterfaces();

// Readers keep a copy of a text from the changes they are told of. This
// tells them that the text of `box` they last heard of, `heard`, is `real`
// now. Only what lies between the parts the two share at their start and at
// their end is told again, so a refused key is taken back as one character.
void TellReadersTheText(QObject* box, const QString& heard, const QString& real);

}  // namespace seriove
