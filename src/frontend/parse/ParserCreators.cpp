// The parser's instance and array creation ("new", array initializers) and
// literals with their values.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "frontend/parse/Parser.h"
#include "frontend/parse/ParserSupport.h"

namespace zd::frontend {

using namespace parser;

// Creator:
//   [Annotations] Qualident [TypeArguments] ( ClassCreatorRest | ArrayCreatorRest )
//   [Annotations] BasicType ArrayCreatorRest
ExpressionTree* Parser::creator(int newpos, List<Tree> typeArgs) {
  // Annotations are read before the kind of type is known, because both a basic type and a class
  // name may carry them. The basic type branch leads only to an array, while a class name may go
  // on to a constructor call or an array.
  List<AnnotationTree> newAnnotations = typeAnnotationsOpt();
  if (isPrimitiveKind(token_.kind)) {
    if (!typeArgs.empty()) {
      // Type arguments on an array creation.
    }
    ExpressionTree* elemtype = basicType();
    if (!newAnnotations.empty()) elemtype = insertAnnotationsToMostInner(elemtype, newAnnotations, true);
    return arrayCreatorRest(newpos, elemtype);
  }
  // The caller's mode is kept here and put back once the whole class name is read, so neither type
  // mode nor the DIAMOND bit set below leaks into the parsing of arguments and dimensions.
  int prevmode = mode_;
  selectTypeMode();
  int identPos = token_.pos;
  ExpressionTree* t = finish(identifierAt(identPos, ident()));
  if (!newAnnotations.empty()) {
    // Annotations before a class name annotate its first name.
    for (AnnotationTree* a : newAnnotations) a->kind = Kind::TYPE_ANNOTATION;
    auto* at = make<AnnotatedTypeTree>(newAnnotations[0]->pos);
    at->annotations = newAnnotations;
    at->underlyingType = t;
    t = finish(at);
  }
  // Position of the latest "<", where a misplaced diamond is reported; -1 means no type arguments
  // have been met yet.
  int lastTypeargsPos = -1;
  if (token_.kind == TK::LT) {
    lastTypeargsPos = token_.pos;
    mode_ |= DIAMOND;
    t = typeArguments(t, true);
  }
  // Each round wraps what was read so far, so the name nests to the left: in "new a.b.C()" t is a,
  // then a.b, then (a.b).C.
  while (token_.kind == TK::DOT) {
    // In "new A<>.B()" the first name already has an empty argument list when the dot is met. The
    // error is logged at its "<" and the loop goes on, so the rest of the name is still consumed.
    if ((mode_ & DIAMOND) != 0 && lastTypeargsPos >= 0 && t->kind == Kind::PARAMETERIZED_TYPE &&
        static_cast<ParameterizedTypeTree*>(t)->arguments.empty()) {
      // A diamond before a dot.
      syntaxError(lastTypeargsPos, "compiler.err.cant.apply.diamond", u"cannot infer type arguments");
    }
    int pos = token_.pos;
    next();
    List<AnnotationTree> tyannos = typeAnnotationsOpt();
    auto* sel = make<MemberSelectTree>(pos);
    // The select is made at the dot's position, so its start has to be taken from the qualifier on
    // its left.
    sel->startPos = t->startPos;
    sel->selected = t;
    sel->name = ident();
    t = finish(sel);
    // Annotations after a dot, as in "a.@X B", wrap the whole select a.B, so the wrapper takes its
    // start from the select and not from the annotation.
    if (!tyannos.empty()) {
      auto* at = make<AnnotatedTypeTree>(tyannos[0]->pos);
      at->startPos = t->startPos;
      at->annotations = tyannos;
      at->underlyingType = t;
      t = finish(at);
    }
    if (token_.kind == TK::LT) {
      lastTypeargsPos = token_.pos;
      t = typeArguments(t, true);
    }
  }
  mode_ = prevmode;
  // "@" is accepted as well as "[", since a dimension may have its own annotations, as in "new T
  // @A [3]".
  if (token_.kind == TK::LBRACKET || token_.kind == TK::MONKEYS_AT) {
    return arrayCreatorRest(newpos, t);
  }
  if (token_.kind == TK::LPAREN) {
    return classCreatorRest(newpos, nullptr, typeArgs, t);
  }
  // With neither arguments nor a dimension, the class name is still returned in a creation tree
  // without arguments. The offending token is not consumed here; only the error end moves up to
  // it.
  syntaxError(token_.pos, "compiler.err.expected2", u"'(' or '[' expected");
  auto* nc = make<NewClassTree>(newpos);
  nc->clazz = t;
  nc->typeargs = typeArgs;
  nc->endPos = prevEndPos_;
  errorEndPos_ = std::max(errorEndPos_, token_.pos);
  return nc;
}

// InnerCreator: [Annotations] Identifier [TypeArguments] ClassCreatorRest
ExpressionTree* Parser::innerCreator(int newpos, List<Tree> typeArgs, ExpressionTree* encl) {
  // After "outer.new" a single simple name is read, with no dots and no array form, so this goes
  // straight on to the constructor arguments.
  List<AnnotationTree> newAnnotations = typeAnnotationsOpt();
  int identPos = token_.pos;
  ExpressionTree* t = finish(identifierAt(identPos, ident()));
  if (!newAnnotations.empty()) {
    auto* at = make<AnnotatedTypeTree>(newAnnotations[0]->pos);
    at->annotations = newAnnotations;
    at->underlyingType = t;
    t = finish(at);
  }
  if (token_.kind == TK::LT) {
    // The mode is restored after the type arguments so that the constructor arguments start from
    // the mode the caller had.
    int prevmode = mode_;
    t = typeArguments(t, true);
    mode_ = prevmode;
  }
  return classCreatorRest(newpos, encl, typeArgs, t);
}

// ArrayCreatorRest:
//   [Annotations] [ ] {[Annotations] []} ArrayInitializer
//   [Annotations] [ Expression ] {[Annotations] [ Expression ]} {[Annotations] []}
ExpressionTree* Parser::arrayCreatorRest(int newpos, ExpressionTree* elemtype) {
  List<AnnotationTree> annos = typeAnnotationsOpt();
  accept(TK::LBRACKET);
  // An empty first bracket gives no length, so an initializer has to follow; otherwise the missing
  // dimension is an error.
  if (token_.kind == TK::RBRACKET) {
    accept(TK::RBRACKET);
    // The first "[]" is the created array itself, and further pairs wrap the element type: "new
    // int[][]{...}" has the element type int[].
    elemtype = bracketsOpt(elemtype);
    if (!annos.empty()) {
      // Annotations of the first dimension go on the element type's array.
      auto* at = make<AnnotatedTypeTree>(annos[0]->pos);
      at->startPos = elemtype->startPos;
      at->annotations = annos;
      at->underlyingType = elemtype;
      at->endPos = elemtype->endPos;
      (void)at;
    }
    if (token_.kind == TK::LBRACE) {
      NewArrayTree* na = arrayInitializer(newpos, elemtype);
      if (!annos.empty()) {
        size_t m = mark();
        push(reinterpret_cast<Tree*>(const_cast<List<AnnotationTree>*>(&annos)));
        scratch_.resize(m);
        // The list is placed in the arena because the tree keeps a view of it, and annos is a
        // local that ends with this call.
        auto* dimAnnos = arena_.allocateArray<List<AnnotationTree>>(1);
        dimAnnos[0] = annos;
        na->dimAnnotations = Seq<List<AnnotationTree>>(dimAnnos, 1);
      }
      return na;
    }
    // The element type becomes a child of the error tree, which then starts no later than that
    // type does.
    ErroneousTree* err = syntaxErrorTree(token_.pos, single<Tree>(elemtype), "compiler.err.array.dimension.missing",
                                         u"array dimension missing");
    return err;
  }
  size_t dims = mark();
  // Runs parallel to the dimension expressions: one entry is added, possibly an empty list, before
  // each expression is pushed, so index i in both belongs to the same bracket.
  std::vector<List<AnnotationTree>> dimAnnotations;
  dimAnnotations.push_back(annos);
  push(parseExpression());
  accept(TK::RBRACKET);
  while (token_.kind == TK::LBRACKET || token_.kind == TK::MONKEYS_AT) {
    List<AnnotationTree> maybeDimAnnos = typeAnnotationsOpt();
    int pos = token_.pos;
    next();
    // The first empty bracket ends the sized dimensions: "new int[2][3][]" gives the dimensions 2
    // and 3 with the element type int[]. Its annotations go with the element type and not into
    // dimAnnotations.
    if (token_.kind == TK::RBRACKET) {
      // The remaining empty dimensions belong to the element type.
      next();
      elemtype = bracketsOptCont(elemtype, pos, maybeDimAnnos);
      break;
    }
    dimAnnotations.push_back(maybeDimAnnos);
    push(parseExpression());
    accept(TK::RBRACKET);
  }
  auto* na = make<NewArrayTree>(newpos);
  na->elemtype = elemtype;
  na->dims = take<ExpressionTree>(dims);
  // The vector dies on return, so its lists are copied to the arena, where the tree's view of them
  // stays valid.
  auto* da = arena_.allocateArray<List<AnnotationTree>>(dimAnnotations.size());
  std::copy(dimAnnotations.begin(), dimAnnotations.end(), da);
  na->dimAnnotations = Seq<List<AnnotationTree>>(da, dimAnnotations.size());
  finish(na);
  if (token_.kind == TK::LBRACE) {
    syntaxError(token_.pos, "compiler.err.illegal.array.creation.both.dimension.and.initialization",
                u"array creation with both dimension expression and initialization is illegal");
    // The initializer is parsed only to consume its tokens, and its tree is dropped, so parsing
    // resumes after the closing brace.
    arrayInitializer(token_.pos, nullptr);
  }
  return na;
}

// ClassCreatorRest: Arguments [ClassBody]
NewClassTree* Parser::classCreatorRest(int newpos, ExpressionTree* encl, List<Tree> typeArgs, ExpressionTree* t) {
  List<ExpressionTree> args = arguments();
  ClassTree* body = nullptr;
  if (token_.kind == TK::LBRACE) {
    int pos = token_.pos;
    // An anonymous class has no name, so its body is parsed with an empty one.
    List<Tree> defs = classInterfaceOrRecordBody(u"", false, false);
    auto* mods = make<ModifiersTree>(-1);
    body = make<ClassTree>(pos, Kind::CLASS);
    body->mods = mods;
    body->defs = defs;
    finish(body);
  }
  auto* nc = make<NewClassTree>(newpos);
  // In "outer.new Inner()" the tree's position is that of the creation, but its text begins with
  // the enclosing expression.
  if (encl != nullptr) nc->startPos = encl->startPos;
  nc->encl = encl;
  nc->typeargs = typeArgs;
  nc->clazz = t;
  nc->args = args;
  nc->def = body;
  return finish(nc);
}

// ArrayInitializer: { [VariableInitializer {, VariableInitializer}] [,] }
NewArrayTree* Parser::arrayInitializer(int newpos, ExpressionTree* t) {
  // Nested braces recurse through variableInitializer(), so each level counts towards the nesting
  // limit. The count must be lowered again on the way out, or sibling initializers would add up as
  // if nested.
  depth_++;
  checkNesting();
  accept(TK::LBRACE);
  size_t elems = mark();
  // A lone comma is allowed, so "{,}" is an empty initializer; no element may follow that comma.
  if (token_.kind == TK::COMMA) {
    next();
  } else if (token_.kind != TK::RBRACE) {
    push(variableInitializer());
    while (token_.kind == TK::COMMA) {
      next();
      // A comma just before the closing brace adds no element: "{1, 2,}" has two.
      if (token_.kind == TK::RBRACE) break;
      push(variableInitializer());
    }
  }
  accept(TK::RBRACE);
  depth_--;
  auto* na = make<NewArrayTree>(newpos);
  na->elemtype = t;
  na->elems = take<ExpressionTree>(elems);
  // Tells "{}" from an array created without an initializer, as elems is empty in both.
  na->hasInitializers = true;
  return finish(na);
}

// VariableInitializer: ArrayInitializer | Expression
ExpressionTree* Parser::variableInitializer() {
  if (token_.kind == TK::LBRACE) return arrayInitializer(token_.pos, nullptr);
  return parseExpression();
}

// Literal: the current token, with a folded minus sign when negative.
ExpressionTree* Parser::literal(int pos, bool negative) {
  // The token is copied because next() replaces token_; everything below reads the copy.
  Token t = token_;
  next();
  LiteralTree* lit;
  switch (t.kind) {
    case TK::INTLITERAL:
    case TK::LONGLITERAL: {
      bool isLong = t.kind == TK::LONGLITERAL;
      lit = make<LiteralTree>(pos, isLong ? Kind::LONG_LITERAL : Kind::INT_LITERAL);
      // Digits in the radix; the value must fit 32 (or 64) bits unsigned for
      // radix 2, 8 and 16, and signed (with the minus) for radix 10.
      StringView digits = t.value();
      int radix = t.radix == 0 ? 10 : t.radix;
      // 128 bits hold the limits up to 2^64 exactly. tooLarge is set as soon as the value passes
      // 2^64 and is never cleared, so a very long literal stays an error even if later digits wrap
      // the value.
      unsigned __int128 value = 0;
      bool tooLarge = false;
      bool badDigit = false;
      size_t i = 0;
      if (radix == 8 && !digits.empty() && digits[0] == '0') i = 1;
      for (; i < digits.size(); i++) {
        char16_t c = digits[i];
        int d = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : 99;
        if (d >= radix) {
          badDigit = true;
          break;
        }
        value = value * radix + d;
        if (value > (static_cast<unsigned __int128>(1) << 64)) tooLarge = true;
      }
      // For int, decimal allows 2147483647, or 2147483648 under a minus, while the other radices
      // allow up to 0xFFFFFFFF. The check is skipped after a bad digit, so a literal gets one
      // error at most.
      if (!badDigit) {
        unsigned __int128 limit;
        if (radix == 10) {
          limit = isLong ? (static_cast<unsigned __int128>(1) << 63) : (static_cast<unsigned __int128>(1) << 31);
          if (!negative) limit -= 1;
        } else {
          limit =
              isLong ? (static_cast<unsigned __int128>(1) << 64) - 1 : (static_cast<unsigned __int128>(1) << 32) - 1;
        }
        if (value > limit) tooLarge = true;
      }
      if (badDigit) {
        // Reported at the digit's index in the literal's digits.
        int index = static_cast<int>(i);
        if (radix == 2) {
          syntaxError(t.pos + index, "compiler.err.illegal.digit.in.binary.literal",
                      u"illegal digit in a binary literal");
        } else {
          syntaxError(t.pos + index, "compiler.err.illegal.digit.in.octal.literal",
                      u"illegal digit in an octal literal");
        }
      } else if (tooLarge) {
        syntaxError(t.pos, "compiler.err.int.number.too.large", u"integer number too large");
      }
      // Going through the unsigned type keeps the bit pattern, so the int 0xFFFFFFFF becomes -1.
      int64_t v;
      if (isLong) {
        v = static_cast<int64_t>(static_cast<uint64_t>(value));
      } else {
        v = static_cast<int32_t>(static_cast<uint32_t>(value));
      }
      // Negating in unsigned arithmetic avoids signed overflow: for -9223372036854775808L v is
      // already the smallest long, and it stays so.
      if (negative)
        v = isLong ? static_cast<int64_t>(0 - static_cast<uint64_t>(v))
                   : static_cast<int32_t>(0u - static_cast<uint32_t>(v));
      lit->integral = v;
      break;
    }
    case TK::FLOATLITERAL:
    case TK::DOUBLELITERAL: {
      bool isFloat = t.kind == TK::FLOATLITERAL;
      lit = make<LiteralTree>(pos, isFloat ? Kind::FLOAT_LITERAL : Kind::DOUBLE_LITERAL);
      std::string s;
      if (t.radix == 16) s = "0x";
      for (char16_t c : t.value()) {
        if (c == 'f' || c == 'F' || c == 'd' || c == 'D') {
          if (t.radix != 16 || true) {
            // The suffix (hexadecimal floats have no hex digit after "p").
            continue;
          }
        }
        s += static_cast<char>(c);
      }
      // A hexadecimal float's digits include a-f; only drop a trailing suffix.
      if (t.radix == 16) {
        s = "0x";
        StringView v = t.value();
        if (!v.empty() && (v.back() == 'f' || v.back() == 'F' || v.back() == 'd' || v.back() == 'D')) {
          v = v.substr(0, v.size() - 1);
        }
        for (char16_t c : v) s += static_cast<char>(c);
      }
      errno = 0;
      char* end = nullptr;
      double d;
      // A zero result is right for "0.0" but means underflow for "1e-400", so this records whether
      // a nonzero digit was written. The scan stops at the exponent, so the 5 in "0e5" does not
      // count.
      bool zeroDigits = true;
      for (char c : s) {
        if (c == 'e' || c == 'E' || (t.radix == 16 && (c == 'p' || c == 'P'))) break;
        if ((c >= '1' && c <= '9') || (t.radix == 16 && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))) {
          if (!(t.radix == 16 && c == 'x')) zeroDigits = false;
        }
      }
      if (isFloat) {
        // Converting straight to float rounds once and applies float's own range: "1e39f" is
        // infinite here though it would fit a double. Widening the result to double is exact.
        float f = std::strtof(s.c_str(), &end);
        d = f;
        if (std::isinf(f)) {
          syntaxError(t.pos, "compiler.err.fp.number.too.large", u"floating-point number too large");
        } else if (f == 0 && !zeroDigits) {
          syntaxError(t.pos, "compiler.err.fp.number.too.small", u"floating-point number too small");
        }
      } else {
        d = std::strtod(s.c_str(), &end);
        if (std::isinf(d)) {
          syntaxError(t.pos, "compiler.err.fp.number.too.large", u"floating-point number too large");
        } else if (d == 0 && !zeroDigits) {
          syntaxError(t.pos, "compiler.err.fp.number.too.small", u"floating-point number too small");
        }
      }
      lit->floating = d;
      break;
    }
    case TK::CHARLITERAL:
      lit = make<LiteralTree>(pos, Kind::CHAR_LITERAL);
      // The value is the first UTF-16 unit, or 0 when the token has no text.
      lit->integral = t.value().empty() ? 0 : t.value()[0];
      break;
    case TK::STRINGLITERAL:
      lit = make<LiteralTree>(pos, Kind::STRING_LITERAL);
      lit->text = name(t);
      break;
    case TK::TRUE:
    case TK::FALSE:
      lit = make<LiteralTree>(pos, Kind::BOOLEAN_LITERAL);
      lit->integral = t.kind == TK::TRUE ? 1 : 0;
      break;
    case TK::NULL_:
      lit = make<LiteralTree>(pos, Kind::NULL_LITERAL);
      break;
    // A token of another kind is consumed too and gives a null literal, with no error reported
    // here.
    default:
      lit = make<LiteralTree>(pos, Kind::NULL_LITERAL);
      break;
  }
  // The end comes from the literal's token, while pos is the caller's choice.
  lit->endPos = t.endPos;
  return lit;
}

}  // namespace zd::frontend
