// SPDX-License-Identifier: GPL-3.0-or-later
#include <signal.h>
#include <stdio_ext.h>
#include <unistd.h>

#include <cstdio>
#include <initializer_list>

#include "calcprogram.h"
#include "gmpmemory.h"

int main(int argc, char* argv[]) {
  // A value whose exact arithmetic does not fit in memory is that value's
  // failure, not the end of the run.
  seriove::RouteGmpMemory();
  // Into a file or a pipe, large blocks; on a terminal a line at a time, so
  // that a person sees each answer and each message as it comes. A million
  // failing values would otherwise cost a write each. RunCalc flushes both.
  // glibc takes the size only with a buffer; without one it uses the
  // device's block size, 4 KiB for a pipe or /dev/null.
  static char outputBuffer[std::size_t{1} << 16];
  static char errorBuffer[std::size_t{1} << 16];
  if (::isatty(STDOUT_FILENO) != 1) std::setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);
  if (::isatty(STDERR_FILENO) != 1) std::setvbuf(stderr, errorBuffer, _IOFBF, sizeof errorBuffer);
  else std::setvbuf(stderr, nullptr, _IOLBF, BUFSIZ);
  // One thread uses these streams: every getline and fwrite would otherwise
  // take and drop the stream's lock, a tenth of the time of a long run.
  for (std::FILE* stream : {stdin, stdout, stderr}) ::__fsetlocking(stream, FSETLOCKING_BYCALLER);
  // A reader that goes away early (| head) would end the process by SIGPIPE
  // in the middle of a write, and the messages still in standard error's
  // buffer would be lost. Blocked, the signal waits while the write fails
  // and the run ends as for any failed write, messages written; unblocked
  // after, it ends the process as it would have (an ignored one is dropped
  // then, and the failed write has been told).
  sigset_t pipeSignal, before;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  ::sigprocmask(SIG_BLOCK, &pipeSignal, &before);
  const int status = seriove::cli::RunCalc(argc, argv, stdin, stdout, stderr);
  ::sigprocmask(SIG_SETMASK, &before, nullptr);
  return status;
}
