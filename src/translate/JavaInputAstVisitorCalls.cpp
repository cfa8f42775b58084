// Dot chains and method calls: every dotted expression (method invocations,
// member selects, array accesses) is flattened into the list of its chain
// items and laid out as one level with breaks before the dots. Leading items
// that belong together (a type name with its first static member, `this` or
// `super`, everything up to the only call, the start of a stream, a logger)
// form prefix levels that stay on one line, so that the layout search keeps
// the chain on one line, breaks only the last call, or puts every call on a
// line of its own.
#include <algorithm>
#include <charconv>
#include <optional>
#include <string_view>
#include <vector>

#include "base/Chars.h"
#include "base/Text.h"
#include "java/Trees.h"
#include "java/TypeNameClassifier.h"
#include "layout/doc/Break.h"
#include "translate/JavaInputAstVisitor.h"

namespace zd {

using namespace frontend;

namespace {

// The expression left of the dot of a call, or nullptr for an unqualified call.
ExpressionTree* getReceiver(MethodInvocationTree* invocation) {
  if (auto* select = invocation->getMethodSelect()->dyn<MemberSelectTree>()) return select->getExpression();
  return nullptr;
}

// The trimmed source of a string literal ends in the closing delimiter of a text block.
bool isTextBlock(const Input& input, ExpressionTree* expression, int endPosition) {
  if (expression->getKind() != Kind::STRING_LITERAL) return false;
  int start = Trees::getStartPosition(expression);
  if (start < 0 || endPosition < start) return false;
  return chars::javaTrim(StringView(input.getText()).substr(start, endPosition - start)).ends_with(u"\"\"\"");
}

// The debug name of the level of prefix i, "prefix 0", "prefix 1", ...,
// written into the caller's buffer; the open op copies it.
StringView prefixName(char16_t (&buffer)[32], int i) {
  constexpr StringView kPrefix = u"prefix ";
  std::copy(kPrefix.begin(), kPrefix.end(), buffer);
  char digits[16];
  char* end = std::to_chars(digits, digits + sizeof digits, i).ptr;
  std::copy(digits, end, buffer + kPrefix.size());
  return StringView(buffer, kPrefix.size() + (end - digits));
}

bool isStreamStart(ExpressionTree* item) {
  auto* invocation = item->dyn<MethodInvocationTree>();
  if (invocation == nullptr) return false;
  Name name = Trees::getMethodName(invocation);
  // Views of the literals, whose lengths are known when compiled: a
  // comparison with a bare literal measures it first, unit by unit.
  using namespace std::string_view_literals;
  return name == u"stream"sv || name == u"parallelStream"sv || name == u"toBuilder"sv;
}

// Whether an item of a dot chain is a call, under any array accesses. Only
// a call reads the indents of its arguments; the other items (most of a
// chain, names) get none made: they had been half of a task's indents.
bool isCall(ExpressionTree* item) {
  while (auto* access = item->dyn<ArrayAccessTree>()) item = access->getExpression();
  return item->dyn<MethodInvocationTree>() != nullptr;
}

// Whether an item of a dot chain is a call with type arguments: only a
// break after them sets the tag its arguments' level indents by. Without
// one the tag is never taken and the indent is the zero one.
bool hasTypeArguments(ExpressionTree* item) {
  while (auto* access = item->dyn<ArrayAccessTree>()) item = access->getExpression();
  auto* invocation = item->dyn<MethodInvocationTree>();
  return invocation && !invocation->getTypeArguments().empty();
}

// The indent of the arguments' level of an item of a dot chain: on the tag
// of its type arguments when it has some, else the zero one.
const Indent* typeArgumentsIndent(Arena& arena, const doc::BreakTag* tyargTag, const Indent* plusFour) {
  if (!tyargTag) return Indent::ZERO;
  return Indent::If::make(arena, tyargTag, plusFour, Indent::ZERO);
}

}  // namespace

void JavaInputAstVisitor::visitMethodInvocation(MethodInvocationTree* node) {
  sync(node);
  if (handleLogStatement(node)) return;
  visitDot(node);
}

void JavaInputAstVisitor::visitMemberSelect(MemberSelectTree* node) {
  sync(node);
  visitDot(node);
}

void JavaInputAstVisitor::visitArrayAccess(ArrayAccessTree* node) {
  sync(node);
  visitDot(node);
}

void JavaInputAstVisitor::visitDot(ExpressionTree* node0) {
  ExpressionTree* node = node0;

  // Collect the chain items, outermost last; stop at the primary expression
  // that starts the chain, if there is one. The walk meets them outermost
  // first, so they are gathered in that order and turned round.
  ExpressionList items;
  for (;;) {
    items.push_back(node);
    if (node->getKind() == Kind::ARRAY_ACCESS) node = getArrayBase(node);
    if (auto* select = node->dyn<MemberSelectTree>()) {
      node = select->getExpression();
      continue;
    }
    if (auto* invocation = node->dyn<MethodInvocationTree>()) {
      ExpressionTree* receiver = getReceiver(invocation);
      if (receiver == nullptr) {
        node = nullptr;
        break;
      }
      node = receiver;
      continue;
    }
    if (node->getKind() == Kind::IDENTIFIER) {
      node = nullptr;
      break;
    }
    node = items.back();
    items.pop_back();
    break;
  }
  std::reverse(items.begin(), items.end());

  bool needDot = false;
  if (node != nullptr) {
    ExpressionTree* base = getArrayBase(node);
    auto* creation = node->dyn<NewClassTree>();
    if (creation != nullptr && creation->getClassBody() != nullptr) {
      // An anonymous class: its body closes the line, the dot follows at once.
      builder.open(ZERO);
      scan(base);
      token(u".");
    } else {
      bool textBlock = isTextBlock(builder.input(), node, getEndPosition(node));
      builder.open(OpenOp::builder()
                       .plusIndent(plusFour)
                       .breakBehaviour(textBlock ? BreakBehaviour::breakOnlyIfInnerLevelsThenFitOnOneLine(false)
                                                 : BreakBehaviour::preferBreakingLastInnerLevel(true))
                       .breakabilityIfLastLevel(
                           textBlock ? LastLevelBreakability::ACCEPT_INLINE_CHAIN
                                     : LastLevelBreakability::ACCEPT_INLINE_CHAIN_IF_SIMPLE_OTHERWISE_CHECK_INNER)
                       .complexity(Complexity::COMPLEX)
                       .debugName(u"visitDot")
                       .columnLimitBeforeLastBreak(80));
      scan(base);
      if (!textBlock) builder.breakOp();
      needDot = true;
    }
    ExpressionList indices = getArrayIndices(node);
    formatArrayIndices(indices);
    if (items.empty()) {
      builder.close();
      return;
    }
  }

  // Indexes of the items that end a prefix, in the order they were found.
  SmallVector<int, 4> prefixes;
  auto addPrefix = [&prefixes](int index) {
    for (int p : prefixes) {
      if (p == index) return;
    }
    prefixes.push_back(index);
  };

  // A leading type name with its first static member.
  if (std::optional<int> typePrefix = TypeNameClassifier::typePrefixLength(simpleNames(items))) {
    addPrefix(*typePrefix);
  }

  // With only one call, the items up to it stay together.
  int invocationCount = 0;
  int firstInvocationIndex = -1;
  for (size_t i = 0; i < items.size(); i++) {
    if (items[i]->getKind() == Kind::METHOD_INVOCATION) {
      if (i > 0 || node != nullptr) invocationCount++;
      if (firstInvocationIndex < 0) firstInvocationIndex = static_cast<int>(i);
    }
  }
  if (invocationCount == 1 && firstInvocationIndex > 0) addPrefix(firstInvocationIndex);

  // this.x and super.x stay together.
  if (prefixes.empty()) {
    if (auto* identifier = items[0]->dyn<IdentifierTree>()) {
      if (identifier->getName() == u"this" || identifier->getName() == u"super") addPrefix(1);
    }
  }

  // The start of a stream.
  SmallVector<int, 4> streamPrefixes = handleStream(items);
  for (int p : streamPrefixes) addPrefix(p);

  if (!prefixes.empty()) {
    visitDotWithPrefix(items, needDot, prefixes,
                       streamPrefixes.empty() ? doc::FillMode::INDEPENDENT : doc::FillMode::UNIFIED);
  } else {
    visitRegularDot(items, needDot);
  }

  if (node != nullptr) builder.close();
}

void JavaInputAstVisitor::visitDotWithPrefix(std::span<ExpressionTree* const> items, bool needDot,
                                             std::span<const int> prefixes, doc::FillMode prefixFillMode) {
  // Are there method invocations or field accesses after the prefix?
  bool trailingDereferences = !prefixes.empty() && prefixes.back() < static_cast<int>(items.size()) - 1;

  bool anyInvocation = false;
  for (ExpressionTree* item : items) {
    if (item->getKind() == Kind::METHOD_INVOCATION) anyInvocation = true;
  }
  builder.open(OpenOp::builder()
                   .plusIndent(plusFour)
                   .breakBehaviour(BreakBehaviour::preferBreakingLastInnerLevel(false))
                   .breakabilityIfLastLevel(
                       anyInvocation ? LastLevelBreakability::ACCEPT_INLINE_CHAIN_IF_SIMPLE_OTHERWISE_CHECK_INNER
                                     : LastLevelBreakability::CHECK_INNER)
                   .partialInlineability(PartialInlineability::IF_FIRST_LEVEL_FITS)
                   .complexity(trailingDereferences ? Complexity::COMPLEX : Complexity::SIMPLE)
                   .debugName(u"visitDotWithPrefix")
                   .columnLimitBeforeLastBreak(80));
  char16_t name[32];
  for (size_t i = 0; i < prefixes.size(); i++) builder.open(prefixName(name, static_cast<int>(i)), ZERO);

  // The prefix ends in ascending order, each once, consumed from the front.
  SmallVector<int, 4> sorted(prefixes.begin(), prefixes.end());
  std::sort(sorted.begin(), sorted.end());
  Queue<int> unconsumedPrefixes(std::span<const int>(sorted.begin(), std::unique(sorted.begin(), sorted.end())));
  const doc::BreakTag* nameTag = doc::BreakTag::make(builder.arena());
  const Indent* argsIndent = nullptr;
  for (size_t i = 0; i < items.size(); i++) {
    ExpressionTree* e = items[i];
    int index = static_cast<int>(i);
    if (needDot) {
      doc::FillMode fillMode =
          !unconsumedPrefixes.empty() && index <= unconsumedPrefixes.front() ? prefixFillMode : doc::FillMode::UNIFIED;
      builder.breakOp(doc::Break::builder()
                          .fillMode(fillMode)
                          .flat(u"")
                          .plusIndent(ZERO)
                          .optTag(nameTag)
                          .hasColumnLimit(shouldHaveColumnLimit(e))
                          .build(builder.arena()));
      token(u".");
    }
    const bool call = isCall(e);
    const doc::BreakTag* tyargTag = hasTypeArguments(e) ? doc::BreakTag::make(builder.arena()) : nullptr;
    dotExpressionUpToArgs(e, tyargTag);
    if (!unconsumedPrefixes.empty() && unconsumedPrefixes.front() == index) {
      builder.close();
      unconsumedPrefixes.pop_front();
    }

    const Indent* tyargIndent = typeArgumentsIndent(builder.arena(), tyargTag, plusFour);
    // The indent of the arguments is the same for every call of the chain:
    // one is made, and the calls' argument levels share their open op.
    if (call && !argsIndent) {
      argsIndent = Indent::If::make(builder.arena(), nameTag, plusFour, trailingDereferences ? plusFour : ZERO);
    }
    dotExpressionArgsAndParen(e, tyargIndent, call ? argsIndent : ZERO);

    needDot = true;
  }

  builder.close();
}

void JavaInputAstVisitor::visitRegularDot(std::span<ExpressionTree* const> items, bool needDot) {
  bool trailingDereferences = items.size() > 1;
  bool needDot0 = needDot;
  if (!needDot0) {
    builder.open(
        OpenOp::builder()
            .plusIndent(plusFour)
            .breakBehaviour(BreakBehaviour::preferBreakingLastInnerLevel(false))
            .breakabilityIfLastLevel(LastLevelBreakability::ACCEPT_INLINE_CHAIN_IF_SIMPLE_OTHERWISE_CHECK_INNER)
            .complexity(trailingDereferences ? Complexity::COMPLEX : Complexity::SIMPLE)
            .debugName(u"visitRegularDot")
            .columnLimitBeforeLastBreak(80));
  }
  // Don't break after a first item shorter than the continuation indent.
  int minLength = indentMultiplier * 4;
  int length = needDot0 ? minLength : 0;
  for (ExpressionTree* e : items) {
    if (needDot) {
      if (length > minLength) {
        builder.breakOp(doc::Break::builder()
                            .fillMode(doc::FillMode::UNIFIED)
                            .flat(u"")
                            .plusIndent(ZERO)
                            .hasColumnLimit(shouldHaveColumnLimit(e))
                            .build(builder.arena()));
      }
      token(u".");
      length++;
    }
    if (!fillFirstArgument(e, items, trailingDereferences ? ZERO : minusFour)) {
      const doc::BreakTag* tyargTag = hasTypeArguments(e) ? doc::BreakTag::make(builder.arena()) : nullptr;
      dotExpressionUpToArgs(e, tyargTag);
      const Indent* tyargIndent = typeArgumentsIndent(builder.arena(), tyargTag, plusFour);
      dotExpressionArgsAndParen(e, tyargIndent, trailingDereferences || needDot ? plusFour : ZERO);
    }
    length += getEndPosition(e) - Trees::getStartPosition(e);
    needDot = true;
  }
  if (!needDot0) builder.close();
}

void JavaInputAstVisitor::dotExpressionUpToArgs(ExpressionTree* expression, const doc::BreakTag* tyargTag) {
  expression = getArrayBase(expression);
  switch (expression->getKind()) {
    case Kind::MEMBER_SELECT:
      visit(expression->as<MemberSelectTree>()->getIdentifier());
      break;
    case Kind::METHOD_INVOCATION: {
      auto* invocation = expression->as<MethodInvocationTree>();
      if (!invocation->getTypeArguments().empty()) {
        builder.open(plusFour);
        addTypeArguments(invocation->getTypeArguments(), ZERO);
        builder.breakOp(doc::FillMode::UNIFIED, u"", ZERO, tyargTag);
        builder.close();
      }
      visit(Trees::getMethodName(invocation));
      break;
    }
    case Kind::IDENTIFIER:
      visit(expression->as<IdentifierTree>()->getName());
      break;
    default:
      scan(expression);
      break;
  }
}

void JavaInputAstVisitor::dotExpressionArgsAndParen(ExpressionTree* expression, const Indent* tyargIndent,
                                                    const Indent* indent) {
  ExpressionList indices = getArrayIndices(expression);
  expression = getArrayBase(expression);
  if (auto* invocation = expression->dyn<MethodInvocationTree>()) {
    builder.open(OpenOp::builder()
                     .plusIndent(tyargIndent)
                     .breakBehaviour(BreakBehaviour::preferBreakingLastInnerLevel(true))
                     .breakabilityIfLastLevel(LastLevelBreakability::CHECK_INNER)
                     .debugName(u"dotExpressionArgsAndParen"));
    addArguments(invocation->getArguments(), indent);
    builder.close();
  }
  formatArrayIndices(indices);
}

bool JavaInputAstVisitor::fillFirstArgument(ExpressionTree* e, std::span<ExpressionTree* const> items,
                                            const Indent* indent) {
  // is there a trailing dereference?
  if (items.size() < 2) return false;
  // don't special-case calls nested inside expressions
  auto* invocation = e->dyn<MethodInvocationTree>();
  if (invocation == nullptr) return false;
  Name name = Trees::getMethodName(invocation);
  if (invocation->getMethodSelect()->getKind() != Kind::IDENTIFIER || name.size() > 4 ||
      !invocation->getTypeArguments().empty() || invocation->getArguments().size() != 1) {
    return false;
  }
  builder.open(ZERO);
  builder.open(indent);
  visit(name);
  token(u"(");
  scan(invocation->getArguments()[0]);
  builder.close();
  token(u")");
  builder.close();
  return true;
}

SmallVector<StringView, 8> JavaInputAstVisitor::simpleNames(std::span<ExpressionTree* const> stack) {
  SmallVector<StringView, 8> simpleNames;
  for (ExpressionTree* item : stack) {
    bool isArray = item->getKind() == Kind::ARRAY_ACCESS;
    item = getArrayBase(item);
    if (auto* select = item->dyn<MemberSelectTree>()) {
      simpleNames.push_back(select->getIdentifier());
    } else if (auto* identifier = item->dyn<IdentifierTree>()) {
      simpleNames.push_back(identifier->getName());
    } else if (auto* invocation = item->dyn<MethodInvocationTree>()) {
      simpleNames.push_back(Trees::getMethodName(invocation));
      break;
    } else {
      break;
    }
    if (isArray) break;
  }
  return simpleNames;
}

bool JavaInputAstVisitor::handleLogStatement(MethodInvocationTree* node) {
  if (Trees::getMethodName(node) != u"log") return false;
  // The calls, outermost first, then turned round.
  ExpressionList items;
  ExpressionTree* curr = node;
  while (auto* invocation = curr != nullptr ? curr->dyn<MethodInvocationTree>() : nullptr) {
    items.push_back(invocation);
    if (!LOG_METHODS.contains(Trees::getMethodName(invocation))) return false;
    curr = getReceiver(invocation);
  }
  if (curr == nullptr || curr->getKind() != Kind::IDENTIFIER) return false;
  items.push_back(curr);
  std::reverse(items.begin(), items.end());
  const int lastItem = static_cast<int>(items.size()) - 1;
  visitDotWithPrefix(items, false, std::span<const int>(&lastItem, 1), doc::FillMode::INDEPENDENT);
  return true;
}

SmallVector<int, 4> JavaInputAstVisitor::handleStream(std::span<ExpressionTree* const> parts) {
  SmallVector<int, 4> indexes;
  for (size_t i = 0; i < parts.size(); i++) {
    if (isStreamStart(parts[i])) indexes.push_back(static_cast<int>(i));
  }
  return indexes;
}

ExpressionTree* JavaInputAstVisitor::getArrayBase(ExpressionTree* node) {
  while (auto* access = node->dyn<ArrayAccessTree>()) node = access->getExpression();
  return node;
}

JavaInputAstVisitor::ExpressionList JavaInputAstVisitor::getArrayIndices(ExpressionTree* expression) {
  ExpressionList indices;
  while (auto* access = expression->dyn<ArrayAccessTree>()) {
    indices.push_back(access->getIndex());
    expression = access->getExpression();
  }
  return indices;
}

void JavaInputAstVisitor::formatArrayIndices(ExpressionList& indices) {
  if (indices.empty()) return;
  builder.open(ZERO);
  do {
    token(u"[");
    builder.breakToFill();
    ExpressionTree* index = indices.back();
    indices.pop_back();
    scan(index);
    token(u"]");
  } while (!indices.empty());
  builder.close();
}

bool JavaInputAstVisitor::shouldHaveColumnLimit(ExpressionTree* expression) {
  return getArrayBase(expression)->getKind() == Kind::METHOD_INVOCATION;
}

}  // namespace zd
