// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// seriove-calc run in the test's own process, for what a window must agree
// with.

#include <stdio.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "calcprogram.h"

namespace seriove::testing {

// Runs the calculator's entry point on in-memory streams and hands back its status and both
// outputs as strings.
struct ToolRun {
  int status = -1;
  std::string out;
  std::string errors;
};

inline ToolRun RunTool(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "seriove-calc");
  std::vector<char*> argv;
  for (std::string& a : arguments) argv.push_back(a.data());
  // RunCalc gets a null-terminated argv, and the count passed leaves this null out.
  argv.push_back(nullptr);
  char* outData = nullptr;
  char* errorData = nullptr;
  std::size_t outSize = 0, errorSize = 0;
  std::FILE* out = ::open_memstream(&outData, &outSize);
  std::FILE* errors = ::open_memstream(&errorData, &errorSize);
  std::FILE* in = std::fopen("/dev/null", "r");
  ToolRun run;
  run.status = cli::RunCalc(static_cast<int>(argv.size() - 1), argv.data(), in, out, errors);
  std::fclose(in);
  // The memory streams must be closed first: closing flushes them and settles the buffer and size
  // that are read below.
  std::fclose(out);
  std::fclose(errors);
  run.out.assign(outData, outSize);
  run.errors.assign(errorData, errorSize);
  std::free(outData);
  std::free(errorData);
  return run;
}

}  // namespace seriove::testing
