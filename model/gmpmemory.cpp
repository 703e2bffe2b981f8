// SPDX-License-Identifier: GPL-3.0-or-later
#include "gmpmemory.h"

#include <gmp.h>

#include <cstdlib>
#include <new>

namespace seriove {

namespace {

// GMP expects these never to return without the memory, and its manual
// leaves a throw through its C code undefined in general. Here it is sound
// for what this program does with GMP, for these reasons:
// - GMP calls them only from its C functions, never from inside its
//   assembly loops, and those C frames carry unwind tables (the default of
//   Debian's compilers), so the exception reaches the C++ caller;
// - GMP sets a number's pointer and size only after a request has returned,
//   so every mpz and mpq a throw passes is still whole: its old block, or
//   none yet, and destroying it frees the right memory. Its value may be
//   half made, but no number outlives the answer that failed: every GMP
//   object of the model is a local of one call (one divider query, one
//   comparison), and the exception leaves that call;
// - GMP keeps no state of its own between calls that a half-done call
//   could leave behind.
// What a throw does lose is the scratch GMP took for the call that failed
// (blocks it would have given back on return): memory that was lost anyway
// in a run that had just run out of it, once per failed value.
void* Allocate(std::size_t size) {
  if (void* block = std::malloc(size)) return block;
  throw std::bad_alloc();
}

void* Reallocate(void* block, std::size_t /*oldSize*/, std::size_t newSize) {
  // On failure realloc leaves the old block as it was, and so GMP's number.
  if (void* moved = std::realloc(block, newSize)) return moved;
  throw std::bad_alloc();
}

void Free(void* block, std::size_t /*size*/) { std::free(block); }

}  // namespace

void RouteGmpMemory() noexcept { mp_set_memory_functions(Allocate, Reallocate, Free); }

}  // namespace seriove
