/*
 * Turns the text of a documentation reference into a tree by cutting it at "/", "#" and "(" and
 * reading the pieces between. The qualifier goes whole to a TypeReader, while the parameter list
 * is first split at its outer commas and each part gets a reader of its own. A reader walks its
 * text with a single cursor and may stop before the end, so its callers check that nothing is left
 * over. A failure at any step comes back as nullopt and drops what was read so far.
 */
#include "frontend/parse/DocReferenceParser.h"

#include <vector>

#include "base/Chars.h"

namespace zd::frontend {

namespace {

bool isSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\f' || c == u'\n' || c == u'\r'; }

// The reserved words, which name nothing in a reference (the primitive
// types are read as types).
bool isKeyword(StringView word) {
  static constexpr StringView keywords[] = {
      u"abstract", u"assert",       u"break",      u"case",   u"catch",      u"class",     u"const",    u"continue",
      u"default",  u"do",           u"else",       u"enum",   u"extends",    u"final",     u"finally",  u"for",
      u"goto",     u"if",           u"implements", u"import", u"instanceof", u"interface", u"native",   u"new",
      u"package",  u"private",      u"protected",  u"public", u"return",     u"static",    u"strictfp", u"super",
      u"switch",   u"synchronized", u"this",       u"throw",  u"throws",     u"transient", u"try",      u"volatile",
      u"while",    u"true",         u"false",      u"null",   u"_"};
  for (StringView k : keywords) {
    if (word == k) return true;
  }
  return false;
}

// An index at or past the end gives false, so callers can probe the next position without a bounds
// check of their own.
bool isIdentifierStartAt(StringView s, size_t i) {
  return i < s.size() && chars::isJavaIdentifierStart(codePointAt(s, i));
}

// Reads a type of a reference: a primitive type, a wildcard, or a dotted
// name with type arguments; then array dimensions or "...".
class TypeReader {
 public:
  explicit TypeReader(StringView s) : s_(s) {}

  // Recurses on the same cursor for bounds and type arguments. On failure the cursor is not put
  // back, so a reader is of no further use after nullopt.
  std::optional<DocTypeTree> type() {
    skipSpaces();
    DocTypeTree t;
    if (peek(u'?')) {
      ++i_;
      t.kind = DocTypeTree::Kind::WILDCARD;
      skipSpaces();
      // Looks without consuming: in "List<? foo>" the cursor stays before foo, and the argument
      // loop, which wants "," or ">" there, rejects the type.
      String word = lookIdentifier();
      if (word == u"extends" || word == u"super") {
        i_ += word.size();
        auto bound = type();
        if (!bound) return std::nullopt;
        t.arguments.push_back(std::move(*bound));
      }
      return t;
    }
    if (!isIdentifierStartAt(s_, i_)) return std::nullopt;
    String first = identifier();
    static constexpr StringView primitives[] = {u"boolean", u"byte",  u"char",   u"short", u"int",
                                                u"long",    u"float", u"double", u"void"};
    bool primitive = false;
    for (StringView p : primitives) primitive = primitive || first == p;
    if (!primitive && isKeyword(first)) return std::nullopt;
    t.kind = primitive ? DocTypeTree::Kind::PRIMITIVE : DocTypeTree::Kind::NAME;
    t.names.push_back(std::move(first));
    // The parts of a dotted name share one argument list: "Map<K, V>.Entry" gives the names Map,
    // Entry and the arguments K, V. A primitive skips this loop, so "int.x" leaves ".x" for the
    // caller to reject.
    while (!primitive) {
      skipSpaces();
      if (peek(u'<')) {
        ++i_;
        while (true) {
          auto argument = type();
          if (!argument) return std::nullopt;
          t.arguments.push_back(std::move(*argument));
          skipSpaces();
          if (peek(u',')) {
            ++i_;
            continue;
          }
          if (!peek(u'>')) return std::nullopt;
          ++i_;
          break;
        }
        skipSpaces();
      }
      // A dot with no identifier right after it stays unread. That leaves "..." to the dimension
      // loop below, and makes "a. b" fail in the caller as leftover text.
      if (peek(u'.') && !s_.substr(i_).starts_with(u"...") && isIdentifierStartAt(s_, i_ + 1)) {
        ++i_;
        t.names.push_back(identifier());
        if (isKeyword(t.names.back())) return std::nullopt;
        continue;
      }
      break;
    }
    // Both forms add up, so "String[]..." has 2 dimensions.
    while (true) {
      skipSpaces();
      if (s_.substr(i_).starts_with(u"[]")) {
        i_ += 2;
        ++t.dimensions;
      } else if (s_.substr(i_).starts_with(u"...")) {
        i_ += 3;
        ++t.dimensions;
      } else {
        break;
      }
    }
    return t;
  }

  // Gives an empty string and leaves the cursor alone when no identifier starts here. It steps by
  // code point, since one may take two char16_t units.
  String identifier() {
    size_t start = i_;
    while (i_ < s_.size()) {
      int units;
      char32_t cp = codePointAt(s_, i_, &units);
      if (i_ == start ? !chars::isJavaIdentifierStart(cp) : !chars::isJavaIdentifierPart(cp)) break;
      i_ += units;
    }
    return String(s_.substr(start, i_ - start));
  }

  void skipSpaces() {
    while (i_ < s_.size() && isSpace(s_[i_])) ++i_;
  }
  bool peek(char16_t c) const { return i_ < s_.size() && s_[i_] == c; }
  bool atEnd() const { return i_ >= s_.size(); }
  size_t pos() const { return i_; }

 private:
  String lookIdentifier() {
    size_t save = i_;
    String word = identifier();
    i_ = save;
    return word;
  }

  StringView s_;
  size_t i_ = 0;
};

// Splits at commas that no angle bracket encloses.
std::vector<StringView> splitParameters(StringView s) {
  // "Map<K, V>, int" gives "Map<K, V>" and " int". Empty text still gives one empty part, which is
  // why the caller handles a blank list before splitting.
  std::vector<StringView> parts;
  int depth = 0;
  size_t start = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == u'<') ++depth;
    if (s[i] == u'>') --depth;
    if (s[i] == u',' && depth == 0) {
      parts.push_back(s.substr(start, i - start));
      start = i + 1;
    }
  }
  parts.push_back(s.substr(start));
  return parts;
}

// The qualifier part of a reference: a dotted name (type arguments and
// dimensions allowed), all of the text.
std::optional<DocTypeTree> readWholeType(StringView s) {
  TypeReader reader(s);
  auto t = reader.type();
  reader.skipSpaces();
  if (!t || !reader.atEnd() || t->kind == DocTypeTree::Kind::WILDCARD) return std::nullopt;
  return t;
}

// A parameter: a type, optionally followed by a parameter name.
std::optional<DocTypeTree> readParameter(StringView s) {
  TypeReader reader(s);
  auto t = reader.type();
  if (!t || t->kind == DocTypeTree::Kind::WILDCARD) return std::nullopt;
  reader.skipSpaces();
  if (!reader.atEnd()) {
    // identifier() also moves the cursor past the parameter name, so the end check below accepts
    // "int a" and rejects "int a b".
    if (!isIdentifierStartAt(s, reader.pos()) || isKeyword(reader.identifier())) return std::nullopt;
    reader.skipSpaces();
    if (!reader.atEnd()) return std::nullopt;
  }
  return t;
}

}  // namespace

bool namesMember(const DocReferenceTree& reference) {
  return !reference.memberName.empty() || reference.paramTypes.has_value();
}

bool isDocIdentifier(StringView word) {
  if (!isIdentifierStartAt(word, 0)) return false;
  for (size_t i = 0; i < word.size();) {
    int units;
    if (!chars::isJavaIdentifierPart(codePointAt(word, i, &units))) return false;
    i += units;
  }
  return !isKeyword(word);
}

std::optional<DocReferenceTree> parseValueReference(StringView signature) {
  if (signature.find(u'#') != StringView::npos || signature.find(u'(') != StringView::npos) {
    auto reference = parseDocReference(signature);
    // An anchor is no constant.
    if (reference && reference->memberName.starts_with(u'#')) return std::nullopt;
    return reference;
  }
  // Here "MAX" becomes a member name, where parseDocReference would read it as a type. "Foo.MAX"
  // fails, as a dot is no identifier part.
  if (!isDocIdentifier(signature)) return std::nullopt;
  return DocReferenceTree{String(signature), String(), std::nullopt, String(signature), std::nullopt};
}

std::optional<DocReferenceTree> parseDocReference(StringView signature) {
  DocReferenceTree ref;
  ref.signature = String(signature);
  StringView rest = signature;
  size_t hash = rest.find(u'#');
  size_t paren = rest.find(u'(');
  size_t slash = rest.find(u'/');
  // npos is larger than any index, so a missing "#" or "(" passes these tests. In "Foo##a/b" the
  // slash (6) comes after the hash (3) and belongs to the anchor, not to a module.
  if (slash != StringView::npos && slash < hash && slash < paren) {
    ref.moduleName = String(rest.substr(0, slash));
    rest = rest.substr(slash + 1);
    // A module alone.
    if (rest.empty()) return ref;
    // The earlier offsets counted the module name: in "java.base/java.util.List#add(int)" the hash
    // moves from 24 to 14.
    hash = rest.find(u'#');
    paren = rest.find(u'(');
  }
  StringView qualifier;
  StringView member;
  if (hash != StringView::npos) {
    qualifier = rest.substr(0, hash);
    member = rest.substr(hash + 1);
  } else if (paren != StringView::npos) {
    // Without "#", a simple name directly followed by parameters is a
    // member of the current class; a qualified one is no reference.
    member = rest;
    // Looks for a dot before the parenthesis alone, so "add(java.util.List)" passes and
    // "List.add(int)" does not.
    if (paren == 0 || rest.substr(0, paren).find(u'.') != StringView::npos) return std::nullopt;
  } else {
    qualifier = rest;
  }
  if (!qualifier.empty()) {
    ref.qualifierExpression = readWholeType(qualifier);
    if (!ref.qualifierExpression) return std::nullopt;
  } else if (member.empty()) {
    return std::nullopt;
  }
  // "#" needs a member after it.
  if (hash != StringView::npos && member.empty()) return std::nullopt;
  if (!member.empty()) {
    size_t open = member.find(u'(');
    ref.memberName = String(member.substr(0, open));
    // After "##" comes an anchor, any text.
    if (!ref.memberName.starts_with(u'#') && !isDocIdentifier(ref.memberName)) return std::nullopt;
    if (open != StringView::npos) {
      // The closing parenthesis must be the last character, which also keeps the length below from
      // wrapping: "add(int)" has size 8 and open 3, so 3 characters are taken from index 4.
      if (!member.ends_with(u")")) return std::nullopt;
      StringView params = member.substr(open + 1, member.size() - open - 2);
      std::vector<DocTypeTree> types;
      bool blank = true;
      for (char16_t c : params) blank = blank && isSpace(c);
      if (!blank) {
        for (StringView p : splitParameters(params)) {
          auto t = readParameter(p);
          if (!t) return std::nullopt;
          types.push_back(std::move(*t));
        }
      }
      // Set even when empty, so that "add()" has a list of no types while "add" has no list at
      // all.
      ref.paramTypes = std::move(types);
    }
  }
  return ref;
}

}  // namespace zd::frontend
