// The parser's token handling, error reporting and recovery, and the entry
// point parse().
#include <algorithm>

#include "frontend/parse/Parser.h"

namespace zd::frontend {

// Literals compared with names are views of known length.
using namespace std::string_view_literals;

namespace {

// The text of a token kind in "expected" messages: separators in quotes,
// operators and keywords as written.
String tokenText(TokenKind kind) {
  switch (kind) {
    case TokenKind::IDENTIFIER:
      return u"<identifier>";
    case TokenKind::EOF_:
      return u"<EOF>";
    case TokenKind::ERROR:
      return u"<error>";
    case TokenKind::INTLITERAL:
      return u"<int>";
    case TokenKind::LONGLITERAL:
      return u"<long>";
    case TokenKind::FLOATLITERAL:
      return u"<float>";
    case TokenKind::DOUBLELITERAL:
      return u"<double>";
    case TokenKind::CHARLITERAL:
      return u"<char>";
    case TokenKind::STRINGLITERAL:
      return u"<string>";
    case TokenKind::LPAREN:
      return u"'('";
    case TokenKind::RPAREN:
      return u"')'";
    case TokenKind::LBRACE:
      return u"'{'";
    case TokenKind::RBRACE:
      return u"'}'";
    case TokenKind::LBRACKET:
      return u"'['";
    case TokenKind::RBRACKET:
      return u"']'";
    case TokenKind::SEMI:
      return u"';'";
    case TokenKind::COMMA:
      return u"','";
    case TokenKind::DOT:
      return u"'.'";
    case TokenKind::ARROW:
      return u"->";
    case TokenKind::COLCOL:
      return u"::";
    case TokenKind::ELLIPSIS:
      return u"...";
    case TokenKind::EQ:
      return u"=";
    case TokenKind::GT:
      return u">";
    case TokenKind::LT:
      return u"<";
    case TokenKind::COLON:
      return u":";
    case TokenKind::MONKEYS_AT:
      return u"@";
    case TokenKind::QUES:
      return u"?";
    case TokenKind::AMP:
      return u"&";
    case TokenKind::BAR:
      return u"|";
    default: {
      // Keywords print as written.
      std::string_view n = tokenKindName(kind);
      String s;
      for (char c : n) s += static_cast<char16_t>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
      return s;
    }
  }
}

}  // namespace

Parser::Parser(StringView text, Arena& arena, Log& log, const ParseOptions& options, JavaScanner* scanned)
    : scanner_(scanned ? *scanned : ownScanner_.emplace(text, log)),
      log_(log),
      arena_(arena),
      options_(options),
      text_(text) {
  scanner_.rewind();
  const StringView scannedText = scanner_.text();
  scannedBegin_ = reinterpret_cast<uintptr_t>(scannedText.data());
  scannedEnd_ = scannedBegin_ + scannedText.size() * sizeof(char16_t);
  token_ = scanner_.token();
  prevEndPos_ = 0;
  syncLexErrors();
  scratch_.reserve(256);
}

// Lexical errors, met while scanning ahead, count as errors already
// reported: no syntax error is reported at or before them.
void Parser::syncLexErrors() {
  const auto& diagnostics = log_.diagnostics();
  while (logged_ < diagnostics.size()) {
    // A bad Unicode escape is the reader's complaint, not a token's.
    if (diagnostics[logged_].code != "compiler.err.illegal.unicode.esc") {
      lastErrPos_ = std::max(lastErrPos_, diagnostics[logged_].pos);
    }
    logged_++;
  }
}

void Parser::splitGreater() {
  // The first ">" of a ">>", ">>>", ">=", ">>=" or ">>>=" token closes a type
  // argument list; the rest stays as the current token.
  TokenKind rest;
  switch (token_.kind) {
    case TokenKind::GTGT:
      rest = TokenKind::GT;
      break;
    case TokenKind::GTGTGT:
      rest = TokenKind::GTGT;
      break;
    case TokenKind::GTEQ:
      rest = TokenKind::EQ;
      break;
    case TokenKind::GTGTEQ:
      rest = TokenKind::GTEQ;
      break;
    case TokenKind::GTGTGTEQ:
      rest = TokenKind::GTGTEQ;
      break;
    default:
      next();
      return;
  }
  prevEndPos_ = token_.pos + 1;
  token_.kind = rest;
  token_.pos += 1;
}

Name Parser::nameOutsideText(StringView v) {
  if (v.empty()) return v;
  return arena_.copy(v);
}

void Parser::syntaxError(int pos, const char* code, StringView message) {
  syncLexErrors();
  if (pos > lastErrPos_ || pos < 0) {
    if (token_.kind == TokenKind::EOF_) {
      log_.error(pos, "compiler.err.premature.eof", u"reached end of file while parsing");
    } else {
      log_.error(pos, code, String(message));
    }
    logged_ = log_.diagnostics().size();
  }
  lastErrPos_ = std::max(lastErrPos_, pos);
}

ErroneousTree* Parser::syntaxErrorTree(int pos, List<Tree> errs, const char* code, StringView message) {
  errorEndPos_ = std::max(errorEndPos_, pos);
  ErroneousTree* err = erroneous(pos, errs);
  syntaxError(pos, code, message);
  return err;
}

ErroneousTree* Parser::erroneous(int pos, List<Tree> errs) {
  ErroneousTree* err = make<ErroneousTree>(pos);
  err->errs = errs;
  if (!errs.empty()) err->startPos = std::min(pos, errs[0]->startPos < 0 ? pos : errs[0]->startPos);
  err->endPos = std::max(pos, prevEndPos_ < pos ? pos : prevEndPos_);
  return err;
}

void Parser::expected(TokenKind kind) {
  syntaxError(prevEndPos_, "compiler.err.expected", tokenText(kind) + u" expected");
}

void Parser::expected2(TokenKind a, TokenKind b) {
  syntaxError(prevEndPos_, "compiler.err.expected2", tokenText(a) + u" or " + tokenText(b) + u" expected");
}

void Parser::expected3(TokenKind a, TokenKind b, TokenKind c) {
  syntaxError(prevEndPos_, "compiler.err.expected3",
              tokenText(a) + u", " + tokenText(b) + u", or " + tokenText(c) + u" expected");
}

void Parser::expectedHere(TokenKind kind) {
  errorEndPos_ = std::max(errorEndPos_, token_.pos);
  expected(kind);
}

void Parser::illegal(int pos) {
  errorEndPos_ = std::max(errorEndPos_, pos);
  if (isMode(EXPR)) {
    syntaxError(pos, "compiler.err.illegal.start.of.expr", u"illegal start of expression");
  } else {
    syntaxError(pos, "compiler.err.illegal.start.of.type", u"illegal start of type");
  }
}

void Parser::skip(bool stopAtImport, bool stopAtMemberDecl, bool stopAtIdentifier, bool stopAtStatement) {
  while (true) {
    switch (token_.kind) {
      case TokenKind::SEMI:
        next();
        return;
      case TokenKind::PUBLIC:
      case TokenKind::FINAL:
      case TokenKind::ABSTRACT:
      case TokenKind::MONKEYS_AT:
      case TokenKind::EOF_:
      case TokenKind::CLASS:
      case TokenKind::INTERFACE:
      case TokenKind::ENUM:
        return;
      case TokenKind::IMPORT:
        if (stopAtImport) return;
        break;
      case TokenKind::LBRACE:
      case TokenKind::RBRACE:
      case TokenKind::PRIVATE:
      case TokenKind::PROTECTED:
      case TokenKind::STATIC:
      case TokenKind::TRANSIENT:
      case TokenKind::NATIVE:
      case TokenKind::VOLATILE:
      case TokenKind::SYNCHRONIZED:
      case TokenKind::STRICTFP:
      case TokenKind::LT:
      case TokenKind::BYTE:
      case TokenKind::SHORT:
      case TokenKind::CHAR:
      case TokenKind::INT:
      case TokenKind::LONG:
      case TokenKind::FLOAT:
      case TokenKind::DOUBLE:
      case TokenKind::BOOLEAN:
      case TokenKind::VOID:
        if (stopAtMemberDecl) return;
        break;
      case TokenKind::UNDERSCORE:
      case TokenKind::IDENTIFIER:
        if (stopAtIdentifier) return;
        break;
      case TokenKind::CASE:
      case TokenKind::DEFAULT:
      case TokenKind::IF:
      case TokenKind::FOR:
      case TokenKind::WHILE:
      case TokenKind::DO:
      case TokenKind::TRY:
      case TokenKind::SWITCH:
      case TokenKind::RETURN:
      case TokenKind::THROW:
      case TokenKind::BREAK:
      case TokenKind::CONTINUE:
      case TokenKind::ELSE:
      case TokenKind::FINALLY:
      case TokenKind::CATCH:
      case TokenKind::THIS:
      case TokenKind::SUPER:
      case TokenKind::NEW:
      case TokenKind::ASSERT:
        if (stopAtStatement) return;
        break;
      default:
        break;
    }
    next();
  }
}

void Parser::nestedTooDeeply() {
  if (depth_ > kMaxNestingDepth && !tooDeep_) {
    tooDeep_ = true;
    log_.error(token_.pos, "compiler.err.limit.nesting",
               u"code nested too deeply (more than " + toString16(kMaxNestingDepth) + u" levels)");
    logged_ = log_.diagnostics().size();
    lastErrPos_ = std::max(lastErrPos_, token_.pos);
    // The text is given up here: the end that every caller now meets, and
    // whatever the skipped text holds, is no further error.
    log_.ignoreFurtherErrors();
  }
  if (tooDeep_) {
    // Give up on the rest of the text: every caller then meets the end.
    while (token_.kind != TokenKind::EOF_) next();
  }
}

bool Parser::isLaxIdentifier(TokenKind k) const {
  return k == TokenKind::IDENTIFIER || k == TokenKind::UNDERSCORE || k == TokenKind::ASSERT || k == TokenKind::ENUM;
}

Name Parser::nonIdentifier() {
  if (token_.kind == TokenKind::ASSERT) {
    syntaxError(token_.pos, "compiler.err.assert.as.identifier",
                u"as of release 1.4, 'assert' is a keyword, and may not be used as an identifier");
    next();
    return u"<error>";
  }
  if (token_.kind == TokenKind::ENUM) {
    syntaxError(token_.pos, "compiler.err.enum.as.identifier",
                u"as of release 5, 'enum' is a keyword, and may not be used as an identifier");
    next();
    return u"<error>";
  }
  if (token_.kind == TokenKind::THIS) {
    syntaxError(token_.pos, "compiler.err.this.as.identifier",
                u"as of release 8, 'this' is allowed as the parameter name for the receiver type only\n"
                u"  which has to be the first parameter, and cannot be a lambda parameter");
    next();
    return u"<error>";
  }
  if (token_.kind == TokenKind::UNDERSCORE) {
    syntaxError(token_.pos, "compiler.err.use.of.underscore.not.allowed.non.variable",
                u"as of release 21, the underscore keyword '_' is only allowed to declare\n"
                u"  unnamed patterns, local variables, exception parameters or lambda parameters");
    Name n = name(token_);
    next();
    return n;
  }
  accept(TokenKind::IDENTIFIER);
  return u"<error>";
}

Name Parser::identOrUnderscore() { return ident(); }

void Parser::attach(Tree* t, const Comment* doc) {
  if (doc == nullptr || !options_.keepDocComments) return;
  auto* dc = arena_.make<DocComment>(DocComment{doc->pos, doc->endPos, text_.substr(doc->pos, doc->endPos - doc->pos)});
  docs_.emplace_back(t, dc);
}

// parse()

bool ParseResult::hasErrors() const {
  for (const Diagnostic& d : diagnostics_) {
    if (d.kind == Diagnostic::Kind::ERROR) return true;
  }
  return false;
}

namespace {

// The parse of text, which lives as long as arena or sharedText.
ParseResult parseText(StringView text, std::shared_ptr<const String> sharedText, std::unique_ptr<Arena> arena,
                      const ParseOptions& options, ScannedText* scanned) {
  Log log;
  CompilationUnitTree* unit;
  int maxNestingDepth;
  std::shared_ptr<const LazyLineMap> lineMap;
  {
    // A scan with an error, or of another text, would not give what a scan
    // of this one gives. The scan usually views the very text parsed, which
    // spares comparing a whole file with itself.
    const bool useScan =
        scanned != nullptr && scanned->isCompleteAndClean() &&
        (scanned->scanner().text().data() == text.data() ? scanned->scanner().text().size() == text.size()
                                                         : sameText(scanned->scanner().text(), text));
    Parser parser(text, *arena, log, options, useScan ? &scanned->scanner() : nullptr);
    // The scan's line map reads the very units parsed only when the scan
    // views them; a scan of equal units elsewhere may not live as long.
    if (useScan && scanned->scanner().text().data() == text.data()) lineMap = scanned->lineMap();
    unit = parser.parseCompilationUnit();
    maxNestingDepth = parser.maxNestingDepth();
  }
  unit->source = text;
  if (lineMap == nullptr) lineMap = std::make_shared<const LazyLineMap>(text);
  unit->lineMap = lineMap.get();
  return ParseResult(std::move(sharedText), std::move(arena), std::move(lineMap), unit, log.diagnostics(),
                     maxNestingDepth);
}

// What the trees, lists and names of a parse take in its arena: about 30
// bytes a token in the JDK's sources (25 to 47 in its files of 64 KB and
// more), or 2.3 bytes a unit of text where no scan has counted the tokens.
// Sized from it, the arena's chunks cover the parse with little unused.
size_t expectedTreeBytes(StringView text, const ScannedText* scanned) {
  if (scanned != nullptr && scanned->isCompleteAndClean()) return 30 * scanned->scanner().scannedTokenCount();
  return text.size() * 23 / 10;
}

}  // namespace

ParseResult parse(StringView source, const ParseOptions& options, ScannedText* scanned) {
  auto arena = std::make_unique<Arena>(expectedTreeBytes(source, scanned) + source.size() * sizeof(char16_t));
  StringView text = arena->copy(source);
  return parseText(text, nullptr, std::move(arena), options, scanned);
}

ParseResult parse(std::shared_ptr<const String> source, const ParseOptions& options, ScannedText* scanned) {
  StringView text = *source;
  return parseText(text, std::move(source), std::make_unique<Arena>(expectedTreeBytes(text, scanned)), options,
                   scanned);
}

}  // namespace zd::frontend

namespace zd::frontend {

Name Parser::identOrUnderscoreVar() {
  if (token_.kind == TokenKind::UNDERSCORE) {
    next();
    return Name();
  }
  return ident();
}

void Parser::applyVar(VariableTree* v, Tree* type) {
  if (type != nullptr && v->vartype == type && type->kind == Kind::IDENTIFIER &&
      static_cast<IdentifierTree*>(type)->name == u"var"sv) {
    v->vartype = nullptr;
    v->declaredUsingVar = true;
  }
}

}  // namespace zd::frontend

namespace zd::frontend {

const Comment* Parser::docCommentOfCurrent() {
  const Comment* c = scanner_.docComment(scanner_.token());
  if (c == nullptr) return nullptr;
  return arena_.make<Comment>(*c);
}

}  // namespace zd::frontend
