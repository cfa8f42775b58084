/*
 * Reports where a derived scan of a text departs from a fresh one, as a message that is empty when
 * no difference is found. applyEdits and textEditsOf turn one list of edits into the new text and
 * into positions with replacement lengths, and completeScan scans a text to its end. The
 * comparison has two levels: the scanners' tokens and comments, then the toks, tokens and line
 * tables of the JavaInputs built from the scans. compareTokenized takes ownership of both scans,
 * so a caller that also wants compareScans has to call that first.
 */
#include "testing/ScanComparison.h"

#include <algorithm>
#include <sstream>
#include <vector>

#include "base/FormatterException.h"
#include "base/Text.h"

namespace zd::frontend {
namespace {

std::vector<Token> tokensOf(const JavaScanner& scanner) {
  std::vector<Token> tokens;
  scanner.forEachScannedToken([&](const Token& t) { return tokens.push_back(t), true; });
  return tokens;
}

// Where a value views its text, -1 when it lives in a lexer's storage.
long viewOffset(const Token& t, StringView text) {
  // -2 keeps a token without a value apart from one whose value lies outside the text. A value
  // that starts right at the end of the text still counts as inside.
  if (t.valueData == nullptr) return -2;
  if (t.valueData < text.data() || t.valueData > text.data() + text.size()) return -1;
  return t.valueData - text.data();
}

// compareScans takes two tokens as equal when these strings are equal, so a token field that is
// not printed here is not compared.
std::string describe(const Token& t, StringView text) {
  std::ostringstream s;
  s << "kind " << static_cast<int>(t.kind) << " [" << t.pos << ", " << t.endPos << ") value \"" << toUtf8(t.value())
    << "\" at " << viewOffset(t, text) << " block " << t.isTextBlock << " radix " << static_cast<int>(t.radix)
    << " comments " << static_cast<int>(t.commentCount);
  return s.str();
}

std::string describe(const Comment& c) {
  std::ostringstream s;
  s << "style " << static_cast<int>(c.style) << " [" << c.pos << ", " << c.endPos << ") deprecated " << c.deprecated;
  return s.str();
}

std::string describe(const Tok& t, StringView text) {
  std::ostringstream s;
  // The place of the text is printed as an offset into the buffer, and a tok without a kind prints
  // -1. The shape flags run together as digits: 01001 is a detached // comment.
  s << t.getIndex() << " @" << t.getPosition() << "+" << t.length() << " at " << (t.getText().data() - text.data())
    << " token " << t.isToken() << " kind " << (t.getKind() ? static_cast<int>(*t.getKind()) : -1) << " shape "
    << t.isNewline() << t.isSlashSlashComment() << t.isSlashStarComment() << t.isJavadocComment() << t.isDetached();
  return s.str();
}

}  // namespace

// Positions refer to the original text, so edits must be in ascending order without overlap; a
// start before copied would wrap the unsigned length. In "abcdef", replacing [1, 3) by "X" and
// inserting "YZ" at 4 gives "aXdYZef".
String applyEdits(StringView text, const std::vector<Edit>& edits) {
  String out;
  size_t copied = 0;
  for (const Edit& e : edits) {
    out.append(text.substr(copied, static_cast<size_t>(e.pos) - copied));
    out += e.replacement;
    copied = static_cast<size_t>(e.endPos);
  }
  out.append(text.substr(copied));
  return out;
}

// Positions stay those of the old text, not shifted by the edits before them.
std::vector<TextEdit> textEditsOf(const std::vector<Edit>& edits) {
  std::vector<TextEdit> out;
  for (const Edit& e : edits) out.push_back(TextEdit{e.pos, e.endPos, static_cast<int>(e.replacement.size())});
  return out;
}

std::unique_ptr<ScannedText> completeScan(StringView text) {
  auto scan = std::make_unique<ScannedText>(text);
  scan->scanner().scanToEnd();
  return scan;
}

std::string compareScans(const ScannedText& fresh, const ScannedText& derived) {
  const JavaScanner& a = fresh.scanner();
  const JavaScanner& b = derived.scanner();
  std::ostringstream out;
  if (b.text().data() != a.text().data()) out << "the derived scan views another text\n";
  if (fresh.isCompleteAndClean() != derived.isCompleteAndClean()) out << "complete and clean differ\n";
  const std::vector<Token> ta = tokensOf(a);
  const std::vector<Token> tb = tokensOf(b);
  if (ta.size() != tb.size()) out << "token counts " << ta.size() << " and " << tb.size() << "\n";
  // Differing counts do not end the comparison: the common prefix is still walked to name the
  // first token that differs. It stops there, since one extra token would make the later ones
  // differ too.
  for (size_t i = 0; i < std::min(ta.size(), tb.size()); ++i) {
    const std::string da = describe(ta[i], a.text());
    const std::string db = describe(tb[i], b.text());
    if (da != db) {
      out << "token " << i << ": " << da << " | " << db << "\n";
      break;
    }
    std::vector<std::string> ca;
    std::vector<std::string> cb;
    for (const Comment& c : a.commentsOf(ta[i])) ca.push_back(describe(c));
    for (const Comment& c : b.commentsOf(tb[i])) cb.push_back(describe(c));
    if (ca != cb) {
      out << "the comments of token " << i << " differ\n";
      break;
    }
    const Comment* da2 = a.docComment(ta[i]);
    const Comment* db2 = b.docComment(tb[i]);
    if ((da2 == nullptr) != (db2 == nullptr) || (da2 && describe(*da2) != describe(*db2))) {
      out << "the doc comment of token " << i << " differs\n";
      break;
    }
  }
  if (a.comments().size() != b.comments().size()) {
    out << "comment counts " << a.comments().size() << " and " << b.comments().size() << "\n";
  }
  for (size_t i = 0; i < std::min(a.comments().size(), b.comments().size()); ++i) {
    if (describe(a.comments()[i]) != describe(b.comments()[i])) {
      out << "comment " << i << ": " << describe(a.comments()[i]) << " | " << describe(b.comments()[i]) << "\n";
      break;
    }
  }
  return out.str();
}

std::string compareInputs(const JavaInput& fresh, const JavaInput& derived) {
  std::ostringstream out;
  const StringView text = fresh.getText();
  if (fresh.getkN() != derived.getkN()) out << "kN " << fresh.getkN() << " and " << derived.getkN() << "\n";
  const std::vector<Tok>& a = fresh.getToks();
  const std::vector<Tok>& b = derived.getToks();
  if (a.size() != b.size()) out << "tok counts " << a.size() << " and " << b.size() << "\n";
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
    if (describe(a[i], text) != describe(b[i], derived.getText())) {
      out << "tok " << i << ": " << describe(a[i], text) << " | " << describe(b[i], derived.getText()) << "\n";
      break;
    }
  }
  const auto& ka = fresh.getTokens();
  const auto& kb = derived.getTokens();
  if (ka.size() != kb.size()) out << "token counts " << ka.size() << " and " << kb.size() << "\n";
  for (size_t i = 0; i < std::min(ka.size(), kb.size()); ++i) {
    // Pointers into two separate vectors cannot match, so each is turned into an index into its
    // own input's toks before comparing.
    if (&ka[i].getTok() - a.data() != &kb[i].getTok() - b.data() ||
        ka[i].getToksBefore().runBegin() - a.data() != kb[i].getToksBefore().runBegin() - b.data() ||
        ka[i].getToksAfter().runEnd() - a.data() != kb[i].getToksAfter().runEnd() - b.data()) {
      out << "token " << i << " groups other toks\n";
      break;
    }
  }
  if (fresh.getLineCount() != derived.getLineCount()) out << "line counts differ\n";
  if (fresh.getRangeCount() != derived.getRangeCount()) out << "range counts differ\n";
  for (int i = 0; i < std::min(fresh.getRangeCount(), derived.getRangeCount()); ++i) {
    if (fresh.getRanges(i) != derived.getRanges(i)) {
      out << "the token range of line " << i << " differs\n";
      break;
    }
  }
  // Samples the start, middle and end instead of each position: 0, 5 and 10 for a text of length
  // 10.
  for (int pos : {0, static_cast<int>(text.size()) / 2, static_cast<int>(text.size())}) {
    if (fresh.getLineNumber(pos) != derived.getLineNumber(pos) ||
        fresh.getColumnNumber(pos) != derived.getColumnNumber(pos)) {
      out << "the line or column of " << pos << " differs\n";
    }
  }
  return out.str();
}

// Each input is built in its own try, so that when the first is refused the second is still built
// and the messages can be compared. Exceptions other than FormatterException pass through to the
// caller.
std::string compareTokenized(const std::shared_ptr<const String>& text, std::unique_ptr<ScannedText> fresh,
                             std::unique_ptr<ScannedText> derived) {
  std::string freshError;
  std::string derivedError;
  std::unique_ptr<JavaInput> a;
  std::unique_ptr<JavaInput> b;
  try {
    a = std::make_unique<JavaInput>(text, std::move(fresh));
  } catch (const FormatterException& e) {
    freshError = e.what();
  }
  try {
    b = std::make_unique<JavaInput>(text, std::move(derived));
  } catch (const FormatterException& e) {
    derivedError = e.what();
  }
  if (freshError != derivedError) return "tokenizing fails with \"" + freshError + "\" and \"" + derivedError + "\"";
  // When both were refused with the same message there are no inputs to compare, and that counts
  // as agreement.
  return a && b ? compareInputs(*a, *b) : std::string();
}

}  // namespace zd::frontend
