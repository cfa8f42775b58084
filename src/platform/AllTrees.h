// Trees: every syntax-tree node type of the front end stand-in, in one
// include. See Tree.h for the common base and the position rules.
#pragma once

#include "platform/DeclarationTrees.h"
#include "platform/ExpressionTrees.h"
#include "platform/ModuleTrees.h"
#include "platform/PatternTrees.h"
#include "platform/StatementTrees.h"
#include "platform/Tree.h"
#include "platform/TypeTrees.h"
