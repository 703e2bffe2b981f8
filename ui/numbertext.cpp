// Being written; replaced by the real conversions.
#include <stdexcept>
#include "numbertext.h"
namespace seriove {
long double ParseNumberText(std::string_view, char) { throw std::logic_error("unfinished"); }
float NarrowToSingle(long double) { throw std::logic_error("unfinished"); }
std::string FormatNumberText(float, char) { throw std::logic_error("unfinished"); }
}
