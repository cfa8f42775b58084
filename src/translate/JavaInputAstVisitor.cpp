/*
 * Holds the shared part of a visitor that walks a syntax tree and drives an OpsBuilder. scan is
 * the centre: it keeps the path, the expression flag and the current unit, dispatches to the
 * node's visit, and turns failures into a FormattingError carrying the builder's diagnostic. The
 * token helpers pass text on to the builder, while the position helpers map nodes to tokens, lines
 * and source text. Those that need a node's end rely on the unit scan has recorded.
 */
#include "translate/JavaInputAstVisitor.h"

#include <cxxabi.h>

#include <array>
#include <cstdlib>
#include <new>
#include <string>
#include <typeinfo>

#include "base/Errors.h"
#include "java/Trees.h"
#include "layout/ops/FormattingError.h"

namespace zd {

using namespace frontend;

namespace {

// The accessors that differ between front-end versions, by name. Ours has
// all of these; the older forms ("getType", "getBinding" of a binding
// pattern) are absent.
std::optional<JavaInputAstVisitor::Accessor> makeAccessor(std::string_view name) {
  using Value = JavaInputAstVisitor::AccessorValue;
  // Each accessor fits one node type, which its lambda casts the receiver to, so the caller must
  // pair name and node correctly. A name not listed gives an empty optional.
  if (name == "isModule") {
    return JavaInputAstVisitor::Accessor{"isModule", [](Tree* t) -> Value { return t->as<ImportTree>()->isModule(); }};
  }
  if (name == "getModule") {
    // The result is widened to Tree*, the common node type, as in getVariable and getGuard.
    return JavaInputAstVisitor::Accessor{
        "getModule", [](Tree* t) -> Value { return static_cast<Tree*>(t->as<CompilationUnitTree>()->getModule()); }};
  }
  if (name == "getPermitsClause") {
    return JavaInputAstVisitor::Accessor{"getPermitsClause",
                                         [](Tree* t) -> Value { return t->as<ClassTree>()->getPermitsClause(); }};
  }
  if (name == "getVariable") {
    return JavaInputAstVisitor::Accessor{
        "getVariable", [](Tree* t) -> Value { return static_cast<Tree*>(t->as<BindingPatternTree>()->getVariable()); }};
  }
  if (name == "getLabels") {
    return JavaInputAstVisitor::Accessor{"getLabels",
                                         [](Tree* t) -> Value { return List<Tree>(t->as<CaseTree>()->getLabels()); }};
  }
  if (name == "getGuard") {
    return JavaInputAstVisitor::Accessor{
        "getGuard", [](Tree* t) -> Value { return static_cast<Tree*>(t->as<CaseTree>()->getGuard()); }};
  }
  return std::nullopt;
}

// Whether each kind is an expression's, looked up by scan for every node
// instead of a call that switches over the kinds.
const std::array<bool, kKindCount> kExpressionKinds = [] {
  std::array<bool, kKindCount> kinds{};
  // The table is indexed by the numeric value of Kind, so the kinds must run from 0 to kKindCount
  // - 1 without gaps.
  for (int k = 0; k < kKindCount; ++k) kinds[k] = isExpressionKind(static_cast<Kind>(k));
  return kinds;
}();

// The name of a type as the compiler spells it, namespaces included.
std::string typeName(const std::type_info& type) {
  int status = 0;
  // The demangler returns a malloc'ed buffer, or null on failure, when the mangled name is used
  // instead. The name is copied into a string before the buffer is freed; freeing null does
  // nothing.
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && demangled != nullptr ? demangled : type.name();
  std::free(demangled);
  return name;
}

// The text a failure reports: its kind, then its message.
String failureText(const std::exception& e) {
  const auto* error = dynamic_cast<const Error*>(&e);
  // Errors of the program's own type name their kind themselves; others go by their dynamic type.
  // A std::runtime_error with the message "x" gives "std::runtime_error: x", and an empty message
  // leaves the kind alone, without a colon.
  std::string kind = error != nullptr ? error->kindName() : typeName(typeid(e));
  std::string message = e.what();
  return fromUtf8(message.empty() ? kind : kind + ": " + message);
}

}  // namespace

const std::optional<JavaInputAstVisitor::Accessor> JavaInputAstVisitor::isModuleAccessor = makeAccessor("isModule");

// The transparent comparator std::less<> allows a lookup by string view without building a String
// first.
const std::set<String, std::less<>> JavaInputAstVisitor::LOG_METHODS = {
    u"at",       u"atConfig",  u"atDebug", u"atFine", u"atFiner",    u"atFinest",  u"atInfo",    u"atMostEvery",
    u"atSevere", u"atWarning", u"every",   u"log",    u"logVarargs", u"perUnique", u"withCause", u"withStackTrace",
};

const std::optional<Modifier> JavaInputAstVisitor::VALUE_MODIFIER = modifierByName("VALUE");

std::optional<JavaInputAstVisitor::Accessor> JavaInputAstVisitor::findAccessor(std::string_view name) {
  return makeAccessor(name);
}

JavaInputAstVisitor::AccessorValue JavaInputAstVisitor::invoke(const Accessor& accessor, Tree* receiver) {
  try {
    return accessor.call(receiver);
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& e) {
    throw IllegalStateError(failureText(e));
  }
}

// Any percent sign counts, whatever follows it. Braces count only around a single digit: "{0}"
// matches, "{}" and "{10}" do not. The length test keeps the look two units ahead inside the text.
bool JavaInputAstVisitor::findFormatSpecifier(StringView text) {
  for (size_t i = 0; i < text.size(); i++) {
    if (text[i] == u'%') return true;
    if (text[i] == u'{' && i + 2 < text.size() && text[i + 1] >= u'0' && text[i + 1] <= u'9' && text[i + 2] == u'}') {
      return true;
    }
  }
  return false;
}

// The indents scale with the multiplier: 1 gives steps of 2 and 4, 2 gives steps of 4 and 8. They
// are made once here with the builder's arena and shared by the visits.
JavaInputAstVisitor::JavaInputAstVisitor(OpsBuilder& builder, int indentMultiplier)
    : builder(builder),
      indentMultiplier(indentMultiplier),
      minusTwo(Indent::Const::make(builder.arena(), -2 * indentMultiplier)),
      minusFour(Indent::Const::make(builder.arena(), -4 * indentMultiplier)),
      plusTwo(Indent::Const::make(builder.arena(), 2 * indentMultiplier)),
      plusFour(Indent::Const::make(builder.arena(), 4 * indentMultiplier)) {
  // Deep enough for nearly every file: the path grows without allocating.
  path_.reserve(256);
}

String JavaInputAstVisitor::toString() const {
  // typeid of the dereferenced object gives the dynamic type, so a subclass prints its own name.
  // Cutting after the last "::" drops the namespaces.
  std::string name = typeName(typeid(*this));
  size_t colon = name.rfind("::");
  if (colon != std::string::npos) name = name.substr(colon + 2);
  return fromUtf8(name) + u"{builder=" + builder.toString() + u"}";
}

// ---------------------------------------------------------------------------
// scan
// ---------------------------------------------------------------------------

void JavaInputAstVisitor::scan(Tree* tree) {
  if (tree == nullptr) return;
  // Restores the state of the scan around this one, also when a visit fails.
  struct Restore {
    JavaInputAstVisitor& visitor;
    bool inExpression;
    ~Restore() {
      visitor.inExpression_ = inExpression;
      visitor.path_.pop_back();
    }
  };
  // The push comes before the guard is built: if it throws, there is no entry for the guard to
  // pop. The guard also has to save the flag before the next statement can set it.
  path_.push_back(tree);
  Restore restore{*this, inExpression_};
  // The flag is only switched on here, not off, so whatever lies below an expression counts as
  // inside it, statements in a lambda body included. The guard puts the old value back on the way
  // out.
  if (kExpressionKinds[static_cast<int>(tree->getKind())]) inExpression_ = true;
  // Recorded before the visit so that nodes below can ask for end positions and source text.
  // Unlike the path and the flag, it is kept after the scan returns.
  if (auto* unit = tree->dyn<CompilationUnitTree>()) unit_ = unit;
  int previous = builder.depth();
  try {
    tree->accept(*this);
  } catch (const FormattingError&) {
    // A nested scan has already attached its diagnostic. Passing the error on unchanged keeps the
    // innermost one, nearest to the failure, and avoids wrapping it again at each level.
    throw;
  } catch (const std::bad_alloc&) {
    // Running out of memory is no fault of the input.
    throw;
  } catch (const std::exception& e) {
    throw FormattingError(builder.diagnostic(failureText(e)));
  }
  // The call only to report levels left open.
  if (builder.depth() != previous) builder.checkClosed(previous);
}

// ---------------------------------------------------------------------------
// Tokens and synchronisation
// ---------------------------------------------------------------------------

void JavaInputAstVisitor::sync(Tree* node) { builder.sync(Trees::getStartPosition(node)); }

void JavaInputAstVisitor::token(StringView token) {
  builder.token(token, doc::Token::RealOrImaginary::REAL, ZERO, nullptr);
}

void JavaInputAstVisitor::token(StringView token, const Indent* plusIndentCommentsBefore) {
  builder.token(token, doc::Token::RealOrImaginary::REAL, plusIndentCommentsBefore, nullptr);
}

void JavaInputAstVisitor::tokenBreakTrailingComment(StringView token, const Indent* breakAndIndentTrailingComment) {
  builder.token(token, doc::Token::RealOrImaginary::REAL, ZERO, breakAndIndentTrailingComment);
}

void JavaInputAstVisitor::splitToken(StringView operatorText) {
  // Sends each unit as a token of its own: ">>" goes to the builder as two ">" tokens.
  for (size_t i = 0; i < operatorText.size(); i++) token(operatorText.substr(i, 1));
}

void JavaInputAstVisitor::visit(Name name) { token(name); }

void JavaInputAstVisitor::markForPartialFormat() {
  // Nodes inside an expression add no mark, and that includes the statements of a lambda body,
  // since scan leaves the flag set below an expression.
  if (!inExpression()) builder.markForPartialFormat();
}

bool JavaInputAstVisitor::inExpression() const { return inExpression_; }

// ---------------------------------------------------------------------------
// Positions and lines
// ---------------------------------------------------------------------------

const Token* JavaInputAstVisitor::getNextToken(const Input& input, int position) { return input.tokenAt(position); }

int JavaInputAstVisitor::lineNumberAt(const Token& token) const {
  // Uses the position of the token's own tok, not of the comments kept before it.
  return builder.input().getLineNumber(token.getTok().getPosition());
}

int JavaInputAstVisitor::getEndPosition(const Tree* node) const { return Trees::getEndPosition(node, unit_); }

StringView JavaInputAstVisitor::getSourceForNode(const Tree* node) const {
  if (unit_ != nullptr) return Trees::getSourceForNode(node, unit_);
  StringView text = builder.input().getText();
  int start = Trees::getStartPosition(node);
  int end = getEndPosition(node);
  // Checked before the subtraction below, where a negative length would turn into a huge unsigned
  // count.
  if (start < 0 || end < start || end > static_cast<int>(text.size())) {
    throw IndexError("begin " + std::to_string(start) + ", end " + std::to_string(end) + ", length " +
                     std::to_string(text.size()));
  }
  return text.substr(start, end - start);
}

int JavaInputAstVisitor::lineSpan(Tree* node) {
  const Input& input = builder.input();
  int start = Trees::getStartPosition(node);
  int end = getEndPosition(node);
  while (start < end && getNextToken(input, end) == nullptr) end--;
  const Token* startToken = getNextToken(input, start);
  const Token* endToken = getNextToken(input, end);
  if (startToken == nullptr || endToken == nullptr) throw NoSuchElementError();
  return lineNumberAt(*endToken) - lineNumberAt(*startToken) + 1;
}

int JavaInputAstVisitor::actualColumn(ExpressionTree* expression) {
  return builder.actualColumn(Trees::getStartPosition(expression));
}

bool JavaInputAstVisitor::hasTrailingToken(List<Tree> nodes, StringView token) {
  // The empty test must come first, because back() needs an element. The token is looked for at
  // the end of the last node, as with a comma closing a list.
  return !nodes.empty() && builder.tokenAtHasText(getEndPosition(nodes.back()), token);
}

bool JavaInputAstVisitor::hasJavaDoc(Tree* declaration) const {
  const Token* token = getNextToken(builder.input(), Trees::getStartPosition(declaration));
  if (token == nullptr) return false;
  // Looks through all the toks before the declaration's first token, so an ordinary comment
  // between the doc comment and the declaration does not hide it.
  for (const Tok* tok : token->getToksBefore()) {
    if (tok->getText().starts_with(u"/**")) return true;
  }
  return false;
}

}  // namespace zd
