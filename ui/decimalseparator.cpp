// Being written; replaced by the real conversions.
#include <stdexcept>
#include "decimalseparator.h"
namespace seriove { char ReadDecimalSeparator() { return '.'; } }
