// FillMode: when a break of a broken level is taken. A UNIFIED break is
// taken whenever its level breaks; an INDEPENDENT break only when the text up
// to the next break does not fit; a FORCED break always, and it makes every
// level that holds it too wide for one line.
#pragma once

#include <cstdint>

#include "base/Text.h"

namespace zd::doc {

enum class FillMode : uint8_t { UNIFIED, INDEPENDENT, FORCED };

inline StringView name(FillMode mode) {
  switch (mode) {
    case FillMode::UNIFIED:
      return u"UNIFIED";
    case FillMode::INDEPENDENT:
      return u"INDEPENDENT";
    case FillMode::FORCED:
      return u"FORCED";
  }
  return u"";
}

}  // namespace zd::doc
