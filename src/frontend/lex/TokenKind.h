// TokenKind: the kinds of lexical token the Java scanner reports, named as
// the compiler front end names them. Contextual words (record, sealed,
// permits, var, yield, module, when, ...) scan as IDENTIFIER.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace zd::frontend {

// clang-format off
#define ZD_TOKEN_KINDS(X) \
  X(EOF_, "EOF") X(ERROR, "ERROR") X(IDENTIFIER, "IDENTIFIER") \
  X(ABSTRACT, "ABSTRACT") X(ASSERT, "ASSERT") X(BOOLEAN, "BOOLEAN") X(BREAK, "BREAK") X(BYTE, "BYTE") \
  X(CASE, "CASE") X(CATCH, "CATCH") X(CHAR, "CHAR") X(CLASS, "CLASS") X(CONST, "CONST") \
  X(CONTINUE, "CONTINUE") X(DEFAULT, "DEFAULT") X(DO, "DO") X(DOUBLE, "DOUBLE") X(ELSE, "ELSE") \
  X(ENUM, "ENUM") X(EXTENDS, "EXTENDS") X(FINAL, "FINAL") X(FINALLY, "FINALLY") X(FLOAT, "FLOAT") \
  X(FOR, "FOR") X(GOTO, "GOTO") X(IF, "IF") X(IMPLEMENTS, "IMPLEMENTS") X(IMPORT, "IMPORT") \
  X(INSTANCEOF, "INSTANCEOF") X(INT, "INT") X(INTERFACE, "INTERFACE") X(LONG, "LONG") \
  X(NATIVE, "NATIVE") X(NEW, "NEW") X(PACKAGE, "PACKAGE") X(PRIVATE, "PRIVATE") \
  X(PROTECTED, "PROTECTED") X(PUBLIC, "PUBLIC") X(RETURN, "RETURN") X(SHORT, "SHORT") \
  X(STATIC, "STATIC") X(STRICTFP, "STRICTFP") X(SUPER, "SUPER") X(SWITCH, "SWITCH") \
  X(SYNCHRONIZED, "SYNCHRONIZED") X(THIS, "THIS") X(THROW, "THROW") X(THROWS, "THROWS") \
  X(TRANSIENT, "TRANSIENT") X(TRY, "TRY") X(VOID, "VOID") X(VOLATILE, "VOLATILE") X(WHILE, "WHILE") \
  X(INTLITERAL, "INTLITERAL") X(LONGLITERAL, "LONGLITERAL") X(FLOATLITERAL, "FLOATLITERAL") \
  X(DOUBLELITERAL, "DOUBLELITERAL") X(CHARLITERAL, "CHARLITERAL") X(STRINGLITERAL, "STRINGLITERAL") \
  X(STRINGFRAGMENT, "STRINGFRAGMENT") X(TRUE, "TRUE") X(FALSE, "FALSE") X(NULL_, "NULL") \
  X(UNDERSCORE, "UNDERSCORE") X(ARROW, "ARROW") X(COLCOL, "COLCOL") X(LPAREN, "LPAREN") \
  X(RPAREN, "RPAREN") X(LBRACE, "LBRACE") X(RBRACE, "RBRACE") X(LBRACKET, "LBRACKET") \
  X(RBRACKET, "RBRACKET") X(SEMI, "SEMI") X(COMMA, "COMMA") X(DOT, "DOT") X(ELLIPSIS, "ELLIPSIS") \
  X(EQ, "EQ") X(GT, "GT") X(LT, "LT") X(BANG, "BANG") X(TILDE, "TILDE") X(QUES, "QUES") \
  X(COLON, "COLON") X(EQEQ, "EQEQ") X(LTEQ, "LTEQ") X(GTEQ, "GTEQ") X(BANGEQ, "BANGEQ") \
  X(AMPAMP, "AMPAMP") X(BARBAR, "BARBAR") X(PLUSPLUS, "PLUSPLUS") X(SUBSUB, "SUBSUB") \
  X(PLUS, "PLUS") X(SUB, "SUB") X(STAR, "STAR") X(SLASH, "SLASH") X(AMP, "AMP") X(BAR, "BAR") \
  X(CARET, "CARET") X(PERCENT, "PERCENT") X(LTLT, "LTLT") X(GTGT, "GTGT") X(GTGTGT, "GTGTGT") \
  X(PLUSEQ, "PLUSEQ") X(SUBEQ, "SUBEQ") X(STAREQ, "STAREQ") X(SLASHEQ, "SLASHEQ") X(AMPEQ, "AMPEQ") \
  X(BAREQ, "BAREQ") X(CARETEQ, "CARETEQ") X(PERCENTEQ, "PERCENTEQ") X(LTLTEQ, "LTLTEQ") \
  X(GTGTEQ, "GTGTEQ") X(GTGTGTEQ, "GTGTGTEQ") X(MONKEYS_AT, "MONKEYS_AT") X(CUSTOM, "CUSTOM")
// clang-format on

enum class TokenKind : unsigned char {
// Takes the first argument of each entry and drops the text. EOF_ and NULL_ carry an underscore
// because EOF and NULL are macros of the standard headers, which would replace a bare enumerator
// name.
#define ZD_TOKEN_KIND_ENUM(name, text) name,
  // No entry sets a value, so kinds count from 0 in list order: EOF_ is 0, ERROR 1, IDENTIFIER 2.
  // Inserting an entry shifts those after it, and the name table shifts along as it expands the
  // same list.
  ZD_TOKEN_KINDS(ZD_TOKEN_KIND_ENUM)
#undef ZD_TOKEN_KIND_ENUM
};

// Indexed by the kind's value. The size comes from CUSTOM, which must stay last in the list: an
// entry after it would give the array more initializers than elements and stop the build. The
// views point at string literals, so a name handed out stays valid for the whole run.
inline constexpr std::array<std::string_view, static_cast<size_t>(TokenKind::CUSTOM) + 1> kTokenKindNames = {
#define ZD_TOKEN_KIND_NAME(name, text) text,
    ZD_TOKEN_KINDS(ZD_TOKEN_KIND_NAME)
#undef ZD_TOKEN_KIND_NAME
};

// The front end's name of a kind ("EOF", "IDENTIFIER", "GTGTEQ", ...).
inline std::string_view tokenKindName(TokenKind kind) { return kTokenKindNames[static_cast<size_t>(kind)]; }

// Look-up by name; nothing for an unknown name.
inline std::optional<TokenKind> tokenKindByName(std::string_view name) {
  // A linear search; an unknown name costs a pass over the whole table. The names are distinct, so
  // the first match is the only one.
  for (size_t i = 0; i < kTokenKindNames.size(); ++i) {
    // The match is exact, case included, and against the text, not the enumerator: "NULL" finds
    // NULL_, while "NULL_" finds nothing. For "IDENTIFIER" the entries at 0 and 1 differ and i = 2
    // is cast back.
    if (kTokenKindNames[i] == name) return static_cast<TokenKind>(i);
  }
  // Distinct from ERROR, a kind with a name of its own. An empty name ends here too, as no entry's
  // text is empty.
  return std::nullopt;
}

}  // namespace zd::frontend
