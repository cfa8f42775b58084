// The translator's type syntax (array, annotated, parameterized, primitive,
// intersection and wildcard types, and the dimensions that follow a type in
// the input) and the modifier section of declarations with every annotation.
//
// Modifier keywords are recognised in the token stream, not in the tree: a
// keyword token is taken only while the declaration's modifier set holds the
// matching modifier, so the order of the input (as the modifier-ordering
// pass left it) is kept.
#include <string>
#include <string_view>

#include "base/Errors.h"
#include "java/Trees.h"
#include "translate/JavaInputAstVisitor.h"

namespace zd {

using namespace frontend;
using doc::Break;
using doc::BreakTag;
using doc::FillMode;

namespace {

// An array value: an array creation or an array initializer.
bool isArrayValue(Tree* tree) { return tree->is<NewArrayTree>(); }

}  // namespace

// ---------------------------------------------------------------------------
// Type syntax
// ---------------------------------------------------------------------------

void JavaInputAstVisitor::visitArrayType(ArrayTypeTree* node) {
  // The work is shared with visitAnnotatedType, which calls the helper for an annotated array
  // after its own sync.
  sync(node);
  visitAnnotatedArrayType(node);
}

void JavaInputAstVisitor::visitAnnotatedArrayType(Tree* node) {
  // Separates the element type from its dimensions: the element type is scanned first, and the
  // brackets are then read from the token stream with the annotation lists supplied from dims.
  DimensionHelpers::TypeWithDims extracted = DimensionHelpers::extractDims(node, DimensionHelpers::SortedDims::YES);
  builder.open(plusFour);
  scan(extracted.node);
  Queue<List<AnnotationTree>> dims(extracted.dims);
  maybeAddDims(dims);
  // maybeAddDims takes a list from the queue when it meets "@". A list still queued after the
  // brackets end would be an annotation left unwritten, so that counts as an error.
  verify(dims.empty());
  builder.close();
}

void JavaInputAstVisitor::visitAnnotatedType(AnnotatedTypeTree* node) {
  sync(node);
  ExpressionTree* base = node->getUnderlyingType();
  // In "java.util.@A List" the annotation belongs to the last name, so the qualifier and the dot
  // have to be written before it.
  if (auto* selected = base->dyn<MemberSelectTree>()) {
    // A qualified type whose annotations stand before its last name.
    scan(selected->getExpression());
    token(u".");
    visitAnnotations(node->getAnnotations(), BreakOrNot::NO, BreakOrNot::NO);
    builder.breakToFill(u" ");
    visit(selected->getIdentifier());
  } else if (base->is<ArrayTypeTree>()) {
    // Annotations on an array type belong to a dimension, as in "int @A []", and stand after the
    // element type rather than in front of it.
    visitAnnotatedArrayType(node);
  } else {
    // For a simple type the annotations come first, as in "@A String", and a fill break separates
    // them from the name.
    visitAnnotations(node->getAnnotations(), BreakOrNot::NO, BreakOrNot::NO);
    builder.breakToFill(u" ");
    scan(base);
  }
}

void JavaInputAstVisitor::visitParameterizedType(ParameterizedTypeTree* node) {
  sync(node);
  // Both angle brackets are written without a break between them, so the diamond is not split.
  if (node->getTypeArguments().empty()) {
    // The diamond.
    scan(node->getType());
    token(u"<");
    token(u">");
    return;
  }
  builder.open(plusFour);
  scan(node->getType());
  token(u"<");
  builder.breakOp();
  // The arguments form a level of their own, so the break after "<" and the breaks between
  // arguments are decided separately: the whole list may move down and still share one line.
  builder.open(ZERO);
  bool first = true;
  for (Tree* typeArgument : node->getTypeArguments()) {
    if (!first) {
      token(u",");
      builder.breakOp(u" ");
    }
    scan(typeArgument);
    first = false;
  }
  builder.close();
  builder.close();
  token(u">");
}

void JavaInputAstVisitor::visitPrimitiveType(PrimitiveTypeTree* node) {
  sync(node);
  // The switch has no default; kinds that are not primitive types or void fall out of it and reach
  // the throw below with their name as the message.
  switch (node->getPrimitiveTypeKind()) {
    case TypeKind::BOOLEAN:
      token(u"boolean");
      return;
    case TypeKind::BYTE:
      token(u"byte");
      return;
    case TypeKind::SHORT:
      token(u"short");
      return;
    case TypeKind::INT:
      token(u"int");
      return;
    case TypeKind::LONG:
      token(u"long");
      return;
    case TypeKind::CHAR:
      token(u"char");
      return;
    case TypeKind::FLOAT:
      token(u"float");
      return;
    case TypeKind::DOUBLE:
      token(u"double");
      return;
    case TypeKind::VOID:
      token(u"void");
      return;
  }
  throw IllegalArgumentError(std::string(typeKindName(node->getPrimitiveTypeKind())));
}

void JavaInputAstVisitor::visitIntersectionType(IntersectionTypeTree* node) {
  sync(node);
  builder.open(plusFour);
  bool first = true;
  for (Tree* bound : node->getBounds()) {
    if (!first) {
      // The break comes before "&", so a wrapped bound starts its line with the operator, indented
      // by four.
      builder.breakToFill(u" ");
      token(u"&");
      builder.space();
    }
    scan(bound);
    first = false;
  }
  builder.close();
}

void JavaInputAstVisitor::visitWildcard(WildcardTree* node) {
  sync(node);
  builder.open(ZERO);
  token(u"?");
  if (node->getBound() != nullptr) {
    builder.open(plusFour);
    builder.space();
    // An unbounded "?" has no bound and does not get here, so a wildcard that is not an extends
    // one is a super one.
    token(node->getKind() == Kind::EXTENDS_WILDCARD ? u"extends" : u"super");
    builder.breakOp(u" ");
    scan(node->getBound());
    builder.close();
  }
  builder.close();
}

// For types, whose brackets are empty. With no expressions queued, a "[" that is not followed
// directly by "]" makes the other overload throw.
void JavaInputAstVisitor::maybeAddDims(Queue<List<AnnotationTree>>& annotations) {
  Queue<ExpressionTree*> dimExpressions;
  maybeAddDims(dimExpressions, annotations);
}

// Follows the input's tokens and uses the queues only to supply trees, so it stops at the first
// token that cannot belong to a dimension. Both queues are taken by reference: what is used is
// removed, and the caller can see what is left. For "@A [] []" it writes the annotation, a fill
// break with a space, "[]", a fill break without text and "[]".
void JavaInputAstVisitor::maybeAddDims(Queue<ExpressionTree*>& dimExpressions,
                                       Queue<List<AnnotationTree>>& annotations) {
  bool lastWasAnnotation = false;
  while (std::optional<StringView> next = builder.peekToken()) {
    if (*next == u"@") {
      // With no annotations left for dimensions, this "@" belongs to whatever follows the type, so
      // it is left in the stream.
      if (annotations.empty()) return;
      List<AnnotationTree> dimAnnotations = annotations.front();
      annotations.pop_front();
      // An empty list writes nothing and leaves "@" as the next token; the next pass tries the
      // next list. Each such pass shortens the queue, so the loop ends.
      if (dimAnnotations.empty()) continue;
      builder.breakToFill(u" ");
      visitAnnotations(dimAnnotations, BreakOrNot::NO, BreakOrNot::NO);
      lastWasAnnotation = true;
    } else if (*next == u"[") {
      if (lastWasAnnotation) {
        builder.breakToFill(u" ");
      } else {
        builder.breakToFill();
      }
      token(u"[");
      // In "new int[3][]" the first bracket is followed by "3" and takes an expression from the
      // queue; the second closes at once and takes none.
      if (builder.peekToken() != u"]") {
        if (dimExpressions.empty()) throw IllegalStateError("no dimension expression for \"[\"");
        scan(dimExpressions.front());
        dimExpressions.pop_front();
      }
      token(u"]");
      lastWasAnnotation = false;
    } else if (*next == u".") {
      // A varargs ellipsis is held as three "." tokens.
      if (builder.peekToken(1) != u"." || builder.peekToken(2) != u".") return;
      if (lastWasAnnotation) {
        builder.breakToFill(u" ");
      } else {
        builder.breakToFill();
      }
      // The stream holds the dots as separate tokens, so they go through op rather than being
      // demanded as a single token.
      builder.op(u"...");
      lastWasAnnotation = false;
    } else {
      return;
    }
  }
}

// ---------------------------------------------------------------------------
// Modifiers
// ---------------------------------------------------------------------------

JavaInputAstVisitor::OpList JavaInputAstVisitor::visitModifiers(ModifiersTree* modifiersTree,
                                                                Direction annotationsDirection,
                                                                const BreakTag* declarationAnnotationBreak) {
  // Without a tree both the annotations and the modifier set are empty, so the call writes nothing
  // and returns an empty list.
  if (modifiersTree == nullptr) {
    return visitModifiers(List<AnnotationTree>(), ModifierSet(), annotationsDirection, declarationAnnotationBreak,
                          false);
  }
  return visitModifiers(modifiersTree->getAnnotations(), modifiersTree->getFlags(), annotationsDirection,
                        declarationAnnotationBreak, modifiersTree->hasFlag(Flags::RECORD));
}

// Writes the modifier section and returns the break that should follow it, which the caller
// places. It has two parts: leading annotations up to the first keyword, separated according to
// the direction, then keywords and later annotations separated by fill breaks. With VERTICAL, "@A
// @B public static @C int x" gives "@A" and "@B" on their own lines, then "public static @C", and
// returns a fill break.
JavaInputAstVisitor::OpList JavaInputAstVisitor::visitModifiers(List<AnnotationTree> annotationTrees,
                                                                ModifierSet modifierSet, Direction annotationsDirection,
                                                                const BreakTag* declarationAnnotationBreak,
                                                                bool isRecord) {
  // Returning an empty list matters: a break returned here would put a space in front of a
  // declaration that has no modifiers.
  if (annotationTrees.empty() && !nextIsModifier(modifierSet)) return EMPTY_LIST;
  Queue<AnnotationTree*> annotations(annotationTrees);
  auto directionBreaks = [&] {
    return annotationsDirection == Direction::VERTICAL ? forceBreakList(declarationAnnotationBreak)
                                                       : breakList(declarationAnnotationBreak);
  };
  builder.open(ZERO);
  bool first = true;
  bool lastWasAnnotation = false;
  while (!annotations.empty()) {
    // The tree does not tell where annotations and keywords alternate, so the token stream decides
    // when the first part ends.
    if (nextIsModifier(modifierSet)) break;
    if (!first) builder.addAll(directionBreaks());
    scan(annotations.front());
    annotations.pop_front();
    lastWasAnnotation = true;
    first = false;
  }
  builder.close();
  OpList trailingBreak;
  if (isRecord) {
    // This replaces the forced break even when the direction is VERTICAL, so the last annotation
    // may stay on the line of what follows it.
    trailingBreak.push_back(Break::builder()
                                .fillMode(FillMode::UNIFIED)
                                .flat(u" ")
                                .plusIndent(ZERO)
                                .optTag(declarationAnnotationBreak)
                                .hasColumnLimit(true)
                                .build(builder.arena()));
  } else {
    trailingBreak = directionBreaks();
  }
  // Only annotations were present, so the break after them is the one before the declaration
  // itself. It is returned, not written.
  if (annotations.empty() && !nextIsModifier(modifierSet)) return trailingBreak;
  // When the declaration opens with a keyword, the first part wrote nothing and needs no break
  // after it.
  if (lastWasAnnotation) builder.addAll(trailingBreak);

  builder.open(ZERO);
  first = true;
  // Runs until both sources are used up, so an annotation between or after keywords keeps its
  // place in the input.
  while (nextIsModifier(modifierSet) || !annotations.empty()) {
    if (!first) builder.addAll(breakFillList(nullptr));
    if (nextIsModifier(modifierSet)) {
      String next(*builder.peekToken());
      token(next);
      if (next == u"non") {
        // non-sealed is held as three tokens.
        token(String(*builder.peekToken()));
        // All three tokens are written in a single pass of the loop, since a fill break between
        // them would split the word.
        token(String(*builder.peekToken()));
      }
    } else {
      scan(annotations.front());
      annotations.pop_front();
    }
    first = false;
  }
  builder.close();
  // Once a keyword has been written, the declaration follows on its line if it fits, whatever the
  // annotation direction.
  return breakFillList(nullptr);
}

// For callers with nothing to do between the modifiers and their trailing break: the returned ops
// are added at once.
void JavaInputAstVisitor::visitAndBreakModifiers(ModifiersTree* modifiers, Direction annotationDirection,
                                                 const BreakTag* declarationAnnotationBreak) {
  builder.addAll(visitModifiers(modifiers, annotationDirection, declarationAnnotationBreak));
}

void JavaInputAstVisitor::visitModifiers(ModifiersTree*) {
  // Modifiers cannot be laid out from the tree alone: the direction and the break tag come from
  // the declaration.
  throw IllegalStateError("expected manual descent into modifiers");
}

bool JavaInputAstVisitor::nextIsModifier(ModifierSet modifierSet) const {
  // An empty set means the declaration has no modifiers, so no token can match.
  if (modifierSet.empty()) return false;
  std::optional<StringView> next = builder.peekToken();
  // Every text tested below starts with a lower-case letter or is "-": most
  // tokens are rejected at their first character.
  if (!next || next->empty() || ((next->front() < u'a' || next->front() > u'z') && next->front() != u'-')) {
    return false;
  }
  using namespace std::string_view_literals;
  // Words such as "non", "sealed" and "value" are also legal names in Java. Asking the
  // declaration's set keeps a type or variable so named from being taken for a modifier.
  if (*next == u"non"sv || *next == u"-"sv) return modifierSet.contains(Modifier::NON_SEALED);
  // VALUE_MODIFIER may be empty; "value" is then an ordinary name.
  if (*next == u"value"sv) return VALUE_MODIFIER && modifierSet.contains(*VALUE_MODIFIER);
  static constexpr std::pair<std::u16string_view, Modifier> kKeywords[] = {
      {u"public", Modifier::PUBLIC},
      {u"protected", Modifier::PROTECTED},
      {u"private", Modifier::PRIVATE},
      {u"abstract", Modifier::ABSTRACT},
      {u"static", Modifier::STATIC},
      {u"final", Modifier::FINAL},
      {u"transient", Modifier::TRANSIENT},
      {u"volatile", Modifier::VOLATILE},
      {u"synchronized", Modifier::SYNCHRONIZED},
      {u"native", Modifier::NATIVE},
      {u"strictfp", Modifier::STRICTFP},
      {u"default", Modifier::DEFAULT},
      {u"sealed", Modifier::SEALED},
  };
  for (const auto& [keyword, modifier] : kKeywords) {
    // A keyword found in the table settles the answer even when the set lacks it, because each
    // text stands there once.
    if (*next == keyword) return modifierSet.contains(modifier);
  }
  return false;
}

JavaInputAstVisitor::OpList JavaInputAstVisitor::breakFillList(const BreakTag* breakTag) {
  zd::Arena& arena = builder.arena();
  // The break is wrapped in a level of its own, and being INDEPENDENT it is decided for itself,
  // without forcing the other gaps to break.
  return {OpenOp::make(arena, ZERO), Break::make(arena, FillMode::INDEPENDENT, u" ", ZERO, breakTag), &CloseOp::CLOSE};
}

JavaInputAstVisitor::OpList JavaInputAstVisitor::breakList(const BreakTag* breakTag) {
  // Added without a level of its own, so as a UNIFIED break it breaks together with the others of
  // the level it is placed in.
  return {Break::make(builder.arena(), FillMode::UNIFIED, u" ", ZERO, breakTag)};
}

JavaInputAstVisitor::OpList JavaInputAstVisitor::forceBreakList(const BreakTag* breakTag) {
  // The flat text is empty because a forced break always becomes a new line.
  return {Break::make(builder.arena(), FillMode::FORCED, u"", ZERO, breakTag)};
}

// ---------------------------------------------------------------------------
// Annotations
// ---------------------------------------------------------------------------

void JavaInputAstVisitor::visitAnnotation(AnnotationTree* node) {
  sync(node);
  // One unnamed value, as in "@A(1)", has its own layout. The call returns false before writing
  // anything, so the general form below can still start from "@".
  if (visitSingleMemberAnnotation(node)) return;
  builder.open(ZERO);
  token(u"@");
  scan(node->getAnnotationType());
  List<ExpressionTree> arguments = node->getArguments();
  if (!arguments.empty()) {
    builder.open(plusFour);
    token(u"(");
    builder.breakOp();
    // Element-value arrays put every argument on a line of its own.
    bool onePerLine = false;
    // The arguments are checked before any is written, because the choice affects the gap after
    // the first comma. In "@A(x = {1}, y = 2)" the array in x forces y onto a new line; "@A(x = 1,
    // y = 2)" stays on one line if it fits.
    for (ExpressionTree* argument : arguments) {
      if (auto* assignment = argument->dyn<AssignmentTree>()) {
        if (assignment->getExpression()->is<NewArrayTree>()) onePerLine = true;
      }
    }
    bool first = true;
    for (ExpressionTree* argument : arguments) {
      if (!first) {
        token(u",");
        if (onePerLine) {
          builder.forcedBreak();
        } else {
          builder.breakOp(u" ");
        }
      }
      if (auto* assignment = argument->dyn<AssignmentTree>()) {
        visitAnnotationArgument(assignment);
      } else {
        scan(argument);
      }
      first = false;
    }
    token(u")");
    builder.close();
    builder.close();
    return;
  }
  // "@A()" and "@A" both have no arguments in the tree; only the token stream tells whether there
  // are parentheses to write.
  if (builder.peekToken() == u"(") {
    token(u"(");
    token(u")");
  }
  builder.close();
}

bool JavaInputAstVisitor::visitSingleMemberAnnotation(AnnotationTree* node) {
  if (node->getArguments().size() != 1) return false;
  ExpressionTree* value = node->getArguments().front();
  // "@A(x = 1)" also has a single argument, but a named one, and is left to visitAnnotation.
  if (value->is<AssignmentTree>()) return false;
  bool isArrayInitializer = isArrayValue(value);
  // An array value such as "@A({1, 2})" brings its own braces and indentation, so this level adds
  // no indent and no break is written after "(". Other values may move to the next line, indented
  // by four.
  builder.open(OpenOp::builder()
                   .plusIndent(isArrayInitializer ? static_cast<const Indent*>(ZERO) : plusFour)
                   .breakBehaviour(BreakBehaviour::preferBreakingLastInnerLevel(true))
                   .breakabilityIfLastLevel(LastLevelBreakability::CHECK_INNER));
  token(u"@");
  scan(node->getAnnotationType());
  token(u"(");
  if (!isArrayInitializer) builder.breakOp();
  scan(value);
  builder.close();
  token(u")");
  return true;
}

void JavaInputAstVisitor::visitAnnotationArgument(AssignmentTree* node) {
  bool isArrayInitializer = isArrayValue(node->getExpression());
  sync(node);
  builder.open(
      OpenOp::builder()
          .plusIndent(isArrayInitializer ? static_cast<const Indent*>(ZERO) : plusFour)
          .breakBehaviour(BreakBehaviour::preferBreakingLastInnerLevel(true))
          .breakabilityIfLastLevel(LastLevelBreakability::ACCEPT_INLINE_CHAIN_IF_SIMPLE_OTHERWISE_CHECK_INNER));
  scan(node->getVariable());
  builder.space();
  token(u"=");
  // The "{" of an array stays on the line of "="; any other value may break after "=".
  if (isArrayInitializer) {
    builder.space();
  } else {
    builder.breakOp(u" ");
  }
  scan(node->getExpression());
  builder.close();
}

void JavaInputAstVisitor::visitAnnotations(List<AnnotationTree> annotations, BreakOrNot breakBefore,
                                           BreakOrNot breakAfter) {
  // With no annotations even the requested breaks before and after are left out, so callers can
  // pass an empty list without getting a stray space.
  if (annotations.empty()) return;
  if (breakBefore == BreakOrNot::YES) builder.breakToFill(u" ");
  bool first = true;
  for (AnnotationTree* annotation : annotations) {
    if (!first) builder.breakToFill(u" ");
    scan(annotation);
    first = false;
  }
  if (breakAfter == BreakOrNot::YES) builder.breakToFill(u" ");
}

}  // namespace zd
