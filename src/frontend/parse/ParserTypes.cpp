// The parser's types: type uses with their annotations, type arguments and
// wildcards, array brackets, and class literals of primitive and array
// types.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "frontend/parse/Parser.h"
#include "frontend/parse/ParserSupport.h"

namespace zd::frontend {

// Literals compared with names are views of known length.
using namespace std::string_view_literals;

using namespace parser;

// Annotations come before the type in the source, so they are read first and handed on.
// typeArgument() calls the other overload directly, since it has already consumed them while
// looking for a "?".
ExpressionTree* Parser::parseType(bool allowVar) {
  List<AnnotationTree> annotations = typeAnnotationsOpt();
  return parseType(allowVar, annotations);
}

// The annotations are attached only once the whole type is known, because they belong to the
// element type: "@A int[]" becomes an array of "@A int", not an annotated array.
ExpressionTree* Parser::parseType(bool allowVar, List<AnnotationTree> annotations) {
  ExpressionTree* result = unannotatedType(allowVar);
  if (!annotations.empty()) result = insertAnnotationsToMostInner(result, annotations, false);
  return result;
}

ExpressionTree* Parser::unannotatedType(bool allowVar) {
  ExpressionTree* result = term(TYPE);
  // Only a bare identifier is checked. The error is reported but the identifier is still returned,
  // so parsing goes on with a usable node.
  if (!allowVar && result->kind == Kind::IDENTIFIER && static_cast<IdentifierTree*>(result)->name == u"var"sv) {
    syntaxError(result->pos, "compiler.err.restricted.type.not.allowed.here", u"'var' is not allowed here");
  }
  return result;
}

ExpressionTree* Parser::typeArgumentsOpt(ExpressionTree* t) {
  // When the mode rules out a type or forbids parameters, "<" is left unconsumed and t is returned
  // as it came.
  if (token_.kind == TK::LT && isMode(TYPE) && !isMode(NOPARAMS)) {
    selectTypeMode();
    return typeArguments(t, false);
  }
  return t;
}

// useMode names the mode in which arguments are legal at this point, and it stays in mode_
// afterwards. An empty list means either that there was no "<" or that it was illegal here.
List<Tree> Parser::typeArgumentsOpt(int useMode) {
  if (token_.kind == TK::LT) {
    if ((mode_ & useMode) == 0 || isMode(NOPARAMS)) {
      illegal();
      return List<Tree>();
    }
    mode_ = useMode;
    return typeArguments(false);
  }
  return List<Tree>();
}

// TypeArguments: < TypeArgument {, TypeArgument} >  (or the diamond <>)
List<Tree> Parser::typeArguments(bool diamondAllowed) {
  // Arguments gather on a stack shared with nested lists; the mark tells take() where this list
  // begins.
  size_t args = mark();
  if (token_.kind == TK::LT) {
    next();
    if (token_.kind == TK::GT && diamondAllowed) {
      // The list is empty for a diamond, so this bit is what tells the caller that "<>" was
      // written.
      mode_ |= DIAMOND;
      next();
      return List<Tree>();
    }
    int prevmode = mode_;
    // In expression mode only plain types are accepted; wildcards are parsed only outside it.
    push(!isMode(EXPR) ? typeArgument() : parseType());
    while (token_.kind == TK::COMMA) {
      next();
      push(!isMode(EXPR) ? typeArgument() : parseType());
    }
    mode_ = prevmode;
    // The lexer joins adjacent closers, so one token may close several lists. In
    // "List<List<String>>" the inner list meets GTGT and splits off one ">", and the outer list
    // then finds a plain GT.
    switch (token_.kind) {
      case TK::GTGTGTEQ:
      case TK::GTGTEQ:
      case TK::GTEQ:
      case TK::GTGTGT:
      case TK::GTGT:
        splitGreater();
        break;
      case TK::GT:
        next();
        break;
      default:
        // The error node joins the list as an extra element, so the arguments already parsed are
        // kept.
        push(syntaxErrorTree(token_.pos, {}, "compiler.err.expected2", u"> or ',' expected"));
        break;
    }
  } else {
    push(syntaxErrorTree(token_.pos, {}, "compiler.err.expected", u"'<' expected"));
  }
  return take<Tree>(args);
}

ExpressionTree* Parser::typeArguments(ExpressionTree* t, bool diamondAllowed) {
  int pos = token_.pos;
  int prevmode = mode_;
  // EXPR is absent from this mode, which is what lets the arguments include wildcards.
  mode_ = TYPE | TYPEARG | (mode_ & DIAMOND);
  List<Tree> args = typeArguments(diamondAllowed);
  bool diamond = (mode_ & DIAMOND) != 0;
  mode_ = prevmode;
  // Restoring the mode would lose a diamond found inside, so the bit is carried over for the
  // caller.
  if (diamond) mode_ |= DIAMOND;
  auto* ta = make<ParameterizedTypeTree>(pos);
  ta->startPos = t->startPos;
  ta->clazz = t;
  ta->arguments = args;
  return finish(ta);
}

// TypeArgument: Type | [Annotations] ? [(extends | super) Type]
ExpressionTree* Parser::typeArgument() {
  List<AnnotationTree> annotations = typeAnnotationsOpt();
  // Without a "?" the annotations belong to an ordinary type. Passing false makes "List<var>" an
  // error.
  if (token_.kind != TK::QUES) return parseType(false, annotations);
  int pos = token_.pos;
  next();
  WildcardTree* w;
  if (token_.kind == TK::EXTENDS) {
    next();
    w = make<WildcardTree>(pos, Kind::EXTENDS_WILDCARD);
    w->inner = parseType();
  } else if (token_.kind == TK::SUPER) {
    next();
    w = make<WildcardTree>(pos, Kind::SUPER_WILDCARD);
    w->inner = parseType();
  } else if (isLaxIdentifier(token_.kind)) {
    // "? Foo": a missing bound keyword, reported at the "?".
    w = make<WildcardTree>(pos, Kind::UNBOUNDED_WILDCARD);
    // The identifier is not consumed; it is left for typeArguments() to deal with.
    finish(w);
    syntaxError(pos, "compiler.err.expected3", u">, extends, or super expected");
    return w;
  } else {
    w = make<WildcardTree>(pos, Kind::UNBOUNDED_WILDCARD);
  }
  finish(w);
  if (!annotations.empty()) {
    // The wrapper is positioned at the first annotation, the wildcard at its "?".
    auto* at = make<AnnotatedTypeTree>(annotations[0]->pos);
    at->annotations = annotations;
    at->underlyingType = w;
    return finish(at);
  }
  return w;
}

// BracketsOpt: { [Annotations] [ ] }
ExpressionTree* Parser::brackets(ExpressionTree* t, List<AnnotationTree> annotations) {
  // Two sets of annotations meet here: the parameter holds those written before the element type,
  // while these belong to the bracket pair that follows.
  List<AnnotationTree> nextLevelAnnotations = typeAnnotationsOpt();
  if (token_.kind == TK::LBRACKET) {
    int pos = token_.pos;
    next();
    accept(TK::RBRACKET);
    t = bracketsOptCont(t, pos, nextLevelAnnotations);
  } else if (!nextLevelAnnotations.empty()) {
    if (permitTypeAnnotationsPushBack_) {
      // No bracket followed, so the annotations may belong to something the caller reads next,
      // such as the "..." in "String @A ... args". They are stored for it instead of being
      // rejected.
      typeAnnotationsPushedBack_.assign(nextLevelAnnotations.begin(), nextLevelAnnotations.end());
    } else {
      illegal(nextLevelAnnotations[0]->pos);
      return erroneous(nextLevelAnnotations[0]->pos);
    }
  }
  // Done last, so that the walk to the element type passes through the arrays just built.
  if (!annotations.empty()) t = insertAnnotationsToMostInner(t, annotations, false);
  return t;
}

// The dimensions after a first "[]" at pos (already consumed) with its
// annotations: the first pair is the outermost array type.
ExpressionTree* Parser::bracketsOptCont(ExpressionTree* t, int pos, List<AnnotationTree> annotations) {
  struct Dim {
    int pos;
    List<AnnotationTree> annotations;
  };
  std::vector<Dim> dims;
  dims.push_back(Dim{pos, annotations});
  while (true) {
    List<AnnotationTree> annos = typeAnnotationsOpt();
    // In expression mode a "[" counts as a dimension only if "]" comes right after it; otherwise
    // it is left for the caller. In other modes accept() reports a missing "]".
    if (token_.kind == TK::LBRACKET && (peekKind(1) == TK::RBRACKET || !isMode(EXPR))) {
      int p = token_.pos;
      next();
      accept(TK::RBRACKET);
      dims.push_back(Dim{p, annos});
      continue;
    }
    if (!annos.empty()) {
      if (permitTypeAnnotationsPushBack_) {
        typeAnnotationsPushedBack_.assign(annos.begin(), annos.end());
      } else {
        illegal(annos[0]->pos);
      }
    }
    break;
  }
  int end = prevEndPos_;
  // Building from the last pair outwards makes the first pair the outermost. For "int @A [] @B []"
  // the "@B" array wraps int first, then the "@A" array wraps that.
  for (size_t i = dims.size(); i-- > 0;) {
    auto* arr = make<ArrayTypeTree>(dims[i].pos);
    arr->startPos = t->startPos;
    arr->elemtype = t;
    arr->endPos = end;
    t = arr;
    if (!dims[i].annotations.empty()) {
      auto* at = make<AnnotatedTypeTree>(dims[i].pos);
      at->startPos = t->startPos;
      at->annotations = dims[i].annotations;
      at->underlyingType = t;
      at->endPos = end;
      t = at;
    }
  }
  return t;
}

// BracketsSuffixExpr: . class  (after a primitive or array type in an
// expression)
ExpressionTree* Parser::bracketsSuffix(ExpressionTree* t) {
  // Handles "int.class" and "int[].class". If another word follows the dot, accept() reports it
  // and the select node is still built, under an error name.
  if (isMode(EXPR) && token_.kind == TK::DOT) {
    selectExprMode();
    int pos = token_.pos;
    next();
    auto* sel = make<MemberSelectTree>(pos);
    sel->startPos = t->startPos;
    sel->selected = t;
    if (token_.kind == TK::CLASS) {
      next();
      sel->name = u"class";
    } else {
      accept(TK::CLASS);
      sel->name = u"<error>";
    }
    return finish(sel);
  }
  if (isMode(TYPE)) {
    // Before "::" the mode is left open, since "int[]::new" is an expression even though it starts
    // with a type.
    if (token_.kind != TK::COLCOL) selectTypeMode();
  } else if (token_.kind != TK::COLCOL) {
    syntaxError(token_.pos, "compiler.err.dot.class.expected", u"'.class' expected");
  }
  return t;
}

// Consumes the current token whatever it is, so the caller must first check that it is a primitive
// type or "void".
ExpressionTree* Parser::basicType() {
  auto* prim = make<PrimitiveTypeTree>(token_.pos);
  prim->typetag = typeKindOf(token_.kind);
  next();
  return finish(prim);
}

// Puts type annotations on the innermost element type of an array type, or
// on the type itself.
ExpressionTree* Parser::insertAnnotationsToMostInner(ExpressionTree* type, List<AnnotationTree> annos,
                                                     bool atTypePosition) {
  // annos must not be empty, since its first element is read below. The annotation nodes are
  // changed in place.
  for (AnnotationTree* a : annos) a->kind = Kind::TYPE_ANNOTATION;
  // Walk down array types.
  ExpressionTree* mostInner = type;
  // Remembers the innermost array, whose element link has to be redirected at the end.
  Tree* lastArray = nullptr;
  while (true) {
    if (mostInner->kind == Kind::ARRAY_TYPE) {
      lastArray = mostInner;
      mostInner = static_cast<ExpressionTree*>(static_cast<ArrayTypeTree*>(mostInner)->elemtype);
    } else if (mostInner->kind == Kind::ANNOTATED_TYPE &&
               static_cast<AnnotatedTypeTree*>(mostInner)->underlyingType->kind == Kind::ARRAY_TYPE) {
      // An annotated array level is stepped through like a bare one. An annotated type that is not
      // an array ends the walk and gets wrapped itself.
      lastArray = static_cast<AnnotatedTypeTree*>(mostInner)->underlyingType;
      mostInner = static_cast<ExpressionTree*>(static_cast<ArrayTypeTree*>(lastArray)->elemtype);
    } else {
      break;
    }
  }
  auto* at = make<AnnotatedTypeTree>(atTypePosition ? mostInner->pos : annos[0]->pos);
  at->startPos = annos[0]->startPos;
  at->annotations = annos;
  at->underlyingType = mostInner;
  at->endPos = mostInner->endPos;
  // Without an array the wrapper is the new root, so callers must use the returned tree. With one,
  // as in "@A int[][]", the root stays and only the inner array's element becomes "@A int".
  if (lastArray == nullptr) return at;
  static_cast<ArrayTypeTree*>(lastArray)->elemtype = at;
  return type;
}

}  // namespace zd::frontend
