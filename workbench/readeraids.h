// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QComboBox;

namespace seriove {

// What the workbench adds to Qt 6.4's accessibility for screen readers.

// Qt 6.4 gives readers no value for a drop-down list (its interface has no
// selection, and the text it shows is not a text): Orca says "Stock: combo
// box." and nothing when the choice changes. The list's description is made
// its current choice, which readers speak with it on the focus, and a
// choice made from the keys is told as its entry taking the focus.
void SpeakChoice(QComboBox* chooser);

// Interfaces for the workbench's own containers: each page is a panel named
// as its tab, so a reader names the page it moves into, and the tabs' stack
// of pages is a plain unnamed panel rather than a "layered pane". Call
// before the pages are made; later calls do nothing.
void InstallPageInterfaces();

}  // namespace seriove
