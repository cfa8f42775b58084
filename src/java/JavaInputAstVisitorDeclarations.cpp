/*
 * Defines the members of JavaInputAstVisitor that handle declarations, modules, types, modifiers
 * and annotations. Most of them hand a construct label to notYet, which throws an
 * IllegalStateError, so control leaves the visitor at the first such construct and the arguments
 * are never read. The exceptions are the base handleModule, which does nothing, getPermitsClause,
 * which gives an empty list, and variableName, which passes its name on to visit. The
 * visitModifiers that takes the tree alone throws a message of its own.
 */
#include <string>

#include "core/Errors.h"
#include "java/JavaInputAstVisitor.h"
#include "java/java14/Java14InputAstVisitor.h"

namespace zd {

using namespace platform;

namespace {
// The noreturn attribute lets members with a result, such as variableFragments or nextIsModifier,
// consist of this call alone with no return statement. The label is copied into a std::string so
// that it can be joined to the literal: notYet("ENUM") throws with the text "not yet translated:
// ENUM".
[[noreturn]] void notYet(std::string_view what) { throw IllegalStateError("not yet translated: " + std::string(what)); }
}  // namespace

void JavaInputAstVisitor::visitCompilationUnit(CompilationUnitTree*) { notYet("COMPILATION_UNIT"); }
void JavaInputAstVisitor::visitPackage(ExpressionTree*, List<AnnotationTree>) { notYet("PACKAGE"); }
void JavaInputAstVisitor::visitImport(ImportTree*) { notYet("IMPORT"); }
void JavaInputAstVisitor::visitName(Tree*) { notYet("name"); }
// Ignores both arguments and returns normally, so a visitor that uses this definition goes on past
// the module step with no output and no error.
void JavaInputAstVisitor::handleModule(bool, CompilationUnitTree*) {}
// Unlike the base definition, this one throws whatever the flag and the unit are, because it looks
// at neither.
void java14::Java14InputAstVisitor::handleModule(bool, CompilationUnitTree*) { notYet("MODULE"); }
void JavaInputAstVisitor::visitClass(ClassTree*) { notYet("CLASS"); }
void JavaInputAstVisitor::visitClassDeclaration(ClassTree*) { notYet("CLASS"); }
void JavaInputAstVisitor::visitAnnotationType(ClassTree*) { notYet("ANNOTATION_TYPE"); }
void JavaInputAstVisitor::visitEnumDeclaration(ClassTree*) { notYet("ENUM"); }
void JavaInputAstVisitor::visitEnumConstantDeclaration(VariableTree*) { notYet("ENUM"); }
// The result is empty for each class, whatever the tree holds, and the pointer is not read, so a
// null is harmless here.
List<Tree> JavaInputAstVisitor::getPermitsClause(ClassTree*) { return {}; }
void JavaInputAstVisitor::classDeclarationTypeList(StringView, List<Tree>) { notYet("CLASS"); }
void JavaInputAstVisitor::typeParametersRest(List<TypeParameterTree>, const Indent*) { notYet("TYPE_PARAMETER"); }
void JavaInputAstVisitor::visitTypeParameter(TypeParameterTree*) { notYet("TYPE_PARAMETER"); }
// Both overloads report CLASS, as do visitClass, visitClassDeclaration and
// classDeclarationTypeList, so the message alone does not tell which of them was reached.
void JavaInputAstVisitor::addBodyDeclarations(List<Tree>, BracesOrNot, FirstDeclarationsOrNot, const Indent*) { notYet("CLASS"); }
void JavaInputAstVisitor::addBodyDeclarations(List<Tree>, BracesOrNot, FirstDeclarationsOrNot) { notYet("CLASS"); }
// Throws on each call, even when there is no empty declaration to drop, since it looks at no input
// first.
void JavaInputAstVisitor::dropEmptyDeclarations() { notYet("EMPTY_STATEMENT"); }
void JavaInputAstVisitor::visitMethod(MethodTree*) { notYet("METHOD"); }
void JavaInputAstVisitor::methodBody(MethodTree*) { notYet("METHOD"); }
void JavaInputAstVisitor::visitFormals(VariableTree*, List<VariableTree>) { notYet("METHOD"); }
void JavaInputAstVisitor::visitThrowsClause(List<ExpressionTree>) { notYet("METHOD"); }
void JavaInputAstVisitor::visitVariable(VariableTree*) { notYet("VARIABLE"); }
void JavaInputAstVisitor::visitVariables(const std::vector<VariableTree*>&, DeclarationKind, Direction) { notYet("VARIABLE"); }
void JavaInputAstVisitor::declareOne(DeclarationKind, Direction, ModifiersTree*, Tree*, Name, StringView, ExpressionTree*, std::optional<StringView>, ExpressionTree*, const std::optional<DimensionHelpers::TypeWithDims>&, const doc::BreakTag*) { notYet("VARIABLE"); }
void JavaInputAstVisitor::declareMany(const std::vector<VariableTree*>&, Direction) { notYet("VARIABLE"); }
void JavaInputAstVisitor::visitToDeclare(DeclarationKind, Direction, VariableTree*, ExpressionTree*, StringView, std::optional<StringView>, const doc::BreakTag*) { notYet("VARIABLE"); }
std::vector<VariableTree*> JavaInputAstVisitor::variableFragments(PeekingIterator&, Tree*) { notYet("VARIABLE"); }
DimensionHelpers::TypeWithDims JavaInputAstVisitor::variableFragmentDims(bool, int, Tree*) { notYet("VARIABLE"); }
void JavaInputAstVisitor::variableName(Name name) { visit(name); }
// The return type needs the class name in front because it is read before the declarator opens the
// class scope; parameter lists come after it and can say plain Direction.
JavaInputAstVisitor::Direction JavaInputAstVisitor::inlineAnnotationDirection(ModifiersTree*) { notYet("VARIABLE"); }
JavaInputAstVisitor::Direction JavaInputAstVisitor::canLocalHaveHorizontalAnnotations(ModifiersTree*) { notYet("VARIABLE"); }
void JavaInputAstVisitor::visitModule(ModuleTree*) { notYet("MODULE"); }
void JavaInputAstVisitor::visitDirective(StringView, StringView, ExpressionTree*, std::optional<List<ExpressionTree>>) { notYet("MODULE"); }
void JavaInputAstVisitor::visitExports(ExportsTree*) { notYet("EXPORTS"); }
void JavaInputAstVisitor::visitOpens(OpensTree*) { notYet("OPENS"); }
void JavaInputAstVisitor::visitProvides(ProvidesTree*) { notYet("PROVIDES"); }
void JavaInputAstVisitor::visitRequires(RequiresTree*) { notYet("REQUIRES"); }
void JavaInputAstVisitor::visitUses(UsesTree*) { notYet("USES"); }

void JavaInputAstVisitor::visitArrayType(ArrayTypeTree*) { notYet("ARRAY_TYPE"); }
void JavaInputAstVisitor::visitAnnotatedType(AnnotatedTypeTree*) { notYet("ANNOTATED_TYPE"); }
void JavaInputAstVisitor::visitParameterizedType(ParameterizedTypeTree*) { notYet("PARAMETERIZED_TYPE"); }
void JavaInputAstVisitor::visitPrimitiveType(PrimitiveTypeTree*) { notYet("PRIMITIVE_TYPE"); }
void JavaInputAstVisitor::visitIntersectionType(IntersectionTypeTree*) { notYet("INTERSECTION_TYPE"); }
void JavaInputAstVisitor::visitWildcard(WildcardTree*) { notYet("WILDCARD"); }
void JavaInputAstVisitor::visitAnnotatedArrayType(Tree*) { notYet("ARRAY_TYPE"); }
// Both overloads throw before they touch the deques, so the caller's dimensions and annotations
// stay as they were.
void JavaInputAstVisitor::maybeAddDims(std::deque<ExpressionTree*>&, std::deque<List<AnnotationTree>>&) { notYet("dims"); }
void JavaInputAstVisitor::maybeAddDims(std::deque<List<AnnotationTree>>&) { notYet("dims"); }
std::vector<Op*> JavaInputAstVisitor::visitModifiers(ModifiersTree*, Direction, const doc::BreakTag*) { notYet("MODIFIERS"); }
std::vector<Op*> JavaInputAstVisitor::visitModifiers(List<AnnotationTree>, ModifierSet, Direction, const doc::BreakTag*, bool) { notYet("MODIFIERS"); }
void JavaInputAstVisitor::visitAndBreakModifiers(ModifiersTree*, Direction, const doc::BreakTag*) { notYet("MODIFIERS"); }
// This message differs from the others because it states a rule for callers: modifiers are not to
// be reached by the plain visit of their tree, but through the overloads that also take a
// Direction.
void JavaInputAstVisitor::visitModifiers(ModifiersTree*) { throw IllegalStateError("expected manual descent into modifiers"); }
// Throws rather than answering false, so a caller cannot take the outcome for a missing modifier.
bool JavaInputAstVisitor::nextIsModifier(ModifierSet) const { notYet("MODIFIERS"); }
std::vector<Op*> JavaInputAstVisitor::breakFillList(const doc::BreakTag*) { notYet("MODIFIERS"); }
std::vector<Op*> JavaInputAstVisitor::breakList(const doc::BreakTag*) { notYet("MODIFIERS"); }
std::vector<Op*> JavaInputAstVisitor::forceBreakList(const doc::BreakTag*) { notYet("MODIFIERS"); }
void JavaInputAstVisitor::visitAnnotation(AnnotationTree*) { notYet("ANNOTATION"); }
bool JavaInputAstVisitor::visitSingleMemberAnnotation(AnnotationTree*) { notYet("ANNOTATION"); }
void JavaInputAstVisitor::visitAnnotationArgument(AssignmentTree*) { notYet("ANNOTATION"); }
void JavaInputAstVisitor::visitAnnotations(List<AnnotationTree>, BreakOrNot, BreakOrNot) { notYet("ANNOTATION"); }

}  // namespace zd
