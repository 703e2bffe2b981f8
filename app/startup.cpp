// SPDX-License-Identifier: GPL-3.0-or-later
#include "startup.h"

#include <exception>

#include "decimalseparator.h"
#include "errorguard.h"
#include "numericsettings.h"
#include "startupfailure.h"
#include "tapplication.h"
#include "tbutton.h"
#include "tform1.h"
#include "tradiogroup.h"

namespace seriove {
namespace {

// Where a failed step is reported to be: the step's own code.
template <class Function>
[[nodiscard]] const void* CodeOf(Function* function) {
  return reinterpret_cast<const void*>(function);
}

}  // namespace

FormFactory DefaultFormFactory() {
  return [](char separator) { return std::make_unique<TForm1>(separator); };
}

void BindHandlers(TForm1& form) {
  BindHandler(form.BtnR1R2, &TButton::clicked, &form, &TForm1::BtnR1R2Click);
  // Connected second, so it runs after the press, and after its error box
  // has closed: the results are announced whether they changed or not.
  BindHandler(form.BtnR1R2, &TButton::clicked, &form, &TForm1::AnnounceResults);
  BindHandler(form.RGMeritko, &TRadioGroup::Click, &form, &TForm1::RGMeritkoClick);
}

std::unique_ptr<TForm1> CreateMainWindow(char separator, const FormFactory& makeForm) {
  std::unique_ptr<TForm1> form = makeForm(separator);
  BindHandlers(*form);
  TForm1& created = *form;
  Guarded([&created] { created.FormCreate(); });
  form->winId();
  return form;
}

int RunEventLoop(TApplication& application, TForm1& form) {
  form.show();
  return application.exec();
}

int RunProgram(int& argc, char** argv, const FormFactory& makeForm) {
  InitNumericSettings();
  const char separator = ReadDecimalSeparator();

  std::unique_ptr<TApplication> application;
  try {
    application = std::make_unique<TApplication>(argc, argv);
  } catch (...) {
    return ReportStartupFailure(DescribeError(std::current_exception()), CodeOf(&RunProgram));
  }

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
