/*
 * Gives an empty string for whatever tree it is passed.
 */
#include "platform/Pretty.h"

namespace zd::platform {

String printTree(Tree*) { return String(); }

}  // namespace zd::platform
