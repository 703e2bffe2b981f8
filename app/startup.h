// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>

class QWidget;

namespace seriove {

class TApplication;
class TForm1;

// Makes the main window object with its controls (the constructor loads the
// form). Tests replace it to make this step fail; the program never does.
using FormFactory = std::function<std::unique_ptr<TForm1>(char separator)>;
[[nodiscard]] FormFactory DefaultFormFactory();

// Binds the window's handlers to its controls through the error guard.
void BindHandlers(TForm1& form);

// Makes the window, binds its handlers, runs FormCreate (an error there is
// reported and creation goes on), creates its native window hidden.
[[nodiscard]] std::unique_ptr<TForm1> CreateMainWindow(char separator, const FormFactory& makeForm);

// Shows the main window and runs the event loop until it is closed.
[[nodiscard]] int RunEventLoop(TApplication& application, TForm1& form);

// The option that opens the workbench instead of the classic window.
inline constexpr const char* WorkbenchOption = "--workbench";

// Whether the arguments Qt left over ask for the workbench.
[[nodiscard]] bool AsksForWorkbench(int argc, char** argv);

// Makes the workbench window from its module, for a start with
// WorkbenchOption.
[[nodiscard]] std::unique_ptr<QWidget> CreateWorkbench(char separator);

// Shows the workbench and runs the event loop until it is closed.
[[nodiscard]] int RunWorkbench(TApplication& application, QWidget& workbench);

// The whole run, in start-up order; gives the process's exit code.
[[nodiscard]] int RunProgram(int& argc, char** argv, const FormFactory& makeForm = DefaultFormFactory());

}  // namespace seriove
