/*
 * Turns script numbers into automation kinds and puts call arguments into the interface's
 * last-first order.
 */
#include "browser/variant.h"

#include <algorithm>
#include <cmath>

namespace browser {

Variant ScriptNumber(double value) {
  const bool fits = value >= -2147483648.0 && value <= 2147483647.0;  // false for NaN
  // Minus zero passes the range and trunc tests but stays VT_R8 to keep its sign; 7.0 becomes I4
  // 7, and 7.5 stays R8.
  if (fits && std::trunc(value) == value && !(value == 0.0 && std::signbit(value))) {
    return Variant::I4(static_cast<std::int32_t>(value));
  }
  return Variant::R8(value);
}

DispParams DispParams::FromCallOrder(std::vector<Variant> inOrder) {
  std::reverse(inOrder.begin(), inOrder.end());
  return DispParams{std::move(inOrder)};
}

}  // namespace browser
