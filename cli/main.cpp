// SPDX-License-Identifier: GPL-3.0-or-later
#include <stdio_ext.h>
#include <unistd.h>

#include <cstdio>
#include <initializer_list>

#include "calcprogram.h"

int main(int argc, char* argv[]) {
  // Into a file or a pipe, large blocks; on a terminal stdio keeps standard
  // output line by line. Messages go out a line at a time, so they keep their
  // place among the answers.
  // glibc takes the size only with a buffer; without one it uses the
  // device's block size, 4 KiB for a pipe or /dev/null.
  static char outputBuffer[std::size_t{1} << 16];
  if (::isatty(STDOUT_FILENO) != 1) std::setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);
  std::setvbuf(stderr, nullptr, _IOLBF, BUFSIZ);
  // One thread uses these streams: every getline and fwrite would otherwise
  // take and drop the stream's lock, a tenth of the time of a long run.
  for (std::FILE* stream : {stdin, stdout, stderr}) ::__fsetlocking(stream, FSETLOCKING_BYCALLER);
  return seriove::cli::RunCalc(argc, argv, stdin, stdout, stderr);
}
