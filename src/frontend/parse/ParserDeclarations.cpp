// The parser's declarations: the compilation unit, package and imports,
// classes, interfaces, enums, records and annotation types with their
// bodies, methods, fields and parameters, type parameters, modifiers and
// annotations, and module declarations.
#include <algorithm>

#include "frontend/parse/Parser.h"

namespace zd::frontend {

// Literals compared with names are views of known length.
using namespace std::string_view_literals;

using TK = TokenKind;

namespace {

// These are the token kinds that modifiersOpt turns into flags, with '@' counted among them. The
// two lists have to stay the same, or isModifierToken will promise a modifier that modifiersOpt
// does not take. The words "sealed" and "non-sealed" arrive as identifiers, so isModifierToken
// tests them separately.
bool isModifierKind(TokenKind k) {
  switch (k) {
    case TK::PRIVATE:
    case TK::PROTECTED:
    case TK::PUBLIC:
    case TK::STATIC:
    case TK::TRANSIENT:
    case TK::FINAL:
    case TK::ABSTRACT:
    case TK::NATIVE:
    case TK::VOLATILE:
    case TK::SYNCHRONIZED:
    case TK::STRICTFP:
    case TK::MONKEYS_AT:
    case TK::DEFAULT:
      return true;
    default:
      return false;
  }
}

}  // namespace

// CompilationUnit:
//   [ { Annotation } package QualifiedIdentifier ; ] { ImportDeclaration } { TypeDeclaration }
//   { ImportDeclaration } ModuleDeclaration
//   { ImportDeclaration } { ClassMemberDeclaration }   (a compact source file)
CompilationUnitTree* Parser::parseCompilationUnit() {
  // The loop below pushes each declaration on the scratch stack above the mark in defs, and take
  // turns that stretch into a list at the end. The token's position and comment have to be read
  // here, before anything moves token_ on.
  int firstTokenPos = token_.pos;
  // The documentation comment before the first token goes to the package
  // clause; else to the first declaration when no import comes before it
  // (a module declaration uses it up even after imports); else to the unit.
  const Comment* firstDoc = currentDoc();
  bool firstDocTaken = false;
  auto* unit = make<CompilationUnitTree>(firstTokenPos);
  size_t defs = mark();
  ModifiersTree* mods = nullptr;
  const Comment* modsDoc = nullptr;  // the comment before mods
  bool seenImport = false;
  bool seenPackage = false;
  bool seenTypeDecl = false;
  bool hasMembers = false;  // top-level methods or fields: a compact source file
  size_t firstTypeDeclIndex = 0;
  bool haveFirstTypeDecl = false;
  // Semicolons before the first declaration: empty declarations before a
  // type, an error before an import or a module, nothing at the end.
  std::vector<int> straySemis;
  // One error is enough for a run of semicolons: the first position is reported and the others are
  // dropped with it.
  auto reportStraySemis = [&] {
    if (!straySemis.empty())
      syntaxError(straySemis.front(), "compiler.err.extraneous.semicolon", u"extraneous semicolon");
    straySemis.clear();
  };
  // The tokens after these semicolons have been read by now, so prevEndPos_ no longer marks their
  // end. Each node's end is worked out from its own position instead: a semicolon at 12 ends at
  // 13.
  auto pushStraySemis = [&] {
    for (int semiPos : straySemis) {
      auto* empty = make<EmptyStatementTree>(semiPos);
      empty->endPos = semiPos + 1;
      push(empty);
    }
    straySemis.clear();
  };

  // Leading annotations are read before it is known whether they belong to a package clause, a
  // module or a type. They wait in mods until one of these claims them, and the import and
  // semicolon branches of the loop stand back while mods is set.
  if (token_.kind == TK::MONKEYS_AT) {
    modsDoc = firstDoc;
    mods = modifiersOpt();
  }
  // Annotations that open the text and are all it holds are dropped.
  ModifiersTree* leadingMods = mods;

  if (token_.kind == TK::PACKAGE) {
    int packagePos = token_.pos;
    List<AnnotationTree> annotations;
    int start = packagePos;
    // The modifiers node itself is not kept for a package: its annotations and start move to the
    // package tree, and clearing mods stops the loop from giving them to the next declaration as
    // well.
    if (mods != nullptr) {
      // Package annotations; modifier keywords before "package" are an error.
      if ((mods->flags & Flags::ModifierFlags) != 0) {
        syntaxError(mods->pos, "compiler.err.mod.not.allowed.here", u"modifier not allowed here");
      }
      annotations = mods->annotations;
      start = mods->startPos;
      mods = nullptr;
    }
    next();
    ExpressionTree* pid = qualident(false);
    accept(TK::SEMI);
    auto* pkg = make<PackageTree>(packagePos);
    pkg->startPos = start;
    pkg->annotations = annotations;
    pkg->pid = pid;
    finish(pkg);
    attach(pkg, firstDoc);
    firstDocTaken = true;
    unit->package = pkg;
    push(pkg);
    seenPackage = true;
  }

  bool checkForImports = true;
  while (token_.kind != TK::EOF_) {
    // A token at or before errorEndPos_ still belongs to text already reported, so it is skipped
    // before parsing resumes. The first argument of skip tells it whether an import may still come
    // here.
    if (token_.pos <= errorEndPos_) {
      skip(checkForImports, false, false, false);
      if (token_.kind == TK::EOF_) break;
    }
    if (checkForImports && mods == nullptr && token_.kind == TK::IMPORT) {
      reportStraySemis();
      seenImport = true;
      push(importDeclaration());
      continue;
    }
    // While imports are still possible, the meaning of a semicolon depends on what follows, so its
    // position is only remembered. An import or module reports it, and a declaration turns it into
    // an empty statement.
    if (checkForImports && mods == nullptr && token_.kind == TK::SEMI) {
      straySemis.push_back(token_.pos);
      next();
      continue;
    }
    // "@interface" is left alone here, since its '@' opens a declaration and is not an annotation.
    // The modifiersOpt call further down reads it and sets the ANNOTATION flag.
    if (checkForImports && mods == nullptr && token_.kind == TK::MONKEYS_AT && peekKind(1) != TK::INTERFACE) {
      // Annotations of a module declaration or of a type declaration.
      modsDoc = currentDoc();
      mods = modifiersOpt();
    }
    // The declaration's own comment stands before its first token.
    const Comment* doc = mods != nullptr ? modsDoc : currentDoc();
    bool takesFirstDoc = !firstDocTaken && !seenImport;
    if (takesFirstDoc) doc = firstDoc;
    // A module declaration.
    if (checkForImports && (isIdent(u"module"sv) || isIdent(u"open"sv)) && !seenTypeDecl) {
      bool isOpen = isIdent(u"open"sv);
      int look = isOpen ? 1 : 0;
      if (!isOpen || peekIsIdent(1, u"module"sv)) {
        TokenKind after = peekKind(look + 1);
        if (after == TK::IDENTIFIER || after == TK::UNDERSCORE || isLaxIdentifier(after)) {
          reportStraySemis();
          firstDocTaken = true;
          ModifiersTree* moduleMods = mods != nullptr ? mods : make<ModifiersTree>(-1);
          mods = nullptr;
          if (isOpen) next();
          push(moduleDecl(moduleMods, isOpen ? ModuleKind::OPEN : ModuleKind::STRONG, doc));
          unit->module = static_cast<ModuleTree*>(scratch_.back());
          checkForImports = false;
          continue;
        }
      }
    }
    // Once a method or field has been seen, the semicolon is consumed without a node, since the
    // members will move into the implicit class.
    if (mods == nullptr && token_.kind == TK::SEMI && hasMembers) {
      // Among the members of a compact source file, as in a class body.
      next();
      continue;
    }
    if (mods == nullptr && token_.kind == TK::SEMI) {
      int semiPos = token_.pos;
      next();
      auto* empty = make<EmptyStatementTree>(semiPos);
      empty->endPos = prevEndPos_;
      push(empty);
      continue;
    }
    checkForImports = false;
    // A type declaration, or a member of a compact source file.
    bool onlyLeadingMods = mods != nullptr && mods == leadingMods && !seenPackage;
    // modifiersOpt builds a new node from the partial one, so the comparison of mods with
    // leadingMods has to be made before this call. Passing mods on lets "@A public class C" keep
    // the annotation read earlier and add "public" to it.
    ModifiersTree* m = modifiersOpt(mods);
    mods = nullptr;
    if (token_.kind == TK::EOF_ && onlyLeadingMods && (m->flags & Flags::ModifierFlags) == 0) {
      // Annotations alone in the text are dropped; after anything else they
      // are an error at the end of the text.
      break;
    }
    if (takesFirstDoc) firstDocTaken = true;
    pushStraySemis();
    // The ANNOTATION flag stays set only when '@' stands directly before "interface"; an ordinary
    // annotation clears it again. It therefore identifies an annotation type here.
    bool isTypeStart = token_.kind == TK::CLASS || token_.kind == TK::INTERFACE || token_.kind == TK::ENUM ||
                       isRecordStart() || (m->flags & Flags::ANNOTATION) != 0;
    if (isTypeStart) {
      if (!haveFirstTypeDecl) {
        firstTypeDeclIndex = scratch_.size();
        haveFirstTypeDecl = true;
      }
      push(classOrRecordOrInterfaceOrEnumDeclaration(m, doc));
      seenTypeDecl = true;
    } else if (isTopLevelMemberStart()) {
      // A top-level method or field.
      if (!haveFirstTypeDecl) {
        firstTypeDeclIndex = scratch_.size();
        haveFirstTypeDecl = true;
      }
      // memberDeclaration gives positionless modifiers the position of "<", so whether they were
      // empty has to be noted before the call. Afterwards only the end goes back to -1; pos and
      // startPos keep the place of "<".
      bool emptyModsBeforeTypeParams = m->pos < 0 && token_.kind == TK::LT;
      memberDeclaration(m, doc, u"source", false, false);
      // The empty modifiers of a top-level generic method have no end.
      if (emptyModsBeforeTypeParams) m->endPos = -1;
      hasMembers = true;
      seenTypeDecl = true;
    } else {
      // The modifiers and a following name, if there is one, become children of the error node, so
      // what was read stays in the tree. Moving errorEndPos_ up to the token after the name makes
      // the next round of the loop begin with skip.
      int pos = token_.pos;
      size_t errs = mark();
      push(m);
      if (isLaxIdentifier(token_.kind)) {
        Name n = ident();
        push(finish(identifierAt(pos, n)));
        errorEndPos_ = std::max(errorEndPos_, token_.pos);
      }
      List<Tree> errList = take<Tree>(errs);
      // A file with a package clause is no compact source file.
      ErroneousTree* err =
          seenPackage
              ? syntaxErrorTree(pos, errList, "compiler.err.expected4", u"class, interface, enum, or record expected")
              : syntaxErrorTree(pos, errList, "compiler.err.class.method.or.field.expected",
                                u"class, interface, annotation type, enum, record, method or field expected");
      if (!haveFirstTypeDecl) {
        firstTypeDeclIndex = scratch_.size();
        haveFirstTypeDecl = true;
      }
      push(err);
      seenTypeDecl = true;
    }
  }

  if (hasMembers) {
    if (unit->package != nullptr) {
      log_.error(unit->package->startPos, "compiler.err.implicit.class.should.not.have.package.declaration",
                 u"compact source file should not have package declaration");
      syncLexErrors();
    }
    // Everything after the imports goes into the implicitly declared class;
    // stray semicolons, there as among the imports, declare nothing.
    size_t from = haveFirstTypeDecl ? firstTypeDeclIndex : scratch_.size();
    // The stack is compacted in place while empty statements are dropped, and the index of the
    // first declaration has to move with it. For import, empty, method, empty, from is 2; one
    // entry was kept before it, so it becomes 1, and the list shrinks to import, method.
    size_t kept = defs;
    size_t keptBeforeFrom = defs;
    for (size_t i = defs; i < scratch_.size(); i++) {
      if (i == from) keptBeforeFrom = kept;
      if (scratch_[i]->kind != Kind::EMPTY_STATEMENT) scratch_[kept++] = scratch_[i];
    }
    from = from == scratch_.size() ? kept : keptBeforeFrom;
    scratch_.resize(kept);
    List<Tree> members = take<Tree>(from);
    // The implicit class was not written in the source, so its modifiers have no position. Its
    // start is that of its first member.
    auto* implicitMods = make<ModifiersTree>(-1);
    implicitMods->flags = Flags::FINAL | Flags::IMPLICIT_CLASS;
    int start = members.empty() ? token_.pos : members[0]->startPos;
    auto* implicitClass = make<ClassTree>(start, Kind::CLASS);
    implicitClass->mods = implicitMods;
    // The same name was passed to memberDeclaration as the class name for the top-level members,
    // so the two strings have to be changed together.
    implicitClass->name = u"source";
    implicitClass->defs = members;
    // The class has no closing brace to end at. It is also the last definition of the unit, so the
    // unit's own end, copied from that definition below, becomes -1 too.
    implicitClass->endPos = -1;
    push(implicitClass);
  }

  unit->defs = take<Tree>(defs);
  // Imports and type declarations.
  size_t importsMark = mark();
  // This index stays at the size of the list when there are only imports, a package or a module,
  // which leaves typeDecls empty. Otherwise it is the first other entry; empty statements and
  // error nodes count as such.
  size_t firstTypeDecl2 = unit->defs.size();
  bool inHead = true;
  for (size_t i = 0; i < unit->defs.size(); i++) {
    Tree* d = unit->defs[i];
    if (d->kind == Kind::IMPORT) push(d);
    if (inHead && d->kind != Kind::IMPORT && d->kind != Kind::PACKAGE && d->kind != Kind::MODULE) {
      firstTypeDecl2 = i;
      inHead = false;
    }
  }
  unit->imports = take<ImportTree>(importsMark);
  {
    size_t m2 = mark();
    for (size_t i = firstTypeDecl2; i < unit->defs.size(); i++) {
      if (unit->defs[i]->kind != Kind::MODULE) push(unit->defs[i]);
    }
    unit->typeDecls = take<Tree>(m2);
  }
  // The comment is still free here when, for example, the text holds nothing but imports, since
  // imports do not take it.
  if (!firstDocTaken) attach(unit, firstDoc);
  // The unit starts at its first token, dropped ones included, and ends with
  // its last declaration, or else with its last token.
  unit->startPos = firstTokenPos;
  unit->pos = firstTokenPos;
  unit->endPos = unit->defs.empty() ? prevEndPos_ : unit->defs.back()->endPos;

  // Documentation comments, sorted by node for look-up.
  std::sort(docs_.begin(), docs_.end(),
            [](const auto& a, const auto& b) { return std::less<const Tree*>()(a.first, b.first); });
  // std::sort with std::less gives a total order even for pointers to unrelated nodes, which a
  // plain "<" does not promise. A binary search over these pairs has to compare in the same way.
  // The sorted pairs are copied to the arena, and the unit's sequence is built on that copy, not
  // on docs_.
  auto* docData = arena_.allocateArray<std::pair<const Tree*, const DocComment*>>(docs_.size());
  std::copy(docs_.begin(), docs_.end(), docData);
  unit->docComments = Seq<std::pair<const Tree*, const DocComment*>>(docData, docs_.size());
  return unit;
}

// ImportDeclaration:
//   import [static] QualifiedIdentifier [. *] ;
//   import module QualifiedIdentifier ;
ImportTree* Parser::importDeclaration() {
  int pos = token_.pos;
  next();
  bool importStatic = false;
  bool importModule = false;
  if (token_.kind == TK::STATIC) {
    importStatic = true;
    next();
  } else if (isIdent(u"module"sv) && peekKind(1) != TK::SEMI && peekKind(1) != TK::DOT) {
    importModule = true;
    next();
  }
  Tree* pid;
  if (importModule) {
    pid = qualident(false);
  } else {
    int identPos = token_.pos;
    Name n = ident();
    ExpressionTree* p = finish(identifierAt(identPos, n));
    // The loop body runs at least once, so an import needs at least one dot: "import A;" fails at
    // accept. "import a.b.*;" gives the selection of "*" from the selection of b from a. Each
    // selection is placed at its dot but starts where the whole name starts.
    do {
      int dotPos = token_.pos;
      accept(TK::DOT);
      if (token_.kind == TK::STAR) {
        auto* sel = make<MemberSelectTree>(dotPos);
        sel->startPos = p->startPos;
        sel->selected = p;
        sel->name = u"*";
        next();
        p = finish(sel);
        // "*" has to be the last part, so the loop ends here and whatever follows must be the
        // semicolon.
        break;
      }
      auto* sel = make<MemberSelectTree>(dotPos);
      sel->startPos = p->startPos;
      sel->selected = p;
      sel->name = ident();
      p = finish(sel);
    } while (token_.kind == TK::DOT);
    pid = p;
  }
  accept(TK::SEMI);
  auto* imp = make<ImportTree>(pos);
  imp->qualid = pid;
  imp->staticImport = importStatic;
  imp->moduleImport = importModule;
  return finish(imp);
}

// Whether a method or a field of a compact source file comes next (after
// its modifiers): "void", type parameters, a name and "(", or a type and a
// name followed by "(", "=" or ";".
bool Parser::isTopLevelMemberStart() {
  TokenKind k = token_.kind;
  if (k == TK::VOID || k == TK::LT) return true;
  if ((k == TK::IDENTIFIER || k == TK::UNDERSCORE) && peekKind(1) == TK::LPAREN) return true;
  // lookaheadType moves i past the type without consuming tokens. For "int x = 1;" it leaves i at
  // 1, so the name is x and the token after it is "=", which makes this a field.
  int i = 0;
  if (!lookaheadType(i, false)) return false;
  TokenKind name = peekKind(i);
  if (name != TK::IDENTIFIER && name != TK::UNDERSCORE) return false;
  TokenKind after = peekKind(i + 1);
  return after == TK::LPAREN || after == TK::EQ || after == TK::SEMI;
}

// Whether the current token can only start a statement.
bool Parser::isDefiniteStatementStart() {
  switch (token_.kind) {
    // clang-format off
    case TK::IF: case TK::WHILE: case TK::DO: case TK::FOR: case TK::TRY: case TK::SWITCH: case TK::RETURN:
    case TK::THROW: case TK::BREAK: case TK::CONTINUE: case TK::ASSERT:
      // clang-format on
      return true;
    default:
      return false;
  }
}

// "record" is an ordinary identifier unless a name follows. "record Point(int x)" starts a record,
// while "record = 5" and "record(x)" do not. Nothing is consumed, so recordDeclaration still finds
// the word as its current token.
bool Parser::isRecordStart() {
  if (token_.kind == TK::IDENTIFIER && token_.value() == u"record"sv) {
    TokenKind k = peekKind(1);
    return k == TK::IDENTIFIER || k == TK::UNDERSCORE;
  }
  return false;
}

// Whether "sealed" at the current token is the modifier.
bool Parser::isSealedClassStart(bool local) {
  if (isIdent(u"sealed"sv)) return allowedAfterSealedOrNonSealed(peek(1), local, false);
  return false;
}

// "non-sealed" arrives as three tokens: "non", "-" and "sealed". Comparing each start with the end
// before it demands that they touch, so the subtraction "non - sealed" is not taken for the
// modifier. The token that decides is then the one at offset 3.
bool Parser::isNonSealedClassStart(bool local) {
  if (isIdent(u"non"sv)) {
    const Token& minus = peek(1);
    const Token& sealed = peek(2);
    if (minus.kind == TK::SUB && minus.pos == token_.endPos && sealed.kind == TK::IDENTIFIER &&
        sealed.value() == u"sealed"sv && sealed.pos == minus.endPos) {
      return allowedAfterSealedOrNonSealed(peek(3), local, true);
    }
  }
  return false;
}

// Decides from the following token whether "sealed" or "non-sealed" is a modifier or just a name.
// "sealed class" passes, while "sealed = true" does not. For a local declaration the access
// modifiers, "static" and identifiers do not count, so there a following "record" does not make it
// a modifier.
bool Parser::allowedAfterSealedOrNonSealed(const Token& next, bool local, bool afterNonSealed) {
  if (local) {
    switch (next.kind) {
      case TK::MONKEYS_AT: {
        return true;
      }
      case TK::ABSTRACT:
      case TK::FINAL:
      case TK::STRICTFP:
      case TK::CLASS:
      case TK::INTERFACE:
      case TK::ENUM:
        return true;
      default:
        return false;
    }
  }
  switch (next.kind) {
    case TK::MONKEYS_AT:
    case TK::PUBLIC:
    case TK::PROTECTED:
    case TK::PRIVATE:
    case TK::ABSTRACT:
    case TK::STATIC:
    case TK::FINAL:
    case TK::STRICTFP:
    case TK::CLASS:
    case TK::INTERFACE:
    case TK::ENUM:
      return true;
    case TK::IDENTIFIER:
      // These words are identifiers to the lexer, so they are compared by text. This is what lets
      // "sealed record" and "sealed non-sealed" be read as modifiers; the latter has to get
      // through so that the second word is parsed too.
      return next.value() == u"record"sv || next.value() == u"sealed"sv ||
             (afterNonSealed && next.value() == u"non"sv) || next.value() == u"non"sv;
    default:
      return false;
  }
}

// Only looks ahead and consumes nothing. The two extra tests cover the modifiers that have no
// token kind of their own.
bool Parser::isModifierToken() {
  return isModifierKind(token_.kind) || isSealedClassStart(false) || isNonSealedClassStart(false);
}

// Modifiers: { Modifier | Annotation }
ModifiersTree* Parser::modifiersOpt(ModifiersTree* partial) {
  uint64_t flags = 0;
  int pos;
  size_t annos = mark();
  // Continues a node begun earlier. Its annotations go back on the scratch stack first, so that
  // take returns old and new ones as one list in source order. The position stays that of the
  // earlier part.
  if (partial != nullptr) {
    flags = partial->flags;
    for (AnnotationTree* a : partial->annotations) push(a);
    pos = partial->pos;
  } else {
    pos = token_.pos;
  }
  // The comment hangs on the current token, so it has to be looked at before the loop moves on. A
  // deprecation already found in the partial node came along with its flags.
  const Comment* doc = currentDoc();
  if (doc != nullptr && doc->deprecated) flags |= Flags::DEPRECATED;
  int lastPos;
  (void)lastPos;
  while (true) {
    uint64_t flag;
    switch (token_.kind) {
      case TK::PRIVATE:
        flag = Flags::PRIVATE;
        break;
      case TK::PROTECTED:
        flag = Flags::PROTECTED;
        break;
      case TK::PUBLIC:
        flag = Flags::PUBLIC;
        break;
      case TK::STATIC:
        flag = Flags::STATIC;
        break;
      case TK::TRANSIENT:
        flag = Flags::TRANSIENT;
        break;
      case TK::FINAL:
        flag = Flags::FINAL;
        break;
      case TK::ABSTRACT:
        flag = Flags::ABSTRACT;
        break;
      case TK::NATIVE:
        flag = Flags::NATIVE;
        break;
      case TK::VOLATILE:
        flag = Flags::VOLATILE;
        break;
      case TK::SYNCHRONIZED:
        flag = Flags::SYNCHRONIZED;
        break;
      case TK::STRICTFP:
        flag = Flags::STRICTFP;
        break;
      case TK::MONKEYS_AT:
        flag = Flags::ANNOTATION;
        break;
      case TK::DEFAULT:
        flag = Flags::DEFAULT;
        break;
      case TK::IDENTIFIER:
        if (isNonSealedClassStart(false)) {
          flag = Flags::NON_SEALED;
          // Two of the three tokens are consumed here, "non" and "-". The next() shared by all the
          // cases below takes "sealed".
          next();
          next();
          break;
        }
        if (isSealedClassStart(false)) {
          flag = Flags::SEALED;
          break;
        }
        goto done;
      default:
        goto done;
    }
    // The repeated modifier is reported but still consumed, so "public public class C" gives one
    // error and parsing goes on with the flag set once.
    if ((flags & flag) != 0 && flag != Flags::ANNOTATION) {
      syntaxError(token_.pos, "compiler.err.repeated.modifier", u"repeated modifier");
    }
    lastPos = token_.pos;
    next();
    // Here '@' has been consumed and lastPos is its position. Before "interface" the flag is kept
    // and the loop ends at that keyword. Before a name it is a normal annotation, which is pushed,
    // and the flag is set to 0 so that the declaration is not taken for an annotation type.
    if (flag == Flags::ANNOTATION) {
      if (token_.kind != TK::INTERFACE) {
        AnnotationTree* ann = annotation(lastPos, Kind::ANNOTATION);
        // An annotation on the modifiers.
        if (flags == 0 && scratch_.size() == annos) pos = ann->pos;
        push(ann);
        flag = 0;
      }
    }
    flags |= flag;
  }
done:
  List<AnnotationTree> annotations = take<AnnotationTree>(annos);
  auto* mods = make<ModifiersTree>(pos);
  mods->flags = flags;
  mods->annotations = annotations;
  // Position -1 stands for "no modifiers written". Declarations test startPos >= 0 to decide
  // whether they begin at their modifiers or at their own first token, and memberDeclaration tests
  // pos < 0, so all three values have to be set.
  if ((flags & (Flags::ModifierFlags | Flags::ANNOTATION)) == 0 && annotations.empty()) {
    mods->pos = mods->startPos = mods->endPos = -1;
  } else {
    mods->endPos = prevEndPos_;
  }
  return mods;
}

// The modifiers of a parameter or a local: [final] and annotations.
ModifiersTree* Parser::optFinal(uint64_t flags) {
  // The extra flags are added after modifiersOpt has settled the positions. A parameter without
  // written modifiers therefore carries PARAMETER but still has position -1.
  ModifiersTree* mods = modifiersOpt();
  mods->flags |= flags;
  return mods;
}

// Annotation: @ QualifiedIdentifier [ ( [ElementValuePairs | ElementValue] ) ]
AnnotationTree* Parser::annotation(int pos, Kind kind) {
  // The caller has already consumed '@' and passes its position, so that the node is placed there
  // and not at the name.
  Tree* type = qualident(false);
  List<ExpressionTree> args = annotationFieldValuesOpt();
  auto* ann = make<AnnotationTree>(pos, kind);
  ann->annotationType = type;
  ann->args = args;
  return finish(ann);
}

// The kind is given to every annotation in the run, which is how the caller chooses between
// declaration and type annotations. Without an '@' at the current token the list is empty and
// nothing is consumed.
List<AnnotationTree> Parser::annotationRun(Kind kind) {
  size_t m = mark();
  while (token_.kind == TK::MONKEYS_AT) {
    int pos = token_.pos;
    next();
    push(annotation(pos, kind));
  }
  return take<AnnotationTree>(m);
}

List<ExpressionTree> Parser::annotationFieldValuesOpt() {
  // "@A" and "@A()" both give an empty list, so the tree does not show by its arguments whether
  // the parentheses were there.
  if (token_.kind != TK::LPAREN) return List<ExpressionTree>();
  next();
  size_t m = mark();
  if (token_.kind != TK::RPAREN) {
    push(annotationFieldValue());
    while (token_.kind == TK::COMMA) {
      next();
      push(annotationFieldValue());
    }
  }
  accept(TK::RPAREN);
  return take<ExpressionTree>(m);
}

// ElementValuePair: Identifier = ElementValue
ExpressionTree* Parser::annotationFieldValue() {
  if (isLaxIdentifier(token_.kind)) {
    // A name alone does not tell "value = 1" from the constant in "@A(MAX)". So a term is parsed
    // first, and the "=" after it decides. mode_ is put back because selectExprMode changes it for
    // the term and the caller may be in another mode.
    int savedMode = mode_;
    selectExprMode();
    ExpressionTree* t1 = term1();
    mode_ = savedMode;
    // Only a plain identifier can name an element. After something like "X.Y" the term is returned
    // as the value itself, and a "=" there is left for the caller to reject.
    if (t1->kind == Kind::IDENTIFIER && token_.kind == TK::EQ) {
      int pos = token_.pos;
      accept(TK::EQ);
      ExpressionTree* v = annotationValue();
      auto* assign = make<AssignmentTree>(pos);
      assign->startPos = t1->startPos;
      assign->lhs = t1;
      assign->rhs = v;
      return finish(assign);
    }
    return t1;
  }
  return annotationValue();
}

// ElementValue: ConditionalExpression | Annotation | { [ElementValue {, ElementValue}] [,] }
ExpressionTree* Parser::annotationValue() {
  // Array values and annotations can nest without limit in the text, and each level recurses
  // through here. The depth is raised before checkNesting runs, so that the check sees the level
  // about to be entered, and lowered on the way out.
  depth_++;
  checkNesting();
  ExpressionTree* value = annotationValueRest();
  depth_--;
  return value;
}

ExpressionTree* Parser::annotationValueRest() {
  switch (token_.kind) {
    case TK::MONKEYS_AT: {
      int pos = token_.pos;
      next();
      return annotation(pos, Kind::ANNOTATION);
    }
    case TK::LBRACE: {
      int pos = token_.pos;
      accept(TK::LBRACE);
      size_t m = mark();
      // A lone comma is accepted, as in "{,}", which gives an array without elements. After that
      // comma the closing brace has to follow; "{, 1}" ends in the error below.
      if (token_.kind == TK::COMMA) {
        next();
      } else if (token_.kind != TK::RBRACE) {
        push(annotationValue());
        while (token_.kind == TK::COMMA) {
          next();
          // Allows a trailing comma: in "{1, 2,}" the second comma is followed by "}", so the loop
          // ends with two elements.
          if (token_.kind == TK::RBRACE) break;
          push(annotationValue());
        }
      }
      if (token_.kind != TK::RBRACE) {
        // The elements read so far are still put in the array. Moving errorEndPos_ to the current
        // token lets the callers that compare positions start their recovery.
        expected2(TK::COMMA, TK::RBRACE);
        errorEndPos_ = std::max(errorEndPos_, token_.pos);
      } else {
        next();
      }
      auto* na = make<NewArrayTree>(pos);
      na->elems = take<ExpressionTree>(m);
      na->hasInitializers = true;
      return finish(na);
    }
    default: {
      int savedMode = mode_;
      selectExprMode();
      ExpressionTree* t = term1();
      mode_ = savedMode;
      return t;
    }
  }
}

// QualifiedIdentifier: Identifier { . Identifier }
ExpressionTree* Parser::qualident(bool allowAnnos) {
  int pos = token_.pos;
  ExpressionTree* t = finish(identifierAt(pos, ident()));
  while (token_.kind == TK::DOT) {
    int dotPos = token_.pos;
    next();
    // Annotations inside a qualified name belong to the part after the dot. In "java.lang.@A
    // String" the selection of String is built first and then wrapped in an annotated type, which
    // is placed at '@' but starts at "java".
    List<AnnotationTree> tyannos;
    if (allowAnnos) tyannos = typeAnnotationsOpt();
    auto* sel = make<MemberSelectTree>(dotPos);
    sel->startPos = t->startPos;
    sel->selected = t;
    sel->name = ident();
    t = finish(sel);
    if (!tyannos.empty()) {
      auto* at = make<AnnotatedTypeTree>(tyannos[0]->pos);
      at->startPos = t->startPos;
      at->annotations = tyannos;
      at->underlyingType = t;
      t = finish(at);
    }
  }
  return t;
}

List<ExpressionTree> Parser::qualidentList(bool allowAnnos) {
  size_t m = mark();
  // Annotations ahead of the whole name are read before it and worked in afterwards, since they
  // belong to the innermost part of the type and not to a node around it.
  List<AnnotationTree> typeAnnos = allowAnnos ? typeAnnotationsOpt() : List<AnnotationTree>();
  ExpressionTree* q = qualident(allowAnnos);
  if (!typeAnnos.empty()) q = insertAnnotationsToMostInner(q, typeAnnos, false);
  push(q);
  while (token_.kind == TK::COMMA) {
    next();
    typeAnnos = allowAnnos ? typeAnnotationsOpt() : List<AnnotationTree>();
    q = qualident(allowAnnos);
    if (!typeAnnos.empty()) q = insertAnnotationsToMostInner(q, typeAnnos, false);
    push(q);
  }
  return take<ExpressionTree>(m);
}

// TypeDeclaration: ClassOrInterfaceDeclaration | ;
Tree* Parser::typeDeclaration(ModifiersTree* mods, const Comment* doc) {
  int pos = token_.pos;
  if (mods == nullptr && token_.kind == TK::SEMI) {
    next();
    auto* empty = make<EmptyStatementTree>(pos);
    return finish(empty);
  }
  return classOrRecordOrInterfaceOrEnumDeclaration(modifiersOpt(mods), doc);
}

// Expects the modifiers to be read already. An annotation type comes in through the "interface"
// branch, since its '@' is consumed by then and shows only as a flag. When no declaration keyword
// follows, an error node is returned, so the result is not necessarily a ClassTree.
Tree* Parser::classOrRecordOrInterfaceOrEnumDeclaration(ModifiersTree* mods, const Comment* doc) {
  if (token_.kind == TK::CLASS) return classDeclaration(mods, doc);
  if (isRecordStart()) return recordDeclaration(mods, doc);
  if (token_.kind == TK::INTERFACE) return interfaceDeclaration(mods, doc);
  if (token_.kind == TK::ENUM) return enumDeclaration(mods, doc);
  int pos = token_.pos;
  size_t errs = mark();
  push(mods);
  if (isLaxIdentifier(token_.kind)) {
    Name n = ident();
    push(finish(identifierAt(pos, n)));
    errorEndPos_ = std::max(errorEndPos_, token_.pos);
  }
  List<Tree> errList = take<Tree>(errs);
  return syntaxErrorTree(pos, errList, "compiler.err.expected4", u"class, interface, enum, or record expected");
}

// ClassDeclaration:
//   class Identifier [TypeParameters] [extends Type] [implements TypeList] [permits TypeList] ClassBody
ClassTree* Parser::classDeclaration(ModifiersTree* mods, const Comment* doc) {
  int pos = token_.pos;
  accept(TK::CLASS);
  Name n = ident();
  List<TypeParameterTree> typarams = typeParametersOpt();
  ExpressionTree* extending = nullptr;
  if (token_.kind == TK::EXTENDS) {
    next();
    extending = parseType();
  }
  List<Tree> implementing;
  if (token_.kind == TK::IMPLEMENTS) {
    next();
    size_t m = mark();
    push(parseType());
    while (token_.kind == TK::COMMA) {
      next();
      push(parseType());
    }
    implementing = take<Tree>(m);
  }
  List<Tree> permitting;
  // "permits" is no keyword, so it is compared by text, and only at this place in the header.
  // Elsewhere it remains usable as a name.
  if (isIdent(u"permits"sv)) {
    next();
    permitting = qualidentList(false);
  }
  List<Tree> defs = classInterfaceOrRecordBody(n, false, false);
  auto* cls = make<ClassTree>(pos, Kind::CLASS);
  // The node's position is the "class" keyword, while its start takes in the modifiers. Empty
  // modifiers have start -1, in which case both are the same.
  cls->startPos = mods->startPos >= 0 ? mods->startPos : pos;
  cls->mods = mods;
  cls->name = n;
  cls->typarams = typarams;
  cls->extending = extending;
  cls->implementing = implementing;
  cls->permitting = permitting;
  cls->defs = defs;
  finish(cls);
  attach(cls, doc);
  return cls;
}

// RecordDeclaration:
//   record Identifier [TypeParameters] RecordHeader [implements TypeList] RecordBody
ClassTree* Parser::recordDeclaration(ModifiersTree* mods, const Comment* doc) {
  int pos = token_.pos;
  // Consumes "record" with next() because it is an identifier with no token kind to accept. The
  // callers have checked isRecordStart first.
  next();
  mods->flags |= Flags::RECORD;
  Name n = ident();
  List<TypeParameterTree> typarams = typeParametersOpt();
  size_t headerMark = mark();
  // The components are parsed as formal parameters and so come back with the PARAMETER flag. With
  // no place given for a receiver, every component lands on the scratch stack.
  formalParameters(headerMark, nullptr, false, true);
  List<VariableTree> headerFields = take<VariableTree>(headerMark);
  List<Tree> implementing;
  if (token_.kind == TK::IMPLEMENTS) {
    next();
    size_t m = mark();
    push(parseType());
    while (token_.kind == TK::COMMA) {
      next();
      push(parseType());
    }
    implementing = take<Tree>(m);
  }
  List<Tree> body = classInterfaceOrRecordBody(n, false, true);
  // The components become private final fields ahead of the body; a compact
  // constructor gets them as its parameters.
  size_t m = mark();
  // The class's members are collected in their final order: first the component fields, then the
  // body. The body's own list was taken before this mark, so it can be walked freely while
  // pushing.
  for (VariableTree* field : headerFields) {
    // The field and the compact constructor's parameter share the type.
    push(field);
  }
  for (Tree* def : body) {
    // Only a compact constructor needs this. memberDeclaration left it without parameters, because
    // the body is parsed without access to the header. For "record P(int x, int y) { P { } }" it
    // gets x and y here.
    if (def->kind == Kind::METHOD) {
      auto* method = static_cast<MethodTree*>(def);
      if (method->name == u"<init>"sv && method->params.empty() &&
          (method->mods->flags & Flags::COMPACT_RECORD_CONSTRUCTOR) != 0) {
        size_t pm = mark();
        for (VariableTree* field : headerFields) {
          // Each parameter gets modifiers of its own, because the field's flags are rewritten
          // below and the two differ: the parameter keeps PARAMETER, the field becomes private and
          // final. VARARGS is carried over, so "int... xs" stays variable here too.
          auto* paramMods = make<ModifiersTree>(field->mods->pos);
          paramMods->startPos = field->mods->startPos;
          paramMods->endPos = field->mods->endPos;
          paramMods->annotations = field->mods->annotations;
          paramMods->flags =
              Flags::PARAMETER | Flags::GENERATED_MEMBER | Flags::MANDATED | (field->mods->flags & Flags::VARARGS);
          auto* param = make<VariableTree>(field->startPos);
          param->startPos = field->startPos;
          param->mods = paramMods;
          param->name = field->name;
          param->vartype = field->vartype;
          // The parameter is not written at the constructor, so it has no end, although it takes
          // its start from the component.
          param->endPos = -1;
          push(param);
        }
        method->params = take<VariableTree>(pm);
      }
    }
    push(def);
  }
  // Turns the components from parameters into fields: PARAMETER goes, and the flags not named
  // here, such as VARARGS, stay. The nodes were pushed above, but the change reaches them because
  // the stack holds pointers.
  for (VariableTree* field : headerFields) {
    field->mods->flags = (field->mods->flags & ~Flags::PARAMETER) | Flags::PRIVATE | Flags::FINAL |
                         Flags::GENERATED_MEMBER | Flags::RECORD;
  }
  auto* cls = make<ClassTree>(pos, Kind::RECORD);
  cls->startPos = mods->startPos >= 0 ? mods->startPos : pos;
  cls->mods = mods;
  cls->name = n;
  cls->typarams = typarams;
  cls->implementing = implementing;
  cls->defs = take<Tree>(m);
  finish(cls);
  attach(cls, doc);
  return cls;
}

// InterfaceDeclaration:
//   interface Identifier [TypeParameters] [extends TypeList] [permits TypeList] InterfaceBody
//   @ interface Identifier AnnotationTypeBody
ClassTree* Parser::interfaceDeclaration(ModifiersTree* mods, const Comment* doc) {
  int pos = token_.pos;
  accept(TK::INTERFACE);
  Name n = ident();
  List<TypeParameterTree> typarams = typeParametersOpt();
  List<Tree> extending;
  if (token_.kind == TK::EXTENDS) {
    next();
    size_t m = mark();
    push(parseType());
    while (token_.kind == TK::COMMA) {
      next();
      push(parseType());
    }
    extending = take<Tree>(m);
  }
  List<Tree> permitting;
  if (isIdent(u"permits"sv)) {
    next();
    permitting = qualidentList(false);
  }
  List<Tree> defs = classInterfaceOrRecordBody(n, true, false);
  // This method also serves annotation types: "@interface" left the ANNOTATION flag in the
  // modifiers, and here it selects the kind of the tree. INTERFACE is set for both.
  bool isAnnotation = (mods->flags & Flags::ANNOTATION) != 0;
  auto* cls = make<ClassTree>(pos, isAnnotation ? Kind::ANNOTATION_TYPE : Kind::INTERFACE);
  mods->flags |= Flags::INTERFACE;
  cls->startPos = mods->startPos >= 0 ? mods->startPos : pos;
  cls->mods = mods;
  cls->name = n;
  cls->typarams = typarams;
  // The interfaces after "extends" are stored in the field that a class uses for "implements".
  // Code that walks supertypes finds an interface's parents there, and extending is not set.
  cls->implementing = extending;
  cls->permitting = permitting;
  cls->defs = defs;
  finish(cls);
  attach(cls, doc);
  return cls;
}

// EnumDeclaration: enum Identifier [implements TypeList] EnumBody
ClassTree* Parser::enumDeclaration(ModifiersTree* mods, const Comment* doc) {
  int pos = token_.pos;
  accept(TK::ENUM);
  Name n = ident();
  // The position is kept because "enum E<>" yields an empty list, just as no list at all does.
  // Only the moved token shows that brackets were written. "enum E<T>" is caught by the list
  // itself; either way one error is given and the parameters are dropped.
  int typeParamPos = token_.pos;
  List<TypeParameterTree> typarams = typeParametersOpt(true);
  if (!typarams.empty() || token_.pos != typeParamPos) {
    syntaxError(typeParamPos, "compiler.err.enum.cant.be.generic", u"enums cannot be generic");
  }
  List<Tree> implementing;
  if (token_.kind == TK::IMPLEMENTS) {
    next();
    size_t m = mark();
    push(parseType());
    while (token_.kind == TK::COMMA) {
      next();
      push(parseType());
    }
    implementing = take<Tree>(m);
  }
  List<Tree> defs = enumBody(n);
  mods->flags |= Flags::ENUM;
  auto* cls = make<ClassTree>(pos, Kind::ENUM);
  cls->startPos = mods->startPos >= 0 ? mods->startPos : pos;
  cls->mods = mods;
  cls->name = n;
  cls->implementing = implementing;
  cls->defs = defs;
  finish(cls);
  attach(cls, doc);
  return cls;
}

// EnumBody: { [EnumeratorDeclarations] [,] [ ; {ClassBodyDeclaration} ] }
List<Tree> Parser::enumBody(Name enumName) {
  accept(TK::LBRACE);
  size_t defs = mark();
  bool wasSemi = false;
  bool hasStructuralErrors = false;
  bool wasError = false;
  // An enum may have a comma without constants, as in "{,}" or "{,;". Anything else after that
  // comma is reported, and the loop then goes on with it as usual.
  if (token_.kind == TK::COMMA) {
    next();
    if (token_.kind == TK::SEMI) {
      wasSemi = true;
      next();
    } else if (token_.kind != TK::RBRACE) {
      expected2(TK::RBRACE, TK::SEMI);
    }
  }
  while (token_.kind != TK::RBRACE && token_.kind != TK::EOF_) {
    if (token_.kind == TK::SEMI) {
      next();
      wasSemi = true;
      if (token_.kind == TK::RBRACE || token_.kind == TK::EOF_) break;
    }
    // Before the first ";" an identifier (after annotations) is a constant.
    bool isConstant = false;
    // Looks past annotations without consuming them. For "@A(1) RED" lookaheadAnnotation moves the
    // index behind ")", where the identifier shows that this is a constant. After the first
    // semicolon the same tokens can only begin a member, so the test is left out.
    if (!wasSemi) {
      int i = 0;
      while (peekKind(i) == TK::MONKEYS_AT) {
        int j = i;
        if (!lookaheadAnnotation(j)) break;
        i = j;
      }
      TokenKind k = peekKind(i);
      isConstant = k == TK::IDENTIFIER || k == TK::UNDERSCORE;
    }
    if (isConstant) {
      wasError = false;
      push(enumeratorDeclaration(enumName));
      // A constant has to be followed by a comma or by the end of the constants. Any other token
      // is reported and dropped, so that the loop gets further.
      if (token_.kind == TK::COMMA) {
        next();
      } else if (token_.kind != TK::RBRACE && token_.kind != TK::SEMI && token_.kind != TK::EOF_) {
        expected3(TK::COMMA, TK::RBRACE, TK::SEMI);
        next();
      }
    } else {
      // Members before the semicolon are still parsed, but the missing constant is reported only
      // once per enum body, thanks to hasStructuralErrors.
      if (!wasSemi && !hasStructuralErrors && !wasError) {
        syntaxError(token_.pos, "compiler.err.enum.constant.expected", u"enum constant expected here");
        hasStructuralErrors = true;
      }
      wasError = false;
      int startPos = token_.pos;
      classOrInterfaceOrRecordBodyDeclaration(enumName, false, false);
      // Guards against an endless loop: if the member code consumed nothing, one token is dropped.
      if (token_.pos <= startPos && token_.kind != TK::RBRACE && token_.kind != TK::EOF_) next();
    }
  }
  accept(TK::RBRACE);
  return take<Tree>(defs);
}

// EnumeratorDeclaration: {Annotation} Identifier [Arguments] [ClassBody]
Tree* Parser::enumeratorDeclaration(Name enumName) {
  const Comment* doc = currentDoc();
  // Constants carry these flags without their being written, so the modifiers have no position
  // unless there are annotations.
  uint64_t flags = Flags::PUBLIC | Flags::STATIC | Flags::FINAL | Flags::ENUM;
  if (doc != nullptr && doc->deprecated) flags |= Flags::DEPRECATED;
  int pos = token_.pos;
  List<AnnotationTree> annotations = annotationsOpt(Kind::ANNOTATION);
  auto* mods = make<ModifiersTree>(annotations.empty() ? -1 : pos);
  mods->flags = flags;
  mods->annotations = annotations;
  if (annotations.empty()) {
    mods->startPos = mods->endPos = -1;
  } else {
    mods->endPos = prevEndPos_;
  }
  int identPos = token_.pos;
  Name n = ident();
  int createPos = token_.pos;
  List<ExpressionTree> args;
  bool hadArgs = token_.kind == TK::LPAREN;
  if (hadArgs) args = arguments();
  ClassTree* body = nullptr;
  if (token_.kind == TK::LBRACE) {
    // The braces after a constant hold a class body of their own, which becomes a class tree
    // marked ENUM and placed at the constant's name.
    auto* bodyMods = make<ModifiersTree>(-1);
    bodyMods->flags = Flags::ENUM;
    List<Tree> defs = classInterfaceOrRecordBody(u"", false, false);
    body = make<ClassTree>(identPos, Kind::ENUM);
    body->mods = bodyMods;
    body->defs = defs;
    finish(body);
  }
  // The creation expression is placed at "(" or "{" when the constant has arguments or a body. For
  // "A" and also for "A()" it falls back to the name, since the list of arguments is empty and
  // there is no body.
  if (args.empty() && body == nullptr) createPos = identPos;
  // The constant's type and the class it creates are two separate nodes with the same name and
  // position, so a later change to one does not touch the other.
  IdentifierTree* type = identifierAt(identPos, enumName);
  auto* create = make<NewClassTree>(createPos);
  create->clazz = identifierAt(identPos, enumName);
  create->args = args;
  create->def = body;
  // finish is not called for this node. Its end is set by hand, and only when it has a place of
  // its own apart from the name.
  if (createPos != identPos) create->endPos = prevEndPos_;
  auto* var = make<VariableTree>(pos);
  var->startPos = mods->startPos >= 0 ? mods->startPos : identPos;
  var->mods = mods;
  var->name = n;
  var->vartype = type;
  var->init = create;
  finish(var);
  attach(var, doc);
  return var;
}

// ClassBody: { {ClassBodyDeclaration} }
List<Tree> Parser::classInterfaceOrRecordBody(Name className, bool isInterface, bool isRecord) {
  depth_++;
  checkNesting();
  accept(TK::LBRACE);
  // If the opening brace was missing, accept has reported it, and the parser moves on to something
  // that can be used. Should a brace turn up there, it is taken as the start of this body.
  if (token_.pos <= errorEndPos_) {
    // Error recovery.
    skip(false, true, false, false);
    if (token_.kind == TK::LBRACE) next();
  }
  size_t defs = mark();
  while (token_.kind != TK::RBRACE && token_.kind != TK::EOF_) {
    int startPos = token_.pos;
    classOrInterfaceOrRecordBodyDeclaration(className, isInterface, isRecord);
    if (token_.pos <= errorEndPos_) {
      // Error recovery.
      skip(false, true, true, false);
    }
    // When neither the member code nor skip has moved on, one token is dropped, since otherwise
    // the loop would see the same token for ever. The brace and the end of the text are spared
    // because they end the loop.
    if (token_.pos == startPos && token_.kind != TK::RBRACE && token_.kind != TK::EOF_) next();
  }
  depth_--;
  accept(TK::RBRACE);
  return take<Tree>(defs);
}

// ClassBodyDeclaration:
//   ;
//   [static] Block
//   Modifiers MemberDecl
// MemberDecl:
//   ClassOrInterfaceOrEnumOrRecordDeclaration
//   [TypeParameters] (Type | void) Identifier MethodDeclaratorRest
//   Type VariableDeclarators ;
//   [TypeParameters] Identifier ConstructorDeclaratorRest
//   Identifier CompactConstructorBody   (records)
void Parser::classOrInterfaceOrRecordBodyDeclaration(Name className, bool isInterface, bool isRecord) {
  if (token_.kind == TK::SEMI) {
    // A stray semicolon among members leaves no node.
    next();
    return;
  }
  // The comment has to be fetched first: modifiersOpt consumes the token it stands before.
  const Comment* doc = currentDoc();
  memberDeclaration(modifiersOpt(), doc, className, isInterface, isRecord);
}

// Parses one member after its modifiers and pushes what it finds instead of returning it, because
// "int a, b;" gives more than one node. The tests go from the clearest start to the least clear; a
// type is only tried once the other forms are ruled out.
void Parser::memberDeclaration(ModifiersTree* mods, const Comment* doc, Name className, bool isInterface,
                               bool isRecord) {
  int pos = token_.pos;
  // With modifiers in front, a statement keyword is not treated this way, since the modifiers show
  // that a declaration was meant. The parsed statements are kept as children of the error node.
  if (mods->pos < 0 && isDefiniteStatementStart()) {
    // A statement among members: parsed, then reported.
    size_t m = mark();
    blockStatement(m);
    List<Tree> stats = take<Tree>(m);
    push(syntaxErrorTree(pos, stats, "compiler.err.statement.not.expected",
                         u"statements not expected outside of methods and initializers"));
    return;
  }
  if (token_.kind == TK::CLASS || isRecordStart() || token_.kind == TK::INTERFACE || token_.kind == TK::ENUM ||
      (mods->flags & Flags::ANNOTATION) != 0) {
    push(classOrRecordOrInterfaceOrEnumDeclaration(mods, doc));
    return;
  }
  // Only "static" or nothing may stand before an initializer block. In an interface the block is
  // reported but still parsed, so the members after it are read normally. The start of the block
  // takes in the "static".
  if (token_.kind == TK::LBRACE && (mods->flags & Flags::ModifierFlags & ~Flags::STATIC) == 0 &&
      mods->annotations.empty()) {
    if (isInterface) {
      syntaxError(token_.pos, "compiler.err.initializer.not.allowed", u"initializers not allowed in interfaces");
    }
    int blockPos = mods->startPos >= 0 ? mods->startPos : pos;
    push(block(blockPos, mods->flags));
    return;
  }
  // Type parameters of a method or constructor.
  List<TypeParameterTree> typarams;
  if (token_.kind == TK::LT) {
    // Empty modifiers get the position of "<" so that the method starts at its type parameters.
    // parseCompilationUnit undoes the end for top-level methods.
    if (mods->pos < 0) {
      mods->pos = mods->startPos = mods->endPos = token_.pos;
    }
    typarams = typeParametersOpt();
  }
  // Annotations after the type parameters stand before the return type.
  List<AnnotationTree> annosAfterParams = annotationsOpt(Kind::ANNOTATION);
  // Both groups of annotations are put on the stack and taken as one list, those before the type
  // parameters first.
  if (!annosAfterParams.empty()) {
    size_t m = mark();
    for (AnnotationTree* a : mods->annotations) push(a);
    for (AnnotationTree* a : annosAfterParams) push(a);
    // They join the declaration annotations; the modifiers keep their end.
    mods->annotations = take<AnnotationTree>(m);
    if (mods->pos < 0) mods->pos = mods->startPos = annosAfterParams[0]->pos;
  }
  pos = token_.pos;
  // A compact constructor of a record: the record's name and a block.
  if (isRecord && token_.kind == TK::IDENTIFIER && peekKind(1) == TK::LBRACE) {
    // A wrong name is reported, but the text is still read as a compact constructor, so its body
    // does not produce further errors.
    if (token_.value() != className) {
      syntaxError(pos, "compiler.err.invalid.meth.decl.ret.type.req",
                  u"invalid method declaration; return type required");
    }
    next();
    // recordDeclaration looks for this flag, together with the name "<init>" and empty parameters,
    // to fill in the parameters from the header.
    mods->flags |= Flags::COMPACT_RECORD_CONSTRUCTOR;
    BlockTree* body = block();
    auto* method = make<MethodTree>(pos);
    method->startPos = mods->startPos >= 0 ? mods->startPos : pos;
    method->mods = mods;
    method->name = u"<init>";
    method->typarams = typarams;
    method->body = body;
    finish(method);
    attach(method, doc);
    push(method);
    return;
  }
  // A constructor: a name and "(". A name other than the class's is a
  // method without return type, which is tolerated.
  if (token_.kind == TK::IDENTIFIER && peekKind(1) == TK::LPAREN && !isInterface) {
    if (token_.value() != className) {
      syntaxError(pos, "compiler.err.invalid.meth.decl.ret.type.req",
                  u"invalid method declaration; return type required");
    }
    next();
    // There is no return type, so nullptr is passed along with isVoid as true. That keeps
    // methodDeclaratorRest from looking for brackets on a type that is not there.
    push(methodDeclaratorRest(pos, mods, nullptr, u"<init>", typarams, isInterface, true, isRecord, doc));
    return;
  }
  Tree* type;
  bool isVoid = token_.kind == TK::VOID;
  if (isVoid) {
    auto* prim = make<PrimitiveTypeTree>(pos);
    prim->typetag = TypeKind::VOID;
    next();
    type = finish(prim);
  } else {
    type = unannotatedType(false);
  }
  pos = token_.pos;
  Name n = ident();
  if (token_.kind == TK::LPAREN) {
    push(methodDeclaratorRest(pos, mods, type, n, typarams, isInterface, isVoid, false, doc));
    return;
  }
  // Neither "void" nor type parameters can introduce a field, so "void x;" and "<T> int x;" go on
  // to the error at the end.
  if (!isVoid && typarams.empty()) {
    // A record's instance state comes from its header, so a field in the body has to be static.
    // The field is reported and still added to the tree.
    if (isRecord && (mods->flags & Flags::STATIC) == 0) {
      syntaxError(pos, "compiler.err.record.cannot.declare.instance.fields",
                  u"field declaration must be static\n  (consider replacing field with record component)");
    }
    size_t m = mark();
    // All declarators of one declaration share the same modifiers, type node and comment. In an
    // interface, reqInit is true and each of them needs an initializer.
    push(variableDeclaratorRest(pos, mods, type, n, isInterface, doc, false, false));
    while (token_.kind == TK::COMMA) {
      // The separating comma belongs to the declarator before it.
      next();
      static_cast<VariableTree*>(scratch_.back())->endPos = prevEndPos_;
      int p = token_.pos;
      Name n2 = ident();
      push(variableDeclaratorRest(p, mods, type, n2, isInterface, doc, false, false));
    }
    accept(TK::SEMI);
    // The last declarator runs to the semicolon. In "int a, b;" starting at 0, a ends at 6 after
    // the comma and b ends at 9 after the semicolon.
    static_cast<VariableTree*>(scratch_.back())->endPos = prevEndPos_;
    List<Tree> vars = take<Tree>(m);
    for (Tree* v : vars) push(v);
    return;
  }
  // What is left is a name without "(" where only a method could stand. Modifiers and type go into
  // the error node, and errorEndPos_ makes the class body loop skip ahead.
  pos = token_.pos;
  syntaxError(pos, "compiler.err.expected", u"'(' expected");
  errorEndPos_ = std::max(errorEndPos_, pos);
  size_t errs = mark();
  push(mods);
  push(type);
  List<Tree> errList = take<Tree>(errs);
  push(erroneous(pos, errList));
}

// MethodDeclaratorRest:
//   FormalParameters BracketsOpt [throws TypeList] ( MethodBody | [default ElementValue] ; )
Tree* Parser::methodDeclaratorRest(int pos, ModifiersTree* mods, Tree* type, Name n, List<TypeParameterTree> typarams,
                                   bool isInterface, bool isVoid, bool isRecord, const Comment* doc) {
  (void)isRecord;
  (void)isInterface;
  // Classes inside method bodies can nest, so methods count towards the depth as class bodies do.
  depth_++;
  checkNesting();
  VariableTree* receiver = nullptr;
  size_t params = mark();
  // A receiver parameter goes to receiver and not on the stack, so paramList holds only real
  // parameters.
  formalParameters(params, &receiver, false, false);
  List<VariableTree> paramList = take<VariableTree>(params);
  // Accepts brackets after the parameter list: "int f()[]" returns int[]. For void and
  // constructors this is left out, since there is no type to wrap.
  if (!isVoid) type = bracketsOpt(static_cast<ExpressionTree*>(type));
  List<ExpressionTree> thrown;
  if (token_.kind == TK::THROWS) {
    next();
    thrown = qualidentList(true);
  }
  BlockTree* body = nullptr;
  Tree* defaultValue = nullptr;
  if (token_.kind == TK::LBRACE) {
    body = block();
  } else {
    // "default" gives the value of an annotation element, as in "int size() default 1;". It is
    // read in any class body here, without regard to its kind.
    if (token_.kind == TK::DEFAULT) {
      accept(TK::DEFAULT);
      defaultValue = annotationValue();
      accept(TK::SEMI);
    } else if (token_.kind == TK::SEMI) {
      next();
    } else {
      errorEndPos_ = std::max(errorEndPos_, token_.pos);
      expected2(TK::LBRACE, TK::SEMI);
    }
    // After an error the parser skips ahead, and a "{" found there is taken as this method's body.
    // Otherwise the body would be read as an initializer of the class.
    if (token_.pos <= errorEndPos_) {
      // Error recovery.
      skip(false, true, false, false);
      if (token_.kind == TK::LBRACE) body = block();
    }
  }
  depth_--;
  auto* method = make<MethodTree>(pos);
  // The method starts with whatever is written first: modifiers, type parameters, return type or,
  // for a constructor, the name. The order of these tests follows the order in the source.
  method->startPos = mods->startPos >= 0 ? mods->startPos
                     : !typarams.empty() ? typarams[0]->startPos
                     : type != nullptr   ? type->startPos
                                         : pos;
  method->mods = mods;
  method->name = n;
  method->restype = type;
  method->typarams = typarams;
  method->recvparam = receiver;
  method->params = paramList;
  method->thrown = thrown;
  method->body = body;
  method->defaultValue = defaultValue;
  finish(method);
  if (!paramList.empty() && (paramList.back()->mods->flags & Flags::VARARGS) != 0) {
    // Varargs methods carry the flag too.
  }
  attach(method, doc);
  return method;
}

// VariableDeclaratorRest: {[]} [= VariableInitializer]
VariableTree* Parser::variableDeclaratorRest(int pos, ModifiersTree* mods, Tree* type, Name n, bool reqInit,
                                             const Comment* doc, bool localDecl, bool compound) {
  (void)compound;
  (void)localDecl;
  // Brackets after the name belong to this variable alone. In "int a[], b;" a gets an array around
  // the shared int node, while b is passed the plain int, since only the local copy of the pointer
  // changes.
  type = bracketsOpt(static_cast<ExpressionTree*>(type));
  ExpressionTree* init = nullptr;
  if (token_.kind == TK::EQ) {
    next();
    init = variableInitializer();
  } else if (reqInit) {
    // The missing initializer is reported, but the variable is still built with a null init.
    syntaxError(token_.pos, "compiler.err.expected", u"= expected");
  }
  auto* var = make<VariableTree>(pos);
  var->startPos = mods->startPos >= 0 ? mods->startPos : type != nullptr ? type->startPos : pos;
  var->mods = mods;
  var->name = n;
  var->vartype = type;
  var->init = init;
  finish(var);
  attach(var, doc);
  return var;
}

// FormalParameters: ( [ReceiverParameter ,] [FormalParameter {, FormalParameter}] )
void Parser::formalParameters(size_t into, VariableTree** receiver, bool lambdaParameters, bool recordComponents) {
  (void)into;
  accept(TK::LPAREN);
  if (token_.kind != TK::RPAREN) {
    VariableTree* first = formalParameter(lambdaParameters, recordComponents);
    // Only the first parameter can be a receiver, recognised by its name expression, which
    // variableDeclaratorId sets for "this". A caller that passes no place for one gets it as a
    // normal parameter.
    if (first->nameexpr != nullptr && receiver != nullptr) {
      *receiver = first;
    } else {
      push(first);
    }
    while (token_.kind == TK::COMMA) {
      // The check runs when a comma follows, that is, when this parameter is not the last. In
      // "(int... a, int b)" the error is placed at a, and b is still parsed.
      if ((first->mods->flags & Flags::VARARGS) != 0) {
        log_.error(first->pos, "compiler.err.varargs.must.be.last", u"varargs parameter must be the last parameter");
        // This error goes straight to log_ and not through syntaxError, so the count of logged
        // messages has to be brought up to date by hand.
        logged_ = log_.diagnostics().size();
      }
      next();
      first = formalParameter(lambdaParameters, recordComponents);
      push(first);
    }
  }
  if (token_.kind == TK::RPAREN) {
    next();
  } else {
    errorEndPos_ = std::max(errorEndPos_, token_.pos);
    expected3(TK::COMMA, TK::RPAREN, TK::LBRACKET);
  }
}

// FormalParameter: {VariableModifier} Type [...] VariableDeclaratorId
VariableTree* Parser::formalParameter(bool lambdaParameter, bool recordComponent) {
  ModifiersTree* mods = optFinal(Flags::PARAMETER);
  // A "this" receiver parameter may have type annotations.
  permitTypeAnnotationsPushBack_ = true;
  // While the flag is set, parseType can hand back annotations it read after the type instead of
  // attaching them. In "String @A ... xs" it is the dots after the annotation that decide what @A
  // belongs to. The flag is cleared at once so that other types are not affected.
  ExpressionTree* type = parseType(lambdaParameter);
  permitTypeAnnotationsPushBack_ = false;
  if (token_.kind == TK::ELLIPSIS) {
    List<AnnotationTree> varargsAnnos;
    // The handed-back annotations are copied to a list before the member is cleared, since that
    // storage is used again for the next parameter.
    if (!typeAnnotationsPushedBack_.empty()) {
      size_t m = mark();
      for (AnnotationTree* a : typeAnnotationsPushedBack_) push(a);
      varargsAnnos = take<AnnotationTree>(m);
      typeAnnotationsPushedBack_.clear();
    }
    mods->flags |= Flags::VARARGS;
    int dotsPos = token_.pos;
    // The end of the last annotation has to be kept before next() moves prevEndPos_ behind the
    // dots.
    int annosEnd = prevEndPos_;
    next();
    // The "..." is the innermost dimension: T[]... is an array of T[]...
    // with the array types ending after the dots.
    ExpressionTree** slot = &type;
    // slot points at the pointer to be replaced, so the same assignment works at any depth. For
    // "int... x" it is type itself. For "int[]... x" it moves to the element of the outer array,
    // where int is replaced by a new array of int.
    while (true) {
      ExpressionTree* cur = *slot;
      if (cur->kind == Kind::ARRAY_TYPE) {
        cur->endPos = prevEndPos_;
        slot = reinterpret_cast<ExpressionTree**>(&static_cast<ArrayTypeTree*>(cur)->elemtype);
      } else if (cur->kind == Kind::ANNOTATED_TYPE &&
                 static_cast<AnnotatedTypeTree*>(cur)->underlyingType->kind == Kind::ARRAY_TYPE) {
        cur->endPos = prevEndPos_;
        slot = &static_cast<AnnotatedTypeTree*>(cur)->underlyingType;
      } else {
        break;
      }
    }
    ExpressionTree* inner = *slot;
    // With annotations before the dots, the element type is made to end behind them: in "String @A
    // ... xs" the String node reaches to the end of @A.
    if (!varargsAnnos.empty()) inner->endPos = annosEnd;
    auto* arr = make<ArrayTypeTree>(dotsPos);
    arr->startPos = inner->startPos;
    arr->elemtype = inner;
    arr->endPos = prevEndPos_;
    ExpressionTree* dim = arr;
    if (!varargsAnnos.empty()) {
      // They were parsed before it was clear what they annotate. Now that they belong to the array
      // dimension, their kind is set to match.
      for (AnnotationTree* a : varargsAnnos) a->kind = Kind::TYPE_ANNOTATION;
      auto* at = make<AnnotatedTypeTree>(varargsAnnos[0]->pos);
      at->startPos = inner->startPos;
      at->annotations = varargsAnnos;
      at->underlyingType = arr;
      at->endPos = prevEndPos_;
      dim = at;
    }
    *slot = dim;
  } else if (!typeAnnotationsPushedBack_.empty()) {
    // Annotations before a name that is not a receiver are an error.
    AnnotationTree* first = typeAnnotationsPushedBack_[0];
    // Cleared before the error is reported, so that these annotations do not turn up at the next
    // parameter. first is a copied pointer and outlives the clearing.
    typeAnnotationsPushedBack_.clear();
    syntaxError(first->pos, "compiler.err.illegal.start.of.type", u"illegal start of type");
  }
  return variableDeclaratorId(mods, type, false, lambdaParameter, recordComponent);
}

// VariableDeclaratorId: Identifier {[]} | [Identifier .] this | _
VariableTree* Parser::variableDeclaratorId(ModifiersTree* mods, Tree* type, bool catchParameter, bool lambdaParameter,
                                           bool recordComponent) {
  (void)catchParameter;
  (void)recordComponent;
  int pos = token_.pos;
  Name n;
  ExpressionTree* nameexpr = nullptr;
  if (token_.kind == TK::THIS && !lambdaParameter) {
    next();
    n = u"this";
    nameexpr = finish(identifierAt(pos, u"this"));
  } else if (token_.kind == TK::IDENTIFIER && peekKind(1) == TK::DOT && !lambdaParameter) {
    // Outer.this: a receiver parameter's qualified name.
    int i = 1;
    while (peekKind(i) == TK::DOT && peekKind(i + 1) == TK::IDENTIFIER) i += 2;
    // For "Outer.Inner.this" the index goes from 1 to 3, where a dot is followed by "this" at 4,
    // so it is a receiver. Only lookahead is used up to here, and the branches below still start
    // at the first name.
    bool isReceiver = peekKind(i) == TK::DOT && peekKind(i + 1) == TK::THIS;
    if (!isReceiver && peekKind(i) == TK::DOT) {
      // A dotted name that breaks off: the name expected after the dot.
      while (token_.kind == TK::IDENTIFIER && peekKind(1) == TK::DOT && peekKind(2) == TK::IDENTIFIER) {
        next();
        next();
      }
      // The loop above stops at the last complete name. That name and its dot are consumed here,
      // and the second ident() then reports the missing name at the right place.
      n = ident();
      next();
      n = ident();
    } else if (isReceiver) {
      // Builds the same left-leaning selections as qualident, but has to stop at "this", which is
      // a keyword that ident() is not given here.
      ExpressionTree* q = finish(identifierAt(pos, ident()));
      while (token_.kind == TK::DOT) {
        int dotPos = token_.pos;
        next();
        auto* sel = make<MemberSelectTree>(dotPos);
        sel->startPos = q->startPos;
        sel->selected = q;
        if (token_.kind == TK::THIS) {
          sel->name = u"this";
          next();
          q = finish(sel);
          break;
        }
        sel->name = ident();
        q = finish(sel);
      }
      n = u"this";
      nameexpr = q;
    } else {
      n = ident();
    }
  } else if (token_.kind == TK::UNDERSCORE) {
    next();
    n = u"";
  } else {
    n = ident();
  }
  // A receiver takes no brackets after its name, so its type is left as parsed. For others, "int
  // x[]" becomes int[].
  if (nameexpr == nullptr) type = bracketsOpt(static_cast<ExpressionTree*>(type));
  auto* var = make<VariableTree>(pos);
  var->startPos = mods->startPos >= 0 ? mods->startPos : type != nullptr ? type->startPos : pos;
  var->mods = mods;
  var->name = n;
  var->nameexpr = nameexpr;
  var->vartype = type;
  return finish(var);
}

// TypeParameters: < TypeParameter {, TypeParameter} >
List<TypeParameterTree> Parser::typeParametersOpt(bool parseEmpty) {
  if (token_.kind != TK::LT) return List<TypeParameterTree>();
  size_t m = mark();
  next();
  // Only the enum code asks for this, in order to read "<>" and report it itself. Nothing has been
  // pushed yet, so the scratch stack needs no clean-up.
  if (parseEmpty && token_.kind == TK::GT) {
    accept(TK::GT);
    return List<TypeParameterTree>();
  }
  push(typeParameter());
  while (token_.kind == TK::COMMA) {
    next();
    push(typeParameter());
  }
  // The lexer joins ">" with what follows it, so the list can end in a token such as ">>" or ">=".
  // splitGreater takes care of the one ">" that closes this list.
  if (token_.kind == TK::GT || token_.kind == TK::GTGT || token_.kind == TK::GTGTGT || token_.kind == TK::GTEQ ||
      token_.kind == TK::GTGTEQ || token_.kind == TK::GTGTGTEQ) {
    splitGreater();
  } else {
    accept(TK::GT);
  }
  return take<TypeParameterTree>(m);
}

// TypeParameter: {TypeAnnotation} Identifier [extends Type {& Type}]
TypeParameterTree* Parser::typeParameter() {
  int pos = token_.pos;
  List<AnnotationTree> annos = typeAnnotationsOpt();
  int namePos = token_.pos;
  Name n = ident();
  size_t bounds = mark();
  if (token_.kind == TK::EXTENDS) {
    next();
    push(parseType());
    while (token_.kind == TK::AMP) {
      next();
      push(parseType());
    }
  }
  // The node is placed at the first annotation if there is one, else at the name. In "<@A T
  // extends B & C>" that is the '@', and the bounds are B and C in that order.
  auto* tp = make<TypeParameterTree>(annos.empty() ? namePos : pos);
  tp->name = n;
  tp->annotations = annos;
  tp->bounds = take<Tree>(bounds);
  return finish(tp);
}

// ModuleDeclaration: {Annotation} [open] module ModuleName { {ModuleDirective} }
ModuleTree* Parser::moduleDecl(ModifiersTree* mods, ModuleKind kind, const Comment* doc) {
  int pos = token_.pos;
  next();  // "module"
  ExpressionTree* name = qualident(false);
  List<DirectiveTree> directives = moduleDirectiveList();
  auto* module = make<ModuleTree>(pos);
  module->startPos = mods->startPos >= 0 ? mods->startPos : pos;
  module->mods = mods;
  module->moduleType = kind;
  module->qualId = name;
  module->directives = directives;
  // The declaration runs up to the next token, the end of the text.
  module->endPos = token_.pos;
  if (token_.kind != TK::EOF_) {
    // Nothing may follow it: one error, and the rest is not parsed.
    syntaxError(prevEndPos_, "compiler.err.expected", u"<end of input> expected");
    while (token_.kind != TK::EOF_) next();
  }
  attach(module, doc);
  return module;
}

List<DirectiveTree> Parser::moduleDirectiveList() {
  accept(TK::LBRACE);
  size_t m = mark();
  // The directive words are no keywords, so they come as identifiers and are told apart by text. A
  // closing brace or any other kind of token ends the loop and is judged by accept.
  while (token_.kind == TK::IDENTIFIER) {
    int pos = token_.pos;
    if (isIdent(u"requires"sv)) {
      next();
      bool isTransitive = false;
      bool isStatic = false;
      while (true) {
        if (token_.kind == TK::IDENTIFIER && token_.value() == u"transitive"sv) {
          TokenKind k = peekKind(1);
          // "transitive" may also be the name of a module. In "requires transitive;" and "requires
          // transitive.a;" the next token shows that it is the name, while in "requires transitive
          // a;" it is the modifier.
          if (k != TK::SEMI && k != TK::DOT) {
            if (isTransitive) syntaxError(token_.pos, "compiler.err.repeated.modifier", u"repeated modifier");
            isTransitive = true;
            next();
            continue;
          }
        } else if (token_.kind == TK::STATIC) {
          if (isStatic) syntaxError(token_.pos, "compiler.err.repeated.modifier", u"repeated modifier");
          isStatic = true;
          next();
          continue;
        }
        break;
      }
      ExpressionTree* moduleName = qualident(false);
      accept(TK::SEMI);
      auto* d = make<RequiresTree>(pos);
      d->isTransitiveDep = isTransitive;
      d->isStaticPhase = isStatic;
      d->moduleName = moduleName;
      push(finish(d));
    } else if (isIdent(u"exports"sv) || isIdent(u"opens"sv)) {
      bool exports = isIdent(u"exports"sv);
      next();
      ExpressionTree* pkg = qualident(false);
      List<ExpressionTree> names;
      bool hasNames = false;
      if (isIdent(u"to"sv)) {
        next();
        // Records that "to" was written. Without it the list is empty and the package goes to
        // every module, so readers of the tree should test this flag.
        hasNames = true;
        names = qualidentList(false);
      }
      accept(TK::SEMI);
      if (exports) {
        auto* d = make<ExportsTree>(pos);
        d->qualid = pkg;
        d->moduleNames = names;
        d->hasModuleNames = hasNames;
        push(finish(d));
      } else {
        auto* d = make<OpensTree>(pos);
        d->qualid = pkg;
        d->moduleNames = names;
        d->hasModuleNames = hasNames;
        push(finish(d));
      }
    } else if (isIdent(u"provides"sv)) {
      next();
      ExpressionTree* service = qualident(false);
      List<ExpressionTree> impls;
      if (isIdent(u"with"sv)) {
        next();
        impls = qualidentList(false);
      } else {
        // Without "with" the list of implementations stays empty, and the parser skips ahead
        // before looking for the semicolon.
        syntaxError(token_.pos, "compiler.err.expected", u"'with' expected");
        skip(false, false, false, false);
      }
      accept(TK::SEMI);
      auto* d = make<ProvidesTree>(pos);
      d->serviceName = service;
      d->implNames = impls;
      push(finish(d));
    } else if (isIdent(u"uses"sv)) {
      next();
      ExpressionTree* service = qualident(false);
      accept(TK::SEMI);
      auto* d = make<UsesTree>(pos);
      d->qualid = service;
      push(finish(d));
    } else {
      // An unknown word ends the list. The directives read so far are returned, and moduleDecl
      // then runs through the rest of the text to its end.
      errorEndPos_ = std::max(errorEndPos_, pos);
      syntaxError(pos, "compiler.err.invalid.module.directive", u"module directive keyword or '}' expected");
      break;
    }
  }
  accept(TK::RBRACE);
  return take<DirectiveTree>(m);
}

}  // namespace zd::frontend
