// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <exception>

#include "errorinfo.h"
#include "errorreport.h"
#include "numericsettings.h"

namespace seriove {

// Runs `action`; an exception that leaves it is shown by ReportError and goes
// no further, so it never unwinds through a Qt frame. A floating-point fault
// first gets the numeric environment reset.
template <class Action>
void Guarded(Action&& action) noexcept {
  std::exception_ptr error;
  try {
    action();
  } catch (...) {
    error = std::current_exception();
  }
  if (!error) return;
  // Reported outside the catch block: the box runs a nested event loop.
  const ErrorInfo info = DescribeError(error);
  if (info.floatingPointFault) ResetNumericSettings();
  ReportError(info);
}

// Binds `handler` of `receiver` to `signal` of `sender`, through the guard.
template <class Sender, class Signal, class Receiver>
QMetaObject::Connection BindHandler(Sender* sender, Signal signal, Receiver* receiver,
                                    void (Receiver::*handler)()) {
  return QObject::connect(sender, signal, receiver,
                          [receiver, handler] { Guarded([&] { (receiver->*handler)(); }); });
}

}  // namespace seriove
