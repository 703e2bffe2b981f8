#include <string_view>
#include <vector>

#include "calcprogram.h"

int main(int argc, char** argv) {
  std::vector<std::string_view> arguments;
  try {
    arguments.assign(argv + 1, argv + argc);
  } catch (...) {
    return seriove::cli::ExitSomeFailed;
  }
  return seriove::cli::RunCalc(arguments, 0, 1, 2);
}
