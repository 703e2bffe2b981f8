// SPDX-License-Identifier: GPL-3.0-or-later
#include "numericsettings.h"

#include <cfenv>

#if defined(__i386__) || defined(__x86_64__)
#define SERIOVE_X87 1
#include <fpu_control.h>
#endif

namespace seriove {

#ifdef SERIOVE_X87
namespace {

// 64-bit significand, round to nearest, all six exceptions masked, and the
// reserved bit 6 as the processor sets it on reset. Whatever still computes
// in long double on x86 then rounds as it always has.
constexpr fpu_control_t ProgramControlWord =
    (_FPU_DEFAULT & ~(_FPU_EXTENDED | _FPU_RC_ZERO)) | _FPU_EXTENDED | _FPU_RC_NEAREST |
    _FPU_MASK_IM | _FPU_MASK_DM | _FPU_MASK_ZM | _FPU_MASK_OM | _FPU_MASK_UM | _FPU_MASK_PM;

// The part of the control word that means something; the rest is reserved.
constexpr fpu_control_t ControlMask = _FPU_EXTENDED | _FPU_RC_ZERO | 0x3f;

}  // namespace
#endif

void InitNumericSettings() {
  // FE_DFL_ENV discards pending flags and resets the control registers: on
  // x86 the x87 status and tag words and MXCSR, on ARM the FPSCR, which also
  // clears any flush-to-zero or denormals-are-zero a library had set.
  std::fesetenv(FE_DFL_ENV);
#ifdef SERIOVE_X87
  fpu_control_t word = ProgramControlWord;
  _FPU_SETCW(word);
#endif
  std::fesetround(FE_TONEAREST);
  std::feclearexcept(FE_ALL_EXCEPT);
}

void ResetNumericSettings() { InitNumericSettings(); }

bool NumericSettingsInForce() {
#ifdef SERIOVE_X87
  fpu_control_t word = 0;
  _FPU_GETCW(word);
  if ((word & ControlMask) != (ProgramControlWord & ControlMask)) return false;
#endif
  // fegetexcept (glibc) names the exceptions that trap: none may.
  return std::fegetround() == FE_TONEAREST && fegetexcept() == 0;
}

}  // namespace seriove
