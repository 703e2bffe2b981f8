// SPDX-License-Identifier: GPL-3.0-or-later
#include "numericsettings.h"

#include <fenv.h>
#include <fpu_control.h>

#include <limits>

namespace seriove {

static_assert(std::numeric_limits<long double>::digits == 64,
              "long double must be the x87 80-bit extended format");

namespace {

// 64-bit significand, round to nearest, all six exceptions masked, and the
// reserved bit 6 as the processor sets it on reset.
constexpr fpu_control_t ProgramControlWord =
    (_FPU_DEFAULT & ~(_FPU_EXTENDED | _FPU_RC_ZERO)) | _FPU_EXTENDED | _FPU_RC_NEAREST |
    _FPU_MASK_IM | _FPU_MASK_DM | _FPU_MASK_ZM | _FPU_MASK_OM | _FPU_MASK_UM | _FPU_MASK_PM;

// The part of the control word that means something; the rest is reserved.
constexpr fpu_control_t ControlMask = _FPU_EXTENDED | _FPU_RC_ZERO | 0x3f;

}  // namespace

void InitNumericSettings() {
  // FE_DFL_ENV discards the x87 status and tag words and resets MXCSR, which
  // also clears any flush-to-zero or denormals-are-zero a library had set.
  fesetenv(FE_DFL_ENV);
  fpu_control_t word = ProgramControlWord;
  _FPU_SETCW(word);
  fesetround(FE_TONEAREST);
  feclearexcept(FE_ALL_EXCEPT);
}

void ResetNumericSettings() { InitNumericSettings(); }

bool NumericSettingsInForce() {
  fpu_control_t word = 0;
  _FPU_GETCW(word);
  return (word & ControlMask) == (ProgramControlWord & ControlMask) &&
         fegetround() == FE_TONEAREST && fegetexcept() == 0;
}

}  // namespace seriove
