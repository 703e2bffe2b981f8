// SPDX-License-Identifier: GPL-3.0-or-later
#include "errorinfo.h"

#include <new>

#include "errors.h"

namespace seriove {

ErrorInfo DescribeError(std::exception_ptr error) noexcept {
  try {
    try {
      std::rethrow_exception(error);
    } catch (const EExternal& e) {
      return {e.KindName(), e.Message(), true};
    } catch (const Exception& e) {
      return {e.KindName(), e.Message(), false};
    } catch (const std::bad_alloc&) {
      const EOutOfMemory outOfMemory;
      return {outOfMemory.KindName(), outOfMemory.Message(), false};
    } catch (const std::exception& e) {
      return {"Exception", e.what(), false};
    } catch (...) {
      return {"Exception", "Unknown exception", false};
    }
  } catch (...) {
    // Copying the message ran out of memory: the kind needs no allocation
    // beyond the short-string buffer.
    return {};
  }
}

}  // namespace seriove
