#include "frontend/tree/Pretty.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "frontend/tree/TreeInfo.h"
#include "frontend/tree/TreeVisitor.h"

namespace zd::frontend {

namespace {

// The printed text, which grows by a great many short pieces (a keyword,
// " = ", a name): each is copied in place after one check of the room left,
// where the string's own append would measure it and copy it through a
// call. The room is not cleared ahead, and the string handed out is as
// long as the text: a printed tree is kept while a layout runs (string
// reflow's proof prints it ahead), without the room a growing string
// leaves past its end.
class Output {
 public:
  // Room for about expected units to begin with.
  explicit Output(size_t expected) : room_(std::max<size_t>(expected, 256)), data_(allocate(room_)) {}

  Output& operator+=(char16_t c) {
    if (used_ == room_) grow(1);
    data_[used_++] = c;
    return *this;
  }
  // Inlined at each of its many calls, most with a constant piece of a few
  // units, whose length the copy then knows.
  [[gnu::always_inline]] Output& operator+=(StringView s) {
    if (room_ - used_ < s.size()) grow(s.size());
    char16_t* to = data_.get() + used_;
    for (char16_t c : s) *to++ = c;
    used_ += s.size();
    return *this;
  }
  // A piece of any length (a name). Most names have 4 to 16 units: such a
  // name is copied as two blocks of 4 or of 8 units, the first from its
  // start and the second up to its end (overlapping in the middle), with
  // no call of memcpy; the rest go unit by unit, or through memcpy.
  void appendName(StringView s) {
    const size_t n = s.size();
    if (room_ - used_ < n) grow(n);
    char16_t* to = data_.get() + used_;
    const char16_t* from = s.data();
    if (n >= 4 && n <= 8) {
      copyBlock<4>(to, from);
      copyBlock<4>(to + n - 4, from + n - 4);
    } else if (n > 8 && n <= 16) {
      copyBlock<8>(to, from);
      copyBlock<8>(to + n - 8, from + n - 8);
    } else if (n < 4) {
      for (size_t i = 0; i < n; ++i) to[i] = from[i];
    } else {
      std::memcpy(to, from, n * sizeof(char16_t));
    }
    used_ += n;
  }
  // ASCII characters, each widened to a unit.
  void appendAscii(std::string_view s) {
    if (room_ - used_ < s.size()) grow(s.size());
    char16_t* to = data_.get() + used_;
    for (char c : s) *to++ = static_cast<unsigned char>(c);
    used_ += s.size();
  }
  // A line break and the given number of spaces, which begin most lines:
  // the spaces are stored four units at a time, the last store running up
  // to three units past them into the room, which later pieces overwrite.
  void lineBreak(size_t spaces) {
    if (room_ - used_ < spaces + 4) grow(spaces + 4);
    char16_t* to = data_.get() + used_;
    *to++ = u'\n';
    constexpr uint64_t kFourSpaces = 0x0020002000200020u;
    for (size_t i = 0; i < spaces; i += 4) std::memcpy(to + i, &kFourSpaces, sizeof kFourSpaces);
    used_ += 1 + spaces;
  }

  // Room for n more units, for a writer that fills it in place and then
  // tells where it stopped (used).
  char16_t* room(size_t n) {
    if (room_ - used_ < n) grow(n);
    return data_.get() + used_;
  }
  void used(const char16_t* end) { used_ = static_cast<size_t>(end - data_.get()); }

  String text() const { return String(data_.get(), used_); }

 private:
  // Copies the given number of units through a block whose size the
  // compiler knows: a few moves, no call.
  template <size_t units>
  static void copyBlock(char16_t* to, const char16_t* from) {
    char16_t block[units];
    std::memcpy(block, from, sizeof block);
    std::memcpy(to, block, sizeof block);
  }
  static std::unique_ptr<char16_t[]> allocate(size_t n) { return std::make_unique_for_overwrite<char16_t[]>(n); }
  void grow(size_t more) {
    room_ = std::max(2 * room_, used_ + more);
    std::unique_ptr<char16_t[]> larger = allocate(room_);
    std::copy_n(data_.get(), used_, larger.get());
    data_ = std::move(larger);
  }

  size_t room_;
  std::unique_ptr<char16_t[]> data_;
  size_t used_ = 0;
};

// The two lower-case hex digits of each byte.
struct HexPairs {
  char16_t units[256][2] = {};
  constexpr HexPairs() {
    constexpr char16_t kDigits[] = u"0123456789abcdef";
    for (int b = 0; b < 256; ++b) {
      units[b][0] = kDigits[b >> 4];
      units[b][1] = kDigits[b & 0xf];
    }
  }
};
constexpr HexPairs kHexPairs;

// Prints a tree as Java source, one statement or member per line.
class Printer final : public TreeVisitor {
 public:
  explicit Printer(size_t expected) : out(expected) {}

  Output out;
  // Prints each chain of binary operators as a parse with string folding
  // on would have made it (Parser::foldStrings): the string literals that
  // follow each other on the left spine of a chain whose root is a "+"
  // stand as one literal. A chain is what one call of the parser's
  // Parser::term2Rest builds: its operators and "instanceof" tests, whose
  // operands are primaries and unary expressions (parentheses wrap any
  // inner chain); so its root is the binary tree that is no operand of a
  // binary tree or an "instanceof".
  bool foldStrings = false;

  // Inlined where a visit prints a subtree: the print itself is a few
  // tests and the call through the table.
  [[gnu::always_inline]] void print(Tree* t) {
    const bool chainOperand = std::exchange(chainOperand_, false);
    if (t == nullptr) {
      out += u"(null)";
      return;
    }
    if (foldStrings && !chainOperand && t->kind == Kind::PLUS) {
      printFoldedChain(static_cast<BinaryTree*>(t));
      return;
    }
    dispatch(t);
  }
  // Tree::accept for this visitor alone: one call through a table by kind
  // to a function that calls the visit directly (the printer is final),
  // where accept would switch on the kind and make a virtual call. Each
  // entry is a function of its own, so that a small visit is inlined there
  // without the registers of every other visit saved around each print.
  void dispatch(Tree* t) { kVisits[static_cast<int>(t->kind)](*this, t); }

  using Visit = void (*)(Printer&, Tree*);
  static const Visit kVisits[kKindCount];
  // An operand of a chain's operator.
  void printOperand(Tree* t) {
    chainOperand_ = true;
    print(t);
  }

  // Kept out of print, which it would make larger at each of its many calls.
  [[gnu::noinline]] void printFoldedChain(BinaryTree* root) {
    const std::vector<ExpressionTree*> operands = TreeInfo::plusChainOperands(root);
    // The folded chain is as left-nested as the parsed one, and a binary
    // tree prints its operands around the operator, so its operands print
    // in order with a " + " between each two.
    for (size_t i = 0; i < operands.size();) {
      if (i > 0) out += u" + ";
      size_t j = i;
      while (j < operands.size() && operands[j]->kind == Kind::STRING_LITERAL) ++j;
      if (j - i < 2) {
        printOperand(operands[i++]);
        continue;
      }
      String value;
      for (; i < j; ++i) value += static_cast<LiteralTree*>(operands[i])->stringValue();
      quoted(value, '"');
    }
  }

  template <class T>
  void printList(const List<T>& list, StringView sep = u", ") {
    bool first = true;
    for (T* t : list) {
      if (!first) out += sep;
      first = false;
      print(t);
    }
  }

  void text(StringView s) { out += s; }
  void text(std::string_view s) { out.appendAscii(s); }
  void name(Name n) { out.appendName(n); }
  void newline() { out.lineBreak(2 * static_cast<size_t>(indent_)); }

  // A literal's value between quotes, escaped. Each unit takes at most six
  // units of output: the room for a piece of the value is made at once and
  // written in place (a piece at a time, so that a long value asks for no
  // more room than it may take), and printable ASCII, the most of most
  // values, is copied without a look at its escape.
  void quoted(StringView value, char16_t quote) {
    out += quote;
    constexpr size_t kPiece = 256;
    for (size_t from = 0; from < value.size(); from += kPiece) {
      const StringView piece = value.substr(from, kPiece);
      char16_t* to = out.room(6 * piece.size());
      for (char16_t c : piece) {
        if (c >= 0x20 && c < 0x7f && c != '"' && c != '\'' && c != '\\') {
          *to++ = c;
          continue;
        }
        char16_t escaped = 0;
        switch (c) {
          // clang-format off
          case '\b': escaped = 'b'; break;
          case '\t': escaped = 't'; break;
          case '\n': escaped = 'n'; break;
          case '\f': escaped = 'f'; break;
          case '\r': escaped = 'r'; break;
          case '"': case '\'': case '\\': escaped = c; break;
          // clang-format on
          default:
            // A backslash, "u" and four lower-case hex digits, the digits
            // two at a time: some literals (tables of characters, the
            // words of a non-Latin script) are all such units.
            to[0] = u'\\';
            to[1] = u'u';
            std::memcpy(to + 2, &kHexPairs.units[c >> 8], 2 * sizeof(char16_t));
            std::memcpy(to + 4, &kHexPairs.units[c & 0xff], 2 * sizeof(char16_t));
            to += 6;
            continue;
        }
        to[0] = u'\\';
        to[1] = escaped;
        to += 2;
      }
      out.used(to);
    }
    out += quote;
  }

  void modifiers(ModifiersTree* mods) {
    if (mods == nullptr) return;
    for (AnnotationTree* a : mods->annotations) {
      print(a);
      out += u" ";
    }
    if (const uint64_t bits = mods->flags & Flags::ModifierFlags; bits != 0) out.appendName(modifiersText(bits, mods));
    // Parser-set flags that change meaning.
    uint64_t extra = mods->flags & (Flags::VARARGS | Flags::COMPACT_RECORD_CONSTRUCTOR | Flags::ENUM | Flags::RECORD |
                                    Flags::GENERATED_MEMBER | Flags::IMPLICIT_CLASS);
    if (extra != 0) {
      char buf[32];
      std::snprintf(buf, sizeof buf, "/*flags:%llx*/ ", static_cast<unsigned long long>(extra));
      text(std::string_view(buf));
    }
  }

  void body(const List<Tree>& defs) {
    out += u" {";
    indent_++;
    for (Tree* d : defs) {
      newline();
      print(d);
    }
    indent_--;
    newline();
    out += u"}";
  }

  void statements(const List<StatementTree>& stats) {
    indent_++;
    for (StatementTree* s : stats) {
      newline();
      print(s);
    }
    indent_--;
  }

  void visitCompilationUnit(CompilationUnitTree* node) override {
    for (Tree* d : node->defs) {
      print(d);
      newline();
    }
  }
  void visitPackage(PackageTree* node) override {
    for (AnnotationTree* a : node->annotations) {
      print(a);
      out += u" ";
    }
    out += u"package ";
    print(node->pid);
    out += u";";
  }
  void visitImport(ImportTree* node) override {
    out += u"import ";
    if (node->moduleImport) out += u"module ";
    if (node->staticImport) out += u"static ";
    print(node->qualid);
    out += u";";
  }
  void visitClass(ClassTree* node) override {
    modifiers(node->mods);
    switch (node->kind) {
      case Kind::INTERFACE:
        out += u"interface ";
        break;
      case Kind::ENUM:
        out += u"enum ";
        break;
      case Kind::ANNOTATION_TYPE:
        out += u"@interface ";
        break;
      case Kind::RECORD:
        out += u"record ";
        break;
      default:
        out += u"class ";
        break;
    }
    name(node->name);
    if (!node->typarams.empty()) {
      out += u"<";
      printList(node->typarams);
      out += u">";
    }
    if (node->extending != nullptr) {
      out += u" extends ";
      print(node->extending);
    }
    if (!node->implementing.empty()) {
      out += node->kind == Kind::INTERFACE ? u" extends " : u" implements ";
      printList(node->implementing);
    }
    if (!node->permitting.empty()) {
      out += u" permits ";
      printList(node->permitting);
    }
    body(node->defs);
  }
  void visitMethod(MethodTree* node) override {
    modifiers(node->mods);
    if (!node->typarams.empty()) {
      out += u"<";
      printList(node->typarams);
      out += u"> ";
    }
    if (node->restype != nullptr) {
      print(node->restype);
      out += u" ";
    }
    name(node->name);
    out += u"(";
    if (node->recvparam != nullptr) {
      print(node->recvparam);
      if (!node->params.empty()) out += u", ";
    }
    printList(node->params);
    out += u")";
    if (!node->thrown.empty()) {
      out += u" throws ";
      printList(node->thrown);
    }
    if (node->defaultValue != nullptr) {
      out += u" default ";
      print(node->defaultValue);
    }
    if (node->body != nullptr) {
      out += u" ";
      print(node->body);
    } else {
      out += u";";
    }
  }
  void visitVariable(VariableTree* node) override {
    modifiers(node->mods);
    if (node->vartype != nullptr) {
      print(node->vartype);
      out += u" ";
    } else if (node->declaredUsingVar) {
      out += u"var ";
    }
    if (node->nameexpr != nullptr) {
      print(node->nameexpr);
    } else {
      name(node->name.empty() ? Name(u"_") : node->name);
    }
    if (node->init != nullptr) {
      out += u" = ";
      print(node->init);
    }
  }
  void visitTypeParameter(TypeParameterTree* node) override {
    for (AnnotationTree* a : node->annotations) {
      print(a);
      out += u" ";
    }
    name(node->name);
    if (!node->bounds.empty()) {
      out += u" extends ";
      printList(node->bounds, u" & ");
    }
  }
  void visitModifiers(ModifiersTree* node) override { modifiers(node); }
  void visitBlock(BlockTree* node) override {
    if (node->staticBlock) out += u"static ";
    out += u"{";
    statements(node->stats);
    newline();
    out += u"}";
  }
  void visitEmptyStatement(EmptyStatementTree*) override { out += u";"; }
  void visitExpressionStatement(ExpressionStatementTree* node) override {
    print(node->expr);
    out += u";";
  }
  void visitIf(IfTree* node) override {
    out += u"if ";
    print(node->cond);
    out += u" ";
    print(node->thenpart);
    if (node->elsepart != nullptr) {
      out += u" else ";
      print(node->elsepart);
    }
  }
  void visitWhileLoop(WhileLoopTree* node) override {
    out += u"while ";
    print(node->cond);
    out += u" ";
    print(node->body);
  }
  void visitDoWhileLoop(DoWhileLoopTree* node) override {
    out += u"do ";
    print(node->body);
    out += u" while ";
    print(node->cond);
    out += u";";
  }
  void visitForLoop(ForLoopTree* node) override {
    out += u"for (";
    printList(node->init);
    out += u"; ";
    if (node->cond != nullptr) print(node->cond);
    out += u"; ";
    printList(node->step);
    out += u") ";
    print(node->body);
  }
  void visitEnhancedForLoop(EnhancedForLoopTree* node) override {
    out += u"for (";
    print(node->var);
    out += u" : ";
    print(node->expr);
    out += u") ";
    print(node->body);
  }
  void visitLabeledStatement(LabeledStatementTree* node) override {
    name(node->label);
    out += u": ";
    print(node->body);
  }
  void cases(const List<CaseTree>& list) {
    out += u" {";
    indent_++;
    for (CaseTree* c : list) {
      newline();
      print(c);
    }
    indent_--;
    newline();
    out += u"}";
  }
  void visitSwitch(SwitchTree* node) override {
    out += u"switch ";
    print(node->selector);
    cases(node->cases);
  }
  void visitSwitchExpression(SwitchExpressionTree* node) override {
    out += u"switch ";
    print(node->selector);
    cases(node->cases);
  }
  void visitCase(CaseTree* node) override {
    bool isDefault = node->labels.size() == 1 && node->labels[0]->kind == Kind::DEFAULT_CASE_LABEL;
    if (!isDefault) {
      out += u"case ";
      printList(node->labels);
    } else {
      out += u"default";
    }
    if (node->guard != nullptr) {
      out += u" when ";
      print(node->guard);
    }
    if (node->caseKind == CaseKind::RULE) {
      out += u" -> ";
      print(node->body);
      if (node->body != nullptr && node->body->isExpression()) out += u";";
    } else {
      out += u":";
      statements(node->stats);
    }
  }
  void visitDefaultCaseLabel(DefaultCaseLabelTree*) override { out += u"default"; }
  void visitConstantCaseLabel(ConstantCaseLabelTree* node) override { print(node->expr); }
  void visitPatternCaseLabel(PatternCaseLabelTree* node) override { print(node->pat); }
  void visitAnyPattern(AnyPatternTree*) override { out += u"_"; }
  void visitBindingPattern(BindingPatternTree* node) override {
    if (node->var->vartype == nullptr) {
      modifiers(node->var->mods);
      out += u"var ";
      name(node->var->name.empty() ? Name(u"_") : node->var->name);
    } else {
      print(node->var);
    }
  }
  void visitDeconstructionPattern(DeconstructionPatternTree* node) override {
    print(node->deconstructor);
    out += u"(";
    printList(node->nested);
    out += u")";
  }
  void visitSynchronized(SynchronizedTree* node) override {
    out += u"synchronized ";
    print(node->lock);
    out += u" ";
    print(node->body);
  }
  void visitTry(TryTree* node) override {
    out += u"try ";
    if (!node->resources.empty()) {
      out += u"(";
      printList(node->resources, u"; ");
      out += u") ";
    }
    print(node->body);
    for (CatchTree* c : node->catchers) {
      out += u" ";
      print(c);
    }
    if (node->finalizer != nullptr) {
      out += u" finally ";
      print(node->finalizer);
    }
  }
  void visitCatch(CatchTree* node) override {
    out += u"catch (";
    print(node->param);
    out += u") ";
    print(node->body);
  }
  void visitThrow(ThrowTree* node) override {
    out += u"throw ";
    print(node->expr);
    out += u";";
  }
  void visitReturn(ReturnTree* node) override {
    out += u"return";
    if (node->expr != nullptr) {
      out += u" ";
      print(node->expr);
    }
    out += u";";
  }
  void visitBreak(BreakTree* node) override {
    out += u"break";
    if (!node->label.empty()) {
      out += u" ";
      name(node->label);
    }
    out += u";";
  }
  void visitContinue(ContinueTree* node) override {
    out += u"continue";
    if (!node->label.empty()) {
      out += u" ";
      name(node->label);
    }
    out += u";";
  }
  void visitYield(YieldTree* node) override {
    out += u"yield ";
    print(node->value);
    out += u";";
  }
  void visitAssert(AssertTree* node) override {
    out += u"assert ";
    print(node->cond);
    if (node->detail != nullptr) {
      out += u" : ";
      print(node->detail);
    }
    out += u";";
  }

  void visitIdentifier(IdentifierTree* node) override { name(node->name); }
  void visitMemberSelect(MemberSelectTree* node) override {
    print(node->selected);
    out += u".";
    name(node->name);
  }
  void visitMethodInvocation(MethodInvocationTree* node) override {
    if (!node->typeargs.empty()) {
      // The type arguments go after the qualifier's dot.
      if (auto* sel = node->meth->dyn<MemberSelectTree>()) {
        print(sel->selected);
        out += u".<";
        printList(node->typeargs);
        out += u">";
        name(sel->name);
      } else {
        out += u"<";
        printList(node->typeargs);
        out += u">";
        print(node->meth);
      }
    } else {
      print(node->meth);
    }
    out += u"(";
    printList(node->args);
    out += u")";
  }
  void visitNewClass(NewClassTree* node) override {
    if (node->encl != nullptr) {
      print(node->encl);
      out += u".";
    }
    out += u"new ";
    if (!node->typeargs.empty()) {
      out += u"<";
      printList(node->typeargs);
      out += u">";
    }
    print(node->clazz);
    out += u"(";
    printList(node->args);
    out += u")";
    if (node->def != nullptr) body(node->def->defs);
  }
  void visitNewArray(NewArrayTree* node) override {
    if (node->elemtype != nullptr) {
      out += u"new ";
      for (AnnotationTree* a : node->annotations) {
        print(a);
        out += u" ";
      }
      print(node->elemtype);
      for (size_t i = 0; i < node->dims.size(); i++) {
        if (i < node->dimAnnotations.size()) {
          for (AnnotationTree* a : node->dimAnnotations[i]) {
            out += u" ";
            print(a);
          }
        }
        out += u"[";
        print(node->dims[i]);
        out += u"]";
      }
      if (node->hasInitializers) out += u"[]";
    }
    if (node->hasInitializers) {
      out += u"{";
      printList(node->elems);
      out += u"}";
    }
  }
  void visitParenthesized(ParenthesizedTree* node) override {
    out += u"(";
    print(node->expr);
    out += u")";
  }
  void visitAssignment(AssignmentTree* node) override {
    print(node->lhs);
    out += u" = ";
    print(node->rhs);
  }
  void visitCompoundAssignment(CompoundAssignmentTree* node) override {
    print(node->lhs);
    out += u" ";
    text(TreeInfo::operatorName(node->getTag()));
    out += u" ";
    print(node->rhs);
  }
  void visitUnary(UnaryTree* node) override {
    std::string_view op = TreeInfo::operatorName(node->getTag());
    if (node->kind == Kind::POSTFIX_INCREMENT || node->kind == Kind::POSTFIX_DECREMENT) {
      print(node->arg);
      text(op);
    } else {
      text(op);
      // Keep "- -x" apart from "--x".
      out += u" ";
      print(node->arg);
    }
  }
  void visitBinary(BinaryTree* node) override {
    printOperand(node->lhs);
    out += u" ";
    text(TreeInfo::operatorName(node->getTag()));
    out += u" ";
    printOperand(node->rhs);
  }
  void visitConditionalExpression(ConditionalExpressionTree* node) override {
    print(node->cond);
    out += u" ? ";
    print(node->truepart);
    out += u" : ";
    print(node->falsepart);
  }
  void visitInstanceOf(InstanceOfTree* node) override {
    printOperand(node->expr);
    out += u" instanceof ";
    print(node->pattern);
  }
  void visitTypeCast(TypeCastTree* node) override {
    out += u"(";
    print(node->clazz);
    out += u")";
    print(node->expr);
  }
  void visitArrayAccess(ArrayAccessTree* node) override {
    print(node->indexed);
    out += u"[";
    print(node->index);
    out += u"]";
  }
  // A number as decimal digits, then its suffix. A floating value prints
  // as "%.9g" (float) or "%.17g" (double) would print it, which is what
  // std::to_chars makes of the general format at that precision, without
  // the parse of a format string and the locale a printf costs for each.
  template <class T>
  void number(T value, char suffix) {
    char buf[64];
    char* end = std::to_chars(buf, buf + sizeof buf - 1, value).ptr;
    *end++ = suffix;
    text(std::string_view(buf, static_cast<size_t>(end - buf)));
  }
  void number(double value, int precision, char suffix) {
    char buf[64];
    char* end = std::to_chars(buf, buf + sizeof buf - 1, value, std::chars_format::general, precision).ptr;
    *end++ = suffix;
    text(std::string_view(buf, static_cast<size_t>(end - buf)));
  }

  void visitLiteral(LiteralTree* node) override {
    switch (node->kind) {
      case Kind::INT_LITERAL: {
        char buf[16];
        const char* end = std::to_chars(buf, buf + sizeof buf, node->intValue()).ptr;
        text(std::string_view(buf, static_cast<size_t>(end - buf)));
        break;
      }
      case Kind::LONG_LITERAL:
        number(node->longValue(), 'L');
        break;
      case Kind::FLOAT_LITERAL:
        number(static_cast<double>(node->floatValue()), 9, 'F');
        break;
      case Kind::DOUBLE_LITERAL:
        number(node->doubleValue(), 17, 'D');
        break;
      case Kind::BOOLEAN_LITERAL:
        out += node->booleanValue() ? u"true" : u"false";
        break;
      case Kind::CHAR_LITERAL: {
        char16_t c = node->charValue();
        quoted(StringView(&c, 1), '\'');
        break;
      }
      case Kind::STRING_LITERAL:
        quoted(node->stringValue(), '"');
        break;
      default:
        out += u"null";
        break;
    }
  }
  void visitLambdaExpression(LambdaExpressionTree* node) override {
    out += u"(";
    printList(node->params);
    out += u") -> ";
    print(node->body);
  }
  void visitMemberReference(MemberReferenceTree* node) override {
    print(node->expr);
    out += u"::";
    if (node->hasTypeArguments) {
      out += u"<";
      printList(node->typeargs);
      out += u">";
    }
    if (node->mode == ReferenceMode::NEW) {
      out += u"new";
    } else {
      name(node->name);
    }
  }
  void visitAnnotation(AnnotationTree* node) override {
    out += u"@";
    print(node->annotationType);
    if (!node->args.empty()) {
      out += u"(";
      printList(node->args);
      out += u")";
    }
  }
  void visitErroneous(ErroneousTree* node) override {
    out += u"(ERROR";
    for (Tree* t : node->errs) {
      out += u" ";
      print(t);
    }
    out += u")";
  }
  void visitPrimitiveType(PrimitiveTypeTree* node) override {
    std::string_view n = typeKindName(node->typetag);
    for (char c : n) out += static_cast<char16_t>(c - 'A' + 'a');
  }
  void visitArrayType(ArrayTypeTree* node) override {
    print(node->elemtype);
    out += u"[]";
  }
  void visitParameterizedType(ParameterizedTypeTree* node) override {
    print(node->clazz);
    out += u"<";
    printList(node->arguments);
    out += u">";
  }
  void visitAnnotatedType(AnnotatedTypeTree* node) override {
    for (AnnotationTree* a : node->annotations) {
      print(a);
      out += u" ";
    }
    print(node->underlyingType);
  }
  void visitUnionType(UnionTypeTree* node) override { printList(node->alternatives, u" | "); }
  void visitIntersectionType(IntersectionTypeTree* node) override { printList(node->bounds, u" & "); }
  void visitWildcard(WildcardTree* node) override {
    out += u"?";
    if (node->kind == Kind::EXTENDS_WILDCARD) {
      out += u" extends ";
      print(node->inner);
    } else if (node->kind == Kind::SUPER_WILDCARD) {
      out += u" super ";
      print(node->inner);
    }
  }
  void visitModule(ModuleTree* node) override {
    for (AnnotationTree* a : node->getAnnotations()) {
      print(a);
      out += u" ";
    }
    if (node->moduleType == ModuleKind::OPEN) out += u"open ";
    out += u"module ";
    print(node->qualId);
    out += u" {";
    indent_++;
    for (DirectiveTree* d : node->directives) {
      newline();
      print(d);
    }
    indent_--;
    newline();
    out += u"}";
  }
  void visitRequires(RequiresTree* node) override {
    out += u"requires ";
    if (node->isStaticPhase) out += u"static ";
    if (node->isTransitiveDep) out += u"transitive ";
    print(node->moduleName);
    out += u";";
  }
  void visitExports(ExportsTree* node) override {
    out += u"exports ";
    print(node->qualid);
    if (node->hasModuleNames) {
      out += u" to ";
      printList(node->moduleNames);
    }
    out += u";";
  }
  void visitOpens(OpensTree* node) override {
    out += u"opens ";
    print(node->qualid);
    if (node->hasModuleNames) {
      out += u" to ";
      printList(node->moduleNames);
    }
    out += u";";
  }
  void visitProvides(ProvidesTree* node) override {
    out += u"provides ";
    print(node->serviceName);
    out += u" with ";
    printList(node->implNames);
    out += u";";
  }
  void visitUses(UsesTree* node) override {
    out += u"uses ";
    print(node->qualid);
    out += u";";
  }
  void visitOther(OtherTree*) override { out += u"(other)"; }

 private:
  int indent_ = 0;
  // Most declarations of a file carry one of a few sets of modifiers
  // ("private", "final", "public static final", ...): the printed text of
  // the last few sets is kept, by their flags.
  struct ModifiersText {
    uint64_t bits = 0;
    String text;
  };
  std::array<ModifiersText, 4> modifiersTexts_;
  size_t nextModifiersText_ = 0;

  // The modifiers of the flags, each followed by a blank.
  const String& modifiersText(uint64_t bits, ModifiersTree* mods) {
    for (const ModifiersText& kept : modifiersTexts_) {
      if (kept.bits == bits) return kept.text;
    }
    ModifiersText& entry = modifiersTexts_[nextModifiersText_];
    nextModifiersText_ = (nextModifiersText_ + 1) % modifiersTexts_.size();
    entry.bits = bits;
    entry.text.clear();
    for (Modifier m : mods->getFlags()) {
      for (char c : modifierText(m)) entry.text += static_cast<char16_t>(c);
      entry.text += u' ';
    }
    return entry.text;
  }
  // Whether the tree printed next is an operand of a chain's operator.
  bool chainOperand_ = false;
};

// The table is indexed by kind: the kinds are listed in the order of Kind.
#define ZD_COUNT_KIND(KIND, Iface) +1
static_assert(0 ZD_TREE_KINDS(ZD_COUNT_KIND) == kKindCount);
#undef ZD_COUNT_KIND

const Printer::Visit Printer::kVisits[kKindCount] = {
#define ZD_PRINT_VISIT(KIND, Iface) [](Printer& p, Tree* t) { p.visit##Iface(static_cast<Iface##Tree*>(t)); },
    ZD_TREE_KINDS(ZD_PRINT_VISIT)
#undef ZD_PRINT_VISIT
};

}  // namespace

String printTree(Tree* tree) { return printTree(tree, false); }

String printFoldedTree(Tree* tree) { return printTree(tree, true); }

String printTree(Tree* tree, bool foldStrings) {
  // A printed unit leaves out the comments and half of each indentation:
  // it mostly takes about half as many units as its source.
  auto* unit = tree != nullptr ? tree->dyn<CompilationUnitTree>() : nullptr;
  Printer printer(unit != nullptr ? unit->getSourceText().size() / 2 : 0);
  printer.foldStrings = foldStrings;
  printer.print(tree);
  return printer.out.text();
}

}  // namespace zd::frontend
