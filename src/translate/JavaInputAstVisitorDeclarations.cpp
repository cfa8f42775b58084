// The translator's declarations: the compilation unit with its package
// clause and imports, class, interface, enum and annotation-type
// declarations with their bodies, methods and their formal parameters,
// variable declarations, and module declarations.
#include <string>

#include "base/Errors.h"
#include "java/Trees.h"
#include "translate/JavaInputAstVisitor.h"

namespace zd {

using namespace frontend;
using doc::BreakTag;
using doc::FillMode;

namespace {

// An enum constant arrives in the member list as a variable whose modifiers carry the ENUM flag.
// visitEnumDeclaration relies on this test to tell constants from the enum's ordinary fields,
// which are variables too. A variable without modifiers counts as a field.
bool isEnumConstant(Tree* member) {
  auto* variable = member->dyn<VariableTree>();
  return variable != nullptr && variable->getModifiers() != nullptr && variable->getModifiers()->hasFlag(Flags::ENUM);
}

// A null modifiers tree reads as having no flags, so callers can ask without checking for null
// first.
bool hasFlag(ModifiersTree* modifiers, uint64_t flag) { return modifiers != nullptr && modifiers->hasFlag(flag); }

// A null modifiers tree gives an empty list, so callers can loop over the result or test its size
// without a null check.
List<AnnotationTree> annotationsOf(ModifiersTree* modifiers) {
  return modifiers == nullptr ? List<AnnotationTree>() : modifiers->getAnnotations();
}

using DimQueue = JavaInputAstVisitor::Queue<List<AnnotationTree>>;

// An array initializer written without "new": {1, 2}.
bool isBareArrayInitializer(Tree* tree) {
  auto* newArray = tree->dyn<NewArrayTree>();
  return newArray != nullptr && newArray->getType() == nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// Compilation unit, package and imports
// ---------------------------------------------------------------------------

void JavaInputAstVisitor::visitCompilationUnit(CompilationUnitTree* node) {
  // Stays true until a package clause, an import or a type has been written. While it is true no
  // blank line is asked for, so the output does not start with one.
  bool nothingWrittenYet = true;
  if (node->getPackageName() != nullptr) {
    markForPartialFormat();
    visitPackage(node->getPackageName(), node->getPackageAnnotations());
    builder.forcedBreak();
    nothingWrittenYet = false;
  }
  dropEmptyDeclarations();
  if (!node->getImports().empty()) {
    if (!nothingWrittenYet) builder.blankLineWanted(BlankLineWanted::YES);
    for (ImportTree* importDeclaration : node->getImports()) {
      markForPartialFormat();
      // Blank lines between imports follow the input: a gap between groups is kept rather than
      // added or removed.
      builder.blankLineWanted(BlankLineWanted::PRESERVE);
      scan(importDeclaration);
      builder.forcedBreak();
    }
    nothingWrittenYet = false;
  }
  dropEmptyDeclarations();
  for (Tree* type : node->getTypeDecls()) {
    // Imports were written above.
    if (type->is<ImportTree>()) continue;
    if (!nothingWrittenYet) builder.blankLineWanted(BlankLineWanted::YES);
    markForPartialFormat();
    auto* classTree = type->dyn<ClassTree>();
    if (classTree != nullptr && hasFlag(classTree->getModifiers(), Flags::IMPLICIT_CLASS)) {
      // A compact source file: its members stand at the top level, with no header and no braces.
      addBodyDeclarations(classTree->getMembers(), BracesOrNot::NO, FirstDeclarationsOrNot::YES, ZERO);
    } else {
      scan(type);
    }
    builder.forcedBreak();
    dropEmptyDeclarations();
    nothingWrittenYet = false;
  }
  // Runs after the types and gets the flag, because only here is it known whether something stands
  // above that a blank line must separate.
  handleModule(nothingWrittenYet, node);
  markForPartialFormat();
  builder.forcedBreak();
}

// Annotations go on lines of their own above the clause: a forced break comes before each one and
// another after the last, so that the keyword starts a fresh line. Without annotations no break is
// made.
void JavaInputAstVisitor::visitPackage(ExpressionTree* packageName, List<AnnotationTree> packageAnnotations) {
  if (!packageAnnotations.empty()) {
    for (AnnotationTree* annotation : packageAnnotations) {
      builder.forcedBreak();
      scan(annotation);
    }
    builder.forcedBreak();
  }
  builder.open(plusFour);
  token(u"package");
  builder.space();
  visitName(packageName);
  builder.close();
  token(u";");
}

void JavaInputAstVisitor::visitImport(ImportTree* node) {
  sync(node);
  token(u"import");
  builder.space();
  // The accessor may be absent, in which case no import is treated as a module import. When it is
  // there, its result can hold something other than a bool, and only a bool that is true writes
  // the keyword.
  if (isModuleAccessor) {
    AccessorValue isModule = invoke(*isModuleAccessor, node);
    if (std::holds_alternative<bool>(isModule) && std::get<bool>(isModule)) {
      token(u"module");
      builder.space();
    }
  }
  if (node->isStatic()) {
    token(u"static");
    builder.space();
  }
  visitName(node->getQualifiedIdentifier());
  token(u";");
  // An import's trailing semicolons stay with it.
  dropEmptyDeclarations();
}

void JavaInputAstVisitor::visitName(Tree* node) {
  // The names, last first, then written from the first.
  SmallVector<Name, 8> names;
  for (; node->is<MemberSelectTree>(); node = node->as<MemberSelectTree>()->getExpression()) {
    names.push_back(node->as<MemberSelectTree>()->getIdentifier());
  }
  names.push_back(node->as<IdentifierTree>()->getName());
  // For a.b.c the list holds c, b, a, so i runs 2, 1, 0 and a dot follows the names at 2 and 1 but
  // not the last one. Testing before decrementing keeps the unsigned index from wrapping. The
  // chain must end in a plain identifier, which the loop above takes for granted.
  for (size_t i = names.size(); i-- > 0;) {
    token(names[i]);
    if (i > 0) token(u".");
  }
}

// This body writes nothing and ignores both arguments, which are the flag for "nothing written
// yet" and the compilation unit.
void JavaInputAstVisitor::handleModule(bool, CompilationUnitTree*) {}

// ---------------------------------------------------------------------------
// Type declarations
// ---------------------------------------------------------------------------

void JavaInputAstVisitor::visitClass(ClassTree* node) {
  // Annotation types, classes, interfaces and enums each have their own layout. A tree of another
  // kind raises an error that carries the kind's name, so such a kind must not be sent here.
  switch (node->getKind()) {
    case Kind::ANNOTATION_TYPE:
      visitAnnotationType(node);
      break;
    case Kind::CLASS:
    case Kind::INTERFACE:
      visitClassDeclaration(node);
      break;
    case Kind::ENUM:
      visitEnumDeclaration(node);
      break;
    default:
      throw IllegalArgumentError(std::string(kindName(node->getKind())));
  }
}

// With this body the list is empty, so visitClassDeclaration sees no permitted types and
// classDeclarationTypeList returns before it writes "permits".
List<Tree> JavaInputAstVisitor::getPermitsClause(ClassTree*) { return {}; }

void JavaInputAstVisitor::visitClassDeclaration(ClassTree* node) {
  sync(node);
  // visitModifiers hands back the breaks that belong after the modifiers instead of adding them
  // itself. They must be added before the class or interface keyword, or the modifiers and the
  // keyword would have no break between them.
  OpList breaks = visitModifiers(node->getModifiers(), Direction::VERTICAL, nullptr);
  List<Tree> permitsTypes = getPermitsClause(node);
  bool hasSuperclassType = node->getExtendsClause() != nullptr;
  bool hasSuperInterfaceTypes = !node->getImplementsClause().empty();
  bool hasPermitsTypes = !permitsTypes.empty();
  bool isInterface = node->getKind() == Kind::INTERFACE;
  builder.addAll(breaks);
  token(isInterface ? u"interface" : u"class");
  builder.space();
  visit(node->getSimpleName());
  // The opening bracket is written before the indented level starts, and typeParametersRest
  // supplies everything after it, including the closing bracket. The two tests for type parameters
  // must therefore agree.
  if (!node->getTypeParameters().empty()) token(u"<");
  builder.open(plusFour);
  {
    if (!node->getTypeParameters().empty()) {
      // When a clause follows, wrapped type parameters go one plusFour deeper than the clauses, so
      // the two can be told apart. With no clause after them the surrounding plusFour is enough.
      typeParametersRest(node->getTypeParameters(),
                         hasSuperclassType || hasSuperInterfaceTypes || hasPermitsTypes ? plusFour : ZERO);
    }
    if (hasSuperclassType) {
      builder.breakToFill(u" ");
      token(u"extends");
      builder.space();
      scan(node->getExtendsClause());
    }
    // The supertypes of an interface are held in the implements clause of the tree, although the
    // source spells them with "extends". Only the keyword differs between the two kinds.
    classDeclarationTypeList(isInterface ? u"extends" : u"implements", node->getImplementsClause());
    classDeclarationTypeList(u"permits", permitsTypes);
  }
  builder.close();
  // Our front end always gives a class its member list.
  addBodyDeclarations(node->getMembers(), BracesOrNot::YES, FirstDeclarationsOrNot::YES);
  dropEmptyDeclarations();
}

// Writes one clause of a class header, or nothing for an empty list. The break before the keyword
// lets the clause move to a new line as a whole; a list of two or more types gets a plusFour of
// its own, so its wrapped types stand deeper than the keyword, while a single type needs none.
void JavaInputAstVisitor::classDeclarationTypeList(StringView token, List<Tree> types) {
  if (types.empty()) return;
  builder.breakToFill(u" ");
  builder.open(types.size() > 1 ? plusFour : ZERO);
  // The parameter hides the member function of the same name, so the call has to go through this.
  this->token(token);
  builder.space();
  bool first = true;
  for (Tree* type : types) {
    if (!first) {
      this->token(u",");
      builder.breakOp(u" ");
    }
    scan(type);
    first = false;
  }
  builder.close();
}

// Expects the caller to have written the opening bracket and writes the closing one itself. The
// outer level carries the caller's indent and the break after the bracket; the inner one holds the
// parameters, so that they can stay together on the line after that break.
void JavaInputAstVisitor::typeParametersRest(List<TypeParameterTree> typeParameters, const Indent* plusIndent) {
  builder.open(plusIndent);
  builder.breakOp();
  builder.open(ZERO);
  bool first = true;
  for (TypeParameterTree* typeParameter : typeParameters) {
    if (!first) {
      token(u",");
      builder.breakOp(u" ");
    }
    scan(typeParameter);
    first = false;
  }
  token(u">");
  builder.close();
  builder.close();
}

void JavaInputAstVisitor::visitTypeParameter(TypeParameterTree* node) {
  sync(node);
  builder.open(ZERO);
  visitAnnotations(node->getAnnotations(), BreakOrNot::NO, BreakOrNot::YES);
  visit(node->getName());
  if (!node->getBounds().empty()) {
    builder.space();
    token(u"extends");
    // Two plusFour levels are nested here. A break before the first bound indents by one of them,
    // while a break before a later "&" falls inside the second and indents by both, so for T
    // extends A & B the wrapped "& B" stands deeper than a wrapped A.
    builder.open(plusFour);
    builder.breakOp(u" ");
    builder.open(plusFour);
    bool first = true;
    for (Tree* bound : node->getBounds()) {
      if (!first) {
        builder.breakToFill(u" ");
        token(u"&");
        builder.space();
      }
      scan(bound);
      first = false;
    }
    builder.close();
    builder.close();
  }
  builder.close();
}

void JavaInputAstVisitor::visitAnnotationType(ClassTree* node) {
  sync(node);
  builder.open(ZERO);
  visitAndBreakModifiers(node->getModifiers(), Direction::VERTICAL, nullptr);
  builder.open(ZERO);
  token(u"@");
  token(u"interface");
  builder.breakOp(u" ");
  visit(node->getSimpleName());
  builder.close();
  builder.close();
  addBodyDeclarations(node->getMembers(), BracesOrNot::YES, FirstDeclarationsOrNot::YES);
  // Java allows a stray semicolon after the body, and the tree has no node for it, so it is taken
  // from the tokens if it is there.
  builder.guessToken(u";");
}

void JavaInputAstVisitor::visitEnumDeclaration(ClassTree* node) {
  sync(node);
  builder.open(ZERO);
  visitAndBreakModifiers(node->getModifiers(), Direction::VERTICAL, nullptr);
  builder.open(plusFour);
  token(u"enum");
  builder.breakOp(u" ");
  visit(node->getSimpleName());
  builder.close();
  builder.close();
  // The keyword can wrap to one plusFour and the list after it to two, since the second level is
  // opened between the two breaks. The innermost level groups the types, whose own breaks fill.
  if (!node->getImplementsClause().empty()) {
    builder.open(plusFour);
    builder.breakOp(u" ");
    builder.open(plusFour);
    token(u"implements");
    builder.breakOp(u" ");
    builder.open(ZERO);
    bool first = true;
    for (Tree* superInterfaceType : node->getImplementsClause()) {
      if (!first) {
        token(u",");
        builder.breakToFill(u" ");
      }
      scan(superInterfaceType);
      first = false;
    }
    builder.close();
    builder.close();
    builder.close();
  }
  builder.space();
  tokenBreakTrailingComment(u"{", plusTwo);
  std::vector<VariableTree*> enumConstants;
  std::vector<Tree*> members;
  // Constants and other members share one list in the tree but are laid out differently, so they
  // are split here. Java puts the constants first, so writing the two lists one after the other
  // keeps the order of the source, which the token stream depends on.
  for (Tree* member : node->getMembers()) {
    if (isEnumConstant(member)) {
      enumConstants.push_back(member->as<VariableTree>());
    } else {
      members.push_back(member);
    }
  }
  // An enum without constants or members may still hold a lone semicolon, as in enum E { ; }. That
  // token has to be written, so the body is opened over several lines; without it the braces close
  // up as {}.
  if (enumConstants.empty() && members.empty()) {
    if (builder.peekToken() == u";") {
      builder.open(plusTwo);
      builder.forcedBreak();
      token(u";");
      builder.forcedBreak();
      dropEmptyDeclarations();
      builder.close();
      builder.open(ZERO);
      builder.forcedBreak();
      builder.blankLineWanted(BlankLineWanted::NO);
      token(u"}", plusTwo);
      builder.close();
    } else {
      builder.open(ZERO);
      builder.blankLineWanted(BlankLineWanted::NO);
      token(u"}");
      builder.close();
    }
  } else {
    builder.open(plusTwo);
    builder.blankLineWanted(BlankLineWanted::NO);
    builder.forcedBreak();
    builder.open(ZERO);
    bool first = true;
    for (VariableTree* enumConstant : enumConstants) {
      if (!first) {
        token(u",");
        builder.forcedBreak();
        builder.blankLineWanted(BlankLineWanted::PRESERVE);
      }
      markForPartialFormat();
      visitEnumConstantDeclaration(enumConstant);
      first = false;
    }
    // A comma after the last constant has no node in the tree and shows only in the tokens. The
    // loop writes commas just between constants, so for "A, B," the second comma is taken here.
    if (builder.peekToken() == u",") {
      token(u",");
      builder.forcedBreak();
    }
    builder.close();
    builder.close();
    // The semicolon that ends the constants is also found by peeking, as it may be left out when
    // no members follow. With members but no constants, as in enum E { ; int x; }, the loop above
    // wrote nothing and this is the first token after the brace. Further semicolons are taken by
    // dropEmptyDeclarations.
    if (builder.peekToken() == u";") {
      builder.open(plusTwo);
      builder.fenceComments();
      token(u";");
      builder.forcedBreak();
      dropEmptyDeclarations();
      builder.close();
    }
    builder.open(ZERO);
    // The enum writes its own braces, hence NO for them. NO for the first declaration makes the
    // first member count as following something, so a method or documented field gets a blank line
    // between it and the constants. With no members the call returns at once.
    addBodyDeclarations(List<Tree>(members.data(), members.size()), BracesOrNot::NO, FirstDeclarationsOrNot::NO);
    builder.forcedBreak();
    builder.blankLineWanted(BlankLineWanted::NO);
    token(u"}", plusTwo);
    builder.close();
  }
  builder.guessToken(u";");
}

void JavaInputAstVisitor::visitEnumConstantDeclaration(VariableTree* enumConstant) {
  for (AnnotationTree* annotation : annotationsOf(enumConstant->getModifiers())) {
    scan(annotation);
    builder.forcedBreak();
  }
  visit(enumConstant->getName());
  auto* creation =
      enumConstant->getInitializer() == nullptr ? nullptr : enumConstant->getInitializer()->dyn<NewClassTree>();
  // A constant's arguments and body hang on a class creation used as its initializer. Both "A" and
  // "A()" come here with no arguments, so the parentheses are guessed: taken when the input has
  // them and not required when it doesn't.
  if (creation == nullptr || creation->getArguments().empty()) {
    builder.guessToken(u"(");
    builder.guessToken(u")");
  } else {
    addArguments(creation->getArguments(), plusFour);
  }
  if (creation != nullptr && creation->getClassBody() != nullptr) {
    addBodyDeclarations(creation->getClassBody()->getMembers(), BracesOrNot::YES, FirstDeclarationsOrNot::YES);
  }
}

void JavaInputAstVisitor::addBodyDeclarations(List<Tree> bodyDeclarations, BracesOrNot braces,
                                              FirstDeclarationsOrNot first) {
  // The usual body indent is plusTwo. visitCompilationUnit calls the longer overload with ZERO
  // instead, because the members of a compact source file stand at the left margin.
  addBodyDeclarations(bodyDeclarations, braces, first, plusTwo);
}

void JavaInputAstVisitor::addBodyDeclarations(List<Tree> bodyDeclarations, BracesOrNot braces,
                                              FirstDeclarationsOrNot firstDeclarationsOrNot, const Indent* bodyIndent) {
  if (bodyDeclarations.empty()) {
    if (braces == BracesOrNot::YES) {
      builder.space();
      tokenBreakTrailingComment(u"{", plusTwo);
      builder.blankLineWanted(BlankLineWanted::NO);
      builder.open(ZERO);
      // A body of nothing but semicolons, as in class A { ; }, has no members but still has tokens
      // to write. They get lines of their own at the body indent, and the forced break puts the
      // closing brace on the next line. Without them nothing separates the braces.
      if (builder.peekToken() == u";") {
        builder.open(bodyIndent);
        dropEmptyDeclarations();
        builder.close();
        builder.forcedBreak();
      }
      token(u"}", plusTwo);
      builder.close();
    }
    return;
  }
  if (braces == BracesOrNot::YES) {
    builder.space();
    tokenBreakTrailingComment(u"{", plusTwo);
    builder.open(ZERO, BreakBehaviour::breakThisLevel(), LastLevelBreakability::ACCEPT_INLINE_CHAIN);
  }
  builder.open(bodyIndent);
  bool first = firstDeclarationsOrNot == FirstDeclarationsOrNot::YES;
  // Carries the wish for a blank line over to the next member, so that a method is set off below
  // as well as above. For field x, method f, field y, field z, without Javadoc: f asks for a line
  // itself, y gets one because f did, and z gets none because y did not ask for its own.
  bool lastOneGotBlankLineBefore = false;
  int previousField = -1;
  // The iterator must be able to look ahead, because one declaration can span several entries of
  // the list: variableFragments takes the further declarators of "int a, b;" from it, and
  // goesPlain looks at the member that follows.
  PeekingIterator it(bodyDeclarations);
  while (it.hasNext()) {
    Tree* bodyDeclaration = it.next();
    // Semicolons left after the previous member have no node, so they must be written before this
    // member's first token is reached.
    dropEmptyDeclarations();
    builder.forcedBreak();
    bool isVariable = bodyDeclaration->is<VariableTree>();
    bool thisOneGetsBlankLineBefore = !isVariable || hasJavaDoc(bodyDeclaration);
    if (first) {
      builder.blankLineWanted(BlankLineWanted::PRESERVE);
    } else if (thisOneGetsBlankLineBefore || lastOneGotBlankLineBefore) {
      builder.blankLineWanted(BlankLineWanted::YES);
    }
    markForPartialFormat();
    // A member away from a ranged layout's ranges goes plain (see
    // OpsBuilder::plainTokens), and so does a field without annotations:
    // the blank lines a field asks for around itself hang on the break after
    // its annotations, which one without them does not have, so they never
    // ask for one. A field is one partial-format region, which a range in it
    // keeps whole: the ranges keep away from a field next to the member too.
    const int start = Trees::getStartPosition(bodyDeclaration);
    // The previous field's start has to be read before the next line overwrites it. For a field at
    // 10 to 20, a method at 22 to 60 and a field at 62 to 70, the method asks with end 60, from 10
    // and to 70, so both neighbouring fields are covered.
    const int awayFrom = previousField >= 0 ? previousField : start;
    previousField = isVariable ? start : -1;
    auto goesPlain = [&](int end) {
      const int awayTo = it.hasNext() && it.peek()->is<VariableTree>() ? getEndPosition(it.peek()) : end;
      return !inExpression() && builder.mayGoPlain(end, awayFrom, awayTo);
    };
    if (isVariable) {
      // The fragments must be collected before goesPlain runs: only then does the iterator point
      // past the whole declaration, so that the peek sees the next member and not a second
      // declarator. The end is that of the last fragment, while the annotations are read from the
      // first, since the declarators share them.
      SmallVector<VariableTree*, 4> fragments = variableFragments(it, bodyDeclaration);
      if (const int end = getEndPosition(fragments.back());
          annotationsOf(fragments.front()->getModifiers()).empty() && goesPlain(end)) {
        builder.plainTokens(end);
      } else {
        visitVariables(fragments, DeclarationKind::FIELD, Direction::VERTICAL);
      }
    } else if (const int end = getEndPosition(bodyDeclaration); goesPlain(end)) {
      builder.plainTokens(end);
    } else {
      scan(bodyDeclaration);
    }
    first = false;
    lastOneGotBlankLineBefore = thisOneGetsBlankLineBefore;
  }
  // Semicolons after the last member are written while the body's level is still open, so they
  // keep the indent of the members.
  dropEmptyDeclarations();
  builder.forcedBreak();
  builder.close();
  builder.forcedBreak();
  markForPartialFormat();
  if (braces == BracesOrNot::YES) {
    builder.blankLineWanted(BlankLineWanted::NO);
    token(u"}", plusTwo);
    builder.close();
  }
}

// Writes, rather than discards, the semicolons that stand alone at this point, each after a forced
// break. The tree has no entry for them, so they are found by peeking; the loop ends because token
// moves on to the next input token.
void JavaInputAstVisitor::dropEmptyDeclarations() {
  while (builder.peekToken() == u";") {
    builder.forcedBreak();
    markForPartialFormat();
    token(u";");
  }
}

// ---------------------------------------------------------------------------
// Methods and formal parameters
// ---------------------------------------------------------------------------

void JavaInputAstVisitor::visitMethod(MethodTree* node) {
  zd::Arena& arena = builder.arena();
  // These tags tie later indents to two breaks: the one before the name and the one before the
  // return type. An Indent::If made on a tag gives plusFour when its break is taken and ZERO when
  // it is not, or when no break carries the tag, as for a method without type parameters before
  // its return type.
  const BreakTag* breakBeforeName = BreakTag::make(arena);
  const BreakTag* breakBeforeType = BreakTag::make(arena);
  sync(node);
  ModifiersTree* modifiers = node->getModifiers();
  List<AnnotationTree> annotations = annotationsOf(modifiers);
  List<AnnotationTree> typeAnnotations;
  List<TypeParameterTree> typeParameters = node->getTypeParameters();
  if (!typeParameters.empty() && !annotations.empty()) {
    // Annotations written between the type parameters and the return type
    // belong to the return type.
    int typeParameterStart = Trees::getStartPosition(typeParameters.front());
    // The list is in source order, so the first annotation past the type parameters starts the
    // second group. In @A <T> @B String f(), @B at i = 1 starts after T, which leaves @A as a
    // modifier and gives @B to the type. The tail must be cut off before annotations is
    // overwritten by the head.
    for (size_t i = 0; i < annotations.size(); i++) {
      if (Trees::getStartPosition(annotations[i]) > typeParameterStart) {
        typeAnnotations = List<AnnotationTree>(annotations.begin() + i, annotations.size() - i);
        annotations = List<AnnotationTree>(annotations.begin(), i);
        break;
      }
    }
  }
  builder.addAll(visitModifiers(annotations, modifiers == nullptr ? ModifierSet() : modifiers->getFlags(),
                                Direction::VERTICAL, nullptr, hasFlag(modifiers, Flags::RECORD)));

  Tree* baseReturnType = nullptr;
  DimensionHelpers::TypeWithDims extracted{};
  if (node->getReturnType() != nullptr) {
    extracted = DimensionHelpers::extractDims(node->getReturnType(), DimensionHelpers::SortedDims::YES);
    baseReturnType = extracted.node;
  }
  // One queue serves two places, because Java lets a method's dimensions stand after the return
  // type or after the parameter list. In int[] f()[] the first call to maybeAddDims writes one
  // pair after int, and the pair left in the queue is written after the closing parenthesis.
  DimQueue dims(extracted.dims);
  bool isCompactConstructor = hasFlag(modifiers, Flags::COMPACT_RECORD_CONSTRUCTOR);

  builder.open(plusFour);
  {
    builder.open(ZERO);
    {
      bool first = true;
      if (!typeParameters.empty()) {
        token(u"<");
        typeParametersRest(typeParameters, plusFour);
        if (!typeAnnotations.empty()) {
          builder.breakToFill(u" ");
          visitAnnotations(typeAnnotations, BreakOrNot::NO, BreakOrNot::NO);
        }
        first = false;
      }
      if (baseReturnType != nullptr) {
        if (!first) {
          builder.breakOp(FillMode::INDEPENDENT, u" ", ZERO, breakBeforeType);
        } else {
          first = false;
        }
        builder.open(Indent::If::make(arena, breakBeforeType, plusFour, ZERO));
        scan(baseReturnType);
        maybeAddDims(dims);
      }
      if (!first) {
        builder.breakOp(FillMode::INDEPENDENT, u" ", ZERO, breakBeforeName);
      } else {
        first = false;
      }
      // Balances the levels: the close after the name ends the level opened for the return type. A
      // constructor has no return type and opened none, so it opens an empty-handed one here.
      if (baseReturnType == nullptr) builder.open(ZERO);
      String name(node->getName());
      if (name == u"<init>") {
        // A constructor: the class name as written.
        name = String(builder.peekToken().value_or(StringView()));
      }
      token(name);
      // A compact record constructor has no parameter list in the source, so neither parenthesis
      // may be written; the same flag guards the closing one below.
      if (!isCompactConstructor) token(u"(");
      builder.close();
    }
    builder.close();

    // Parameters and throws move right with the breaks before them. Inside the method's own
    // plusFour they stand one plusFour in when neither break is taken, two when one is, and three
    // when both are, so they stay deeper than a wrapped name.
    builder.open(Indent::If::make(arena, breakBeforeName, plusFour, ZERO));
    builder.open(Indent::If::make(arena, breakBeforeType, plusFour, ZERO));
    builder.open(ZERO);
    {
      if (!isCompactConstructor) {
        if (!node->getParameters().empty() || node->getReceiverParameter() != nullptr) {
          builder.breakToFill();
          visitFormals(node->getReceiverParameter(), node->getParameters());
        }
        token(u")");
      }
      if (baseReturnType != nullptr) maybeAddDims(dims);
      if (!node->getThrows().empty()) {
        builder.breakToFill(u" ");
        builder.open(plusFour);
        visitThrowsClause(node->getThrows());
        builder.close();
      }
      if (node->getDefaultValue() != nullptr) {
        builder.space();
        token(u"default");
        // An array default keeps its brace on the line of the keyword: a plain space stands where
        // another value has a break, and minusFour takes back the method's plusFour so that the
        // elements are not indented twice.
        if (node->getDefaultValue()->is<NewArrayTree>()) {
          builder.open(minusFour);
          builder.space();
          scan(node->getDefaultValue());
          builder.close();
        } else {
          builder.open(ZERO);
          builder.breakToFill(u" ");
          scan(node->getDefaultValue());
          builder.close();
        }
      }
    }
    builder.close();
    builder.close();
    builder.close();
    if (node->getBody() == nullptr) {
      token(u";");
    } else {
      builder.space();
      builder.token(u"{", doc::Token::RealOrImaginary::REAL, plusTwo, plusTwo);
    }
  }
  builder.close();
  // The body comes after the header's plusFour level is closed, otherwise its statements would be
  // indented by that as well. The opening brace is already written; methodBody adds the contents
  // and the closing brace.
  if (node->getBody() != nullptr) methodBody(node);
}

void JavaInputAstVisitor::methodBody(MethodTree* node) {
  BlockTree* body = node->getBody();
  // An empty body makes no break of its own, so the closing brace can follow the opening one
  // directly. Otherwise the statements get forced breaks around them, and a blank line before the
  // first one is kept if the input has it.
  if (body->getStatements().empty()) {
    builder.blankLineWanted(BlankLineWanted::NO);
  } else {
    builder.open(plusTwo);
    builder.forcedBreak();
    builder.blankLineWanted(BlankLineWanted::PRESERVE);
    visitStatements(body->getStatements(), false);
    builder.close();
    builder.forcedBreak();
    builder.blankLineWanted(BlankLineWanted::NO);
    markForPartialFormat();
  }
  token(u"}", plusTwo);
}

void JavaInputAstVisitor::visitFormals(VariableTree* receiver, List<VariableTree> parameters) {
  if (receiver == nullptr && parameters.empty()) return;
  // Record components carry the RECORD flag, and the first one decides for the whole list. An
  // empty list counts as not a record, which also keeps front() from being called on it.
  bool isRecord = !parameters.empty() && hasFlag(parameters.front()->getModifiers(), Flags::RECORD);
  builder.open(ZERO);
  bool first = true;
  if (receiver != nullptr) {
    // The receiver's qualified "this" stands in place of its name.
    declareOne(DeclarationKind::PARAMETER, Direction::HORIZONTAL, receiver->getModifiers(), receiver->getType(),
               receiver->getName(), u"=", nullptr, parameters.empty() ? std::nullopt : std::optional<StringView>(u","),
               receiver->getNameExpression(), std::nullopt, nullptr);
    first = false;
  }
  for (size_t i = 0; i < parameters.size(); i++) {
    VariableTree* parameter = parameters[i];
    bool last = i == parameters.size() - 1;
    if (!first) builder.breakOp(u" ");
    // The tag is handed down to declareOne, which puts it on the break after the component's
    // annotations. The blank lines around a record component are conditional on that same break,
    // so it is set off from its neighbours only when its annotations stand on a line of their own.
    // The first component gets none before it and the last none after it.
    const BreakTag* breakTag = BreakTag::make(builder.arena());
    if (isRecord && !first) builder.blankLineWanted(BlankLineWanted::conditional(breakTag));
    visitToDeclare(DeclarationKind::PARAMETER, Direction::HORIZONTAL, parameter, nullptr, u"=",
                   last ? std::nullopt : std::optional<StringView>(u","), breakTag);
    if (isRecord && !last) builder.blankLineWanted(BlankLineWanted::conditional(breakTag));
    first = false;
  }
  builder.close();
}

// The caller supplies the break before the keyword and the level around the clause; only the
// breaks between the types are made here.
void JavaInputAstVisitor::visitThrowsClause(List<ExpressionTree> thrownExceptionTypes) {
  token(u"throws");
  builder.breakToFill(u" ");
  bool first = true;
  for (ExpressionTree* thrownExceptionType : thrownExceptionTypes) {
    if (!first) {
      token(u",");
      builder.breakToFill(u" ");
    }
    scan(thrownExceptionType);
    first = false;
  }
}

// ---------------------------------------------------------------------------
// Variable declarations
// ---------------------------------------------------------------------------

void JavaInputAstVisitor::visitVariable(VariableTree* node) {
  sync(node);
  visitVariables(std::span<VariableTree* const>(&node, 1), DeclarationKind::NONE,
                 inlineAnnotationDirection(node->getModifiers()));
}

void JavaInputAstVisitor::visitVariables(std::span<VariableTree* const> fragments, DeclarationKind declarationKind,
                                         Direction annotationDirection) {
  // A lone declarator can carry its modifiers, type and initializer through declareOne. Several
  // declarators share one written type, which declareMany writes once before the names.
  if (fragments.size() == 1) {
    VariableTree* fragment = fragments.front();
    std::optional<DimensionHelpers::TypeWithDims> typeWithDims;
    if (fragment->getType() != nullptr) typeWithDims = variableFragmentDims(true, 0, fragment->getType());
    declareOne(declarationKind, annotationDirection, fragment->getModifiers(), fragment->getType(), fragment->getName(),
               u"=", fragment->getInitializer(), u";", nullptr, typeWithDims, nullptr);
  } else {
    declareMany(fragments, annotationDirection);
  }
}

// Writes one variable: modifiers, type, name, initializer and trailing token. When typeWithDims
// holds a node, that node is written as the type and the dimensions come from its queue; type then
// only tells that there is one. A receiver expression replaces the name.
void JavaInputAstVisitor::declareOne(DeclarationKind kind, Direction annotationsDirection, ModifiersTree* modifiers,
                                     Tree* type, Name name, StringView op, ExpressionTree* initializer,
                                     std::optional<StringView> trailing, ExpressionTree* receiverExpression,
                                     const std::optional<DimensionHelpers::TypeWithDims>& typeWithDims,
                                     const BreakTag* breakTag) {
  zd::Arena& arena = builder.arena();
  const BreakTag* breakBeforeName = BreakTag::make(arena);
  // A caller that hangs something on the break after the annotations, as visitFormals does with
  // its blank lines, passes its own tag. Otherwise a fresh one is made.
  const BreakTag* breakBeforeType = breakTag != nullptr ? breakTag : BreakTag::make(arena);
  // A field asks for a blank line here and again at the end, but only if the break after its
  // annotations is taken, so fields whose annotations stay on their line can remain packed
  // together.
  if (kind == DeclarationKind::FIELD) builder.blankLineWanted(BlankLineWanted::conditional(breakBeforeType));
  DimQueue dims;
  if (typeWithDims) dims = DimQueue(typeWithDims->dims);

  if (kind == DeclarationKind::PARAMETER && modifiers != nullptr && !modifiers->getAnnotations().empty()) {
    if (modifiers->hasFlag(Flags::RECORD)) {
      // An annotated record component counts as fitting on one line only
      // when its annotations end early enough.
      builder.open(
          OpenOp::builder().debugName(u"visitParam").plusIndent(ZERO).columnLimitBeforeLastBreak(60).build(arena));
    } else {
      builder.open(plusFour);
    }
  } else {
    builder.open(ZERO);
  }
  {
    if (modifiers != nullptr) visitAndBreakModifiers(modifiers, annotationsDirection, breakBeforeType);
    // A variable declared with var is recognised by its tokens, so this must come after the
    // modifiers are written. A lambda parameter may itself be named var: in "var -> 1" the next
    // token is not var, so it is the name, while in "var var = 1" two in a row mean a type and a
    // name. For another name one token is enough.
    bool isVar = builder.peekToken() == u"var" && (name != u"var" || builder.peekToken(1) == u"var");
    bool hasType = type != nullptr || isVar;
    builder.open(hasType ? plusFour : ZERO);
    {
      builder.open(ZERO);
      {
        builder.open(ZERO);
        {
          if (isVar) {
            token(u"var");
          } else if (typeWithDims && typeWithDims->node != nullptr) {
            scan(typeWithDims->node);
            builder.open(plusFour);
            maybeAddDims(dims);
            builder.close();
          } else {
            scan(type);
          }
        }
        builder.close();
        // Without a type, as for an implicitly typed lambda parameter, nothing stands before the
        // name, so there is no break to make and the tag stays unused.
        if (hasType) builder.breakOp(FillMode::INDEPENDENT, u" ", ZERO, breakBeforeName);
        builder.open(Indent::If::make(arena, breakBeforeName, plusFour, ZERO));
        {
          if (receiverExpression != nullptr) {
            scan(receiverExpression);
          } else {
            variableName(name);
          }
          // Writes the dimensions that were not placed after the type: for int[] a[] one pair goes
          // after int and the other here. When the type took them all, the queue is empty.
          maybeAddDims(dims);
        }
        builder.close();
      }
      builder.close();
      if (initializer != nullptr) {
        builder.space();
        token(op);
        // A bare array initializer keeps its brace on the line of the operator, with a space and
        // no break, and minusFour cancels the declaration's plusFour for its contents. Other
        // initializers can wrap after the operator, and go one plusFour deeper when the name has
        // already moved to a new line.
        if (isBareArrayInitializer(initializer)) {
          builder.open(minusFour);
          builder.space();
          visitNewArray(initializer->as<NewArrayTree>());
          builder.close();
        } else {
          builder.open(Indent::If::make(arena, breakBeforeName, plusFour, ZERO),
                       BreakBehaviour::breakOnlyIfInnerLevelsThenFitOnOneLine(true), LastLevelBreakability::ABORT);
          builder.breakToFill(u" ");
          scan(initializer);
          builder.close();
        }
      }
      // Callers pass the token that usually follows, a semicolon or a comma, but it is written
      // only when it is really next in the input. A variable that ends without one therefore
      // leaves the tokens after it alone.
      if (trailing && builder.peekToken() == *trailing) builder.guessToken(*trailing);
    }
    builder.close();
  }
  builder.close();
  if (kind == DeclarationKind::FIELD) builder.blankLineWanted(BlankLineWanted::conditional(breakBeforeType));
}

void JavaInputAstVisitor::declareMany(std::span<VariableTree* const> fragments, Direction annotationDirection) {
  builder.open(ZERO);
  ModifiersTree* modifiers = fragments.front()->getModifiers();
  if (modifiers != nullptr) visitAndBreakModifiers(modifiers, annotationDirection, nullptr);
  builder.open(plusFour);
  builder.open(ZERO);
  DimensionHelpers::TypeWithDims extracted =
      DimensionHelpers::extractDims(fragments.front()->getType(), DimensionHelpers::SortedDims::YES);
  DimQueue baseDims(extracted.dims);
  // Counts how many dimensions the shared type itself took: the size before the call less what the
  // call left over. For int[] a[], b[] the first type has two, one is written after int, one is
  // left, and the count is 1. The remaining pair belongs to a alone.
  int baseDimCount = static_cast<int>(baseDims.size());
  scan(extracted.node);
  maybeAddDims(baseDims);
  baseDimCount -= static_cast<int>(baseDims.size());
  bool first = true;
  for (VariableTree* fragment : fragments) {
    if (!first) token(u",");
    DimensionHelpers::TypeWithDims fragmentDims = variableFragmentDims(first, baseDimCount, fragment->getType());
    DimQueue dims(fragmentDims.dims);
    if (first) {
      // The first declarator's own dimensions follow those that the shared
      // type has just written.
      for (int i = 0; i < baseDimCount && !dims.empty(); i++) dims.pop_front();
    }
    builder.breakOp(u" ");
    builder.open(ZERO);
    maybeAddDims(dims);
    variableName(fragment->getName());
    maybeAddDims(dims);
    ExpressionTree* initializer = fragment->getInitializer();
    if (initializer != nullptr) {
      builder.space();
      token(u"=");
      builder.open(plusFour);
      builder.breakOp(u" ");
      scan(initializer);
      builder.close();
    }
    builder.close();
    // Closes the level that holds the shared type and the first declarator. Later declarators then
    // break in the plusFour level around it, so they can wrap without forcing a break between the
    // type and the first name.
    if (first) builder.close();
    first = false;
  }
  builder.close();
  token(u";");
  builder.close();
}

void JavaInputAstVisitor::visitToDeclare(DeclarationKind kind, Direction annotationsDirection, VariableTree* node,
                                         ExpressionTree* initializer, StringView equals,
                                         std::optional<StringView> trailing, const BreakTag* breakTag) {
  sync(node);
  Tree* type = nullptr;
  std::optional<DimensionHelpers::TypeWithDims> typeWithDims;
  if (node->getType() != nullptr) {
    // Splits the type into its element type and its dimensions, so that declareOne can place each
    // pair where the source has it, after the type or after the name.
    typeWithDims = DimensionHelpers::extractDims(node->getType(), DimensionHelpers::SortedDims::YES);
    type = typeWithDims->node;
  }
  declareOne(kind, annotationsDirection, node->getModifiers(), type, node->getName(), equals, initializer, trailing,
             nullptr, typeWithDims, breakTag);
}

// The tree has one variable per declarator, and those of one declaration share a start position,
// that of their common type or modifiers. For "int a, b; int c;" the first call gives a and b and
// leaves the iterator at c. The fragments taken are consumed, so the caller doesn't meet them
// again. A tree that is not a variable gives an empty list.
SmallVector<VariableTree*, 4> JavaInputAstVisitor::variableFragments(PeekingIterator& it, Tree* first) {
  SmallVector<VariableTree*, 4> fragments;
  if (!first->is<VariableTree>()) return fragments;
  fragments.push_back(first->as<VariableTree>());
  int start = Trees::getStartPosition(first);
  while (it.hasNext() && it.peek()->is<VariableTree>() && Trees::getStartPosition(it.peek()) == start) {
    fragments.push_back(it.next()->as<VariableTree>());
  }
  return fragments;
}

DimensionHelpers::TypeWithDims JavaInputAstVisitor::variableFragmentDims(bool first, int leadingDims, Tree* type) {
  if (type == nullptr) return {};
  // The first declarator keeps its node and its full list, since the shared type is written from
  // it. Later ones lose the node, because their type already stands in the source before the first
  // name, and keep only the dimensions of their own.
  if (first) return DimensionHelpers::extractDims(type, DimensionHelpers::SortedDims::YES);
  DimensionHelpers::TypeWithDims dims = DimensionHelpers::extractDims(type, DimensionHelpers::SortedDims::NO);
  dims.node = nullptr;
  if (leadingDims > 0) {
    // The trailing entries belong to the shared base type.
    size_t keep = dims.dims.size() > static_cast<size_t>(leadingDims) ? dims.dims.size() - leadingDims : 0;
    // With three dimensions and one leading, two are kept; with one and two leading the result is
    // 0, as the test above stops the unsigned subtraction from wrapping.
    dims.dims.resize(keep);
  }
  return dims;
}

void JavaInputAstVisitor::variableName(Name name) { visit(name); }

// One annotation with arguments is enough to put them on lines of their own, as for @A(1) int x.
// Annotations without arguments, or none at all, stay on the variable's line.
JavaInputAstVisitor::Direction JavaInputAstVisitor::inlineAnnotationDirection(ModifiersTree* modifiers) {
  for (AnnotationTree* annotation : annotationsOf(modifiers)) {
    if (!annotation->getArguments().empty()) return Direction::VERTICAL;
  }
  return Direction::HORIZONTAL;
}

JavaInputAstVisitor::Direction JavaInputAstVisitor::canLocalHaveHorizontalAnnotations(ModifiersTree* modifiers) {
  List<AnnotationTree> annotations = annotationsOf(modifiers);
  size_t parameterless = 0;
  for (AnnotationTree* annotation : annotations) {
    if (annotation->getArguments().empty()) parameterless++;
  }
  // Horizontal is left for two cases: no annotations, or exactly one without arguments. Two
  // without arguments reach the first test; one with arguments makes the counts differ, 0 against
  // 1, and meets the second.
  return parameterless >= 2 || parameterless != annotations.size() ? Direction::VERTICAL : Direction::HORIZONTAL;
}

// ---------------------------------------------------------------------------
// Module declarations
// ---------------------------------------------------------------------------

void JavaInputAstVisitor::visitModule(ModuleTree* node) {
  for (AnnotationTree* annotation : node->getAnnotations()) {
    scan(annotation);
    builder.forcedBreak();
  }
  if (node->getModuleType() == ModuleKind::OPEN) {
    token(u"open");
    builder.space();
  }
  token(u"module");
  builder.space();
  scan(node->getName());
  builder.space();
  if (node->getDirectives().empty()) {
    tokenBreakTrailingComment(u"{", plusTwo);
    builder.blankLineWanted(BlankLineWanted::NO);
    token(u"}", plusTwo);
    return;
  }
  builder.open(plusTwo);
  token(u"{");
  builder.forcedBreak();
  // Directives of the same kind stay together, and a change of kind asks for a blank line. For
  // requires, requires, exports only the third gets one; the first has no predecessor, so no line
  // follows the opening brace.
  std::optional<Kind> previousDirective;
  for (DirectiveTree* directiveTree : node->getDirectives()) {
    markForPartialFormat();
    builder.blankLineWanted(previousDirective && *previousDirective != directiveTree->getKind() ? BlankLineWanted::YES
                                                                                                : BlankLineWanted::NO);
    builder.forcedBreak();
    scan(directiveTree);
    previousDirective = directiveTree->getKind();
  }
  builder.close();
  builder.forcedBreak();
  token(u"}");
}

// Without a list the directive ends after its name, as in exports a.b; with one, the separator
// ends the line and the items follow one to a line, indented by plusFour. The indented level is
// opened after the early return, so that path has nothing to close.
void JavaInputAstVisitor::visitDirective(StringView name, StringView separator, ExpressionTree* nameExpression,
                                         std::optional<List<ExpressionTree>> items) {
  token(name);
  builder.space();
  scan(nameExpression);
  if (!items) {
    token(u";");
    return;
  }
  builder.open(plusFour);
  builder.space();
  token(separator);
  builder.forcedBreak();
  bool first = true;
  for (ExpressionTree* item : *items) {
    if (!first) {
      token(u",");
      builder.forcedBreak();
    }
    scan(item);
    first = false;
  }
  token(u";");
  builder.close();
}

void JavaInputAstVisitor::visitExports(ExportsTree* node) {
  visitDirective(u"exports", u"to", node->getPackageName(), node->getModuleNames());
}

void JavaInputAstVisitor::visitOpens(OpensTree* node) {
  visitDirective(u"opens", u"to", node->getPackageName(), node->getModuleNames());
}

void JavaInputAstVisitor::visitProvides(ProvidesTree* node) {
  visitDirective(u"provides", u"with", node->getServiceName(), node->getImplementationNames());
}

void JavaInputAstVisitor::visitRequires(RequiresTree* node) {
  token(u"requires");
  builder.space();
  // The modifiers are read from the tokens, not the tree, because static and transitive may come
  // in either order and must be written as they stand. The loop ends at the first token that is
  // neither, which starts the module name.
  while (true) {
    if (builder.peekToken() == u"static") {
      token(u"static");
      builder.space();
    } else if (builder.peekToken() == u"transitive") {
      token(u"transitive");
      builder.space();
    } else {
      break;
    }
  }
  scan(node->getModuleName());
  token(u";");
}

void JavaInputAstVisitor::visitUses(UsesTree* node) {
  token(u"uses");
  builder.space();
  scan(node->getServiceName());
  token(u";");
}

}  // namespace zd
