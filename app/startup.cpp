// SPDX-License-Identifier: GPL-3.0-or-later
#include "startup.h"

#include <QByteArray>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "decimalseparator.h"
#include "errorguard.h"
#include "numericsettings.h"
#include "startupfailure.h"
#include "tapplication.h"
#include "tbutton.h"
#include "tform1.h"
#include "tradiogroup.h"
#include "workbenchdoor.h"
#include "workbenchloader.h"

namespace seriove {
namespace {

// Where a failed step is reported to be: the step's own code.
template <class Function>
[[nodiscard]] const void* CodeOf(Function* function) {
  return reinterpret_cast<const void*>(function);
}

// Qt ends the process with abort() (status 134) and several lines of its
// own when it cannot reach any window system. While the application object
// is made, its messages are held back: a fatal one becomes one plain line
// and status 1, the others are passed on afterwards.
class NoDisplayGuard {
 public:
  NoDisplayGuard(int argc, char** argv) {
    const std::string path = argc > 0 && argv[0] != nullptr ? argv[0] : "seriove";
    program = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
    for (int i = 1; i + 1 < argc; ++i) {
      if (std::string(argv[i]) == "-display" || std::string(argv[i]) == "--display") display = argv[i + 1];
    }
    if (display.empty()) display = qEnvironmentVariable("DISPLAY").toStdString();
    instance = this;
    previous = qInstallMessageHandler(&NoDisplayGuard::Hold);
  }
  ~NoDisplayGuard() {
    qInstallMessageHandler(previous);
    instance = nullptr;
    for (const Held& message : held) {
      const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
      if (previous != nullptr) {
        previous(message.type, context, message.text);
      } else {
        std::fprintf(stderr, "%s\n", qUtf8Printable(qFormatLogMessage(message.type, context, message.text)));
      }
    }
  }
  NoDisplayGuard(const NoDisplayGuard&) = delete;
  NoDisplayGuard& operator=(const NoDisplayGuard&) = delete;

 private:
  struct Held {
    QtMsgType type;
    QByteArray category;
    QString text;
  };

  static void Hold(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (instance == nullptr) return;
    if (type == QtFatalMsg) {
      if (instance->display.empty()) {
        std::fprintf(stderr, "%s: no display to open: DISPLAY is not set\n", instance->program.c_str());
      } else {
        std::fprintf(stderr, "%s: cannot open display %s\n", instance->program.c_str(),
                     instance->display.c_str());
      }
      std::fflush(stderr);
      std::_Exit(1);
    }
    instance->held.push_back({type, QByteArray(context.category != nullptr ? context.category : ""), text});
  }

  static inline NoDisplayGuard* instance = nullptr;
  QtMessageHandler previous = nullptr;
  std::string program;
  std::string display;
  std::vector<Held> held;
};

}  // namespace

FormFactory DefaultFormFactory() {
  return [](char separator) { return std::make_unique<TForm1>(separator); };
}

void BindHandlers(TForm1& form) {
  BindHandler(form.BtnR1R2, &TButton::clicked, &form, &TForm1::BtnR1R2Click);
  BindHandler(form.RGMeritko, &TRadioGroup::Click, &form, &TForm1::RGMeritkoClick);
}

std::unique_ptr<TForm1> CreateMainWindow(char separator, const FormFactory& makeForm) {
  std::unique_ptr<TForm1> form = makeForm(separator);
  BindHandlers(*form);
  // The key to the workbench; the workbench itself is made when it is pressed.
  new WorkbenchDoor(*form, separator);
  TForm1& created = *form;
  Guarded([&created] { created.FormCreate(); });
  form->winId();
  return form;
}

int RunEventLoop(TApplication& application, TForm1& form) {
  form.show();
  return application.exec();
}

bool AsksForWorkbench(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (argv[i] != nullptr && std::strcmp(argv[i], WorkbenchOption) == 0) return true;
  }
  return false;
}

std::unique_ptr<QWidget> CreateWorkbench(char separator) {
  std::unique_ptr<QWidget> workbench = MakeWorkbench(separator);
  workbench->winId();
  return workbench;
}

int RunWorkbench(TApplication& application, QWidget& workbench) {
  workbench.show();
  return application.exec();
}

namespace {

// The workbench alone, in the same start-up order as the classic window.
int RunWorkbenchProgram(TApplication& application, char separator) {
  std::unique_ptr<QWidget> workbench;
  try {
    workbench = CreateWorkbench(separator);
  } catch (...) {
    return ReportStartupFailure(DescribeError(std::current_exception()), CodeOf(&CreateWorkbench));
  }
  try {
    return RunWorkbench(application, *workbench);
  } catch (...) {
    const ErrorInfo error = DescribeError(std::current_exception());
    workbench.reset();
    return ReportStartupFailure(error, CodeOf(&RunWorkbench));
  }
}

}  // namespace

int RunProgram(int& argc, char** argv, const FormFactory& makeForm) {
  InitNumericSettings();
  const char separator = ReadDecimalSeparator();

  std::unique_ptr<TApplication> application;
  try {
    const NoDisplayGuard guard(argc, argv);
    application = std::make_unique<TApplication>(argc, argv);
  } catch (...) {
    return ReportStartupFailure(DescribeError(std::current_exception()), CodeOf(&RunProgram));
  }

  // Qt has taken its own options out of the arguments by now.
  if (AsksForWorkbench(argc, argv)) return RunWorkbenchProgram(*application, separator);

  std::unique_ptr<TForm1> form;
  try {
    form = CreateMainWindow(separator, makeForm);
  } catch (...) {
    return ReportStartupFailure(DescribeError(std::current_exception()), CodeOf(&CreateMainWindow));
  }

  try {
    return RunEventLoop(*application, *form);
  } catch (...) {
    // Only the show itself can get here: events are guarded by notify().
    const ErrorInfo error = DescribeError(std::current_exception());
    form.reset();
    return ReportStartupFailure(error, CodeOf(&RunEventLoop));
  }
}

}  // namespace seriove
