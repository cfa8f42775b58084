// Width arithmetic of the layout search. Widths are float32, summed left to
// right, and +infinity stands for a forced break; columns are int32. The one
// conversion from a width sum to a column truncates toward zero and
// saturates, so +infinity and anything past the int32 range become
// 2147483647 (a bare cast of infinity would be undefined).
#pragma once

#include <climits>
#include <cmath>

namespace zd::doc {

inline constexpr float kInfiniteWidth = INFINITY;

inline int toColumn(float sum) {
  if (!(sum < 2147483648.0f)) return INT_MAX;  // also NaN
  if (sum <= -2147483648.0f) return INT_MIN;
  return static_cast<int>(sum);
}

// There is room when float32(maxWidth) >= float32(column) + width.
inline bool hasRoom(int maxWidth, int column, float width) {
  return static_cast<float>(maxWidth) >= static_cast<float>(column) + width;
}

}  // namespace zd::doc
