// The level-14 syntax: records, switch expressions, yield, cases in group
// and rule form, binding patterns, instanceof with a pattern, permitted
// subclasses, the dispatch of class declarations and lambdas, and the
// module declaration of a module-info text. Accessors
// that differ between front-end versions are looked up by name once.
#include "translate/java14/Java14InputAstVisitor.h"

#include <string>
#include <variant>
#include <vector>

#include "base/Errors.h"
#include "frontend/tree/TreeKind.h"

namespace zd::java14 {

using namespace frontend;

namespace {

const std::optional<JavaInputAstVisitor::Accessor>& getPermitsClauseAccessor() {
  static const auto accessor = JavaInputAstVisitor::findAccessor("getPermitsClause");
  return accessor;
}

const std::optional<JavaInputAstVisitor::Accessor>& getLabelsAccessor() {
  static const auto accessor = JavaInputAstVisitor::findAccessor("getLabels");
  return accessor;
}

const std::optional<JavaInputAstVisitor::Accessor>& getVariableAccessor() {
  static const auto accessor = JavaInputAstVisitor::findAccessor("getVariable");
  return accessor;
}

// The modifier flags of a member, as the front end's TreeInfo.flags reads them.
uint64_t memberFlags(Tree* member) {
  switch (member->getKind()) {
    case Kind::VARIABLE:
      return member->as<VariableTree>()->getModifiers()->getRawFlags();
    case Kind::METHOD:
      return member->as<MethodTree>()->getModifiers()->getRawFlags();
    default:
      if (auto* classTree = member->dyn<ClassTree>()) return classTree->getModifiers()->getRawFlags();
      return 0;
  }
}

bool isBlock(const Tree* tree) { return tree != nullptr && tree->getKind() == Kind::BLOCK; }

}  // namespace

List<Tree> Java14InputAstVisitor::getPermitsClause(ClassTree* node) {
  const auto& accessor = getPermitsClauseAccessor();
  if (!accessor) return {};
  return std::get<List<Tree>>(invoke(*accessor, node));
}

ExpressionTree* Java14InputAstVisitor::getGuard(CaseTree*) { return nullptr; }

// ---------------------------------------------------------------------------
// Classes and records
// ---------------------------------------------------------------------------

void Java14InputAstVisitor::visitClass(ClassTree* node) {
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
    case Kind::RECORD:
      visitRecordDeclaration(node);
      break;
    default:
      throw IllegalArgumentError(std::string(kindName(node->getKind())));
  }
}

void Java14InputAstVisitor::visitRecordDeclaration(ClassTree* node) {
  sync(node);
  OpList breaks = visitModifiers(node->getModifiers(), Direction::VERTICAL, nullptr);
  // A record has no superclass.
  verify(node->getExtendsClause() == nullptr);
  List<Tree> interfaces = node->getImplementsClause();
  bool hasSuperInterfaceTypes = !interfaces.empty();
  builder.addAll(breaks);
  token(u"record");
  builder.space();
  visit(node->getSimpleName());
  List<TypeParameterTree> typeParameters = node->getTypeParameters();
  if (!typeParameters.empty()) token(u"<");
  builder.open(plusFour);
  {
    if (!typeParameters.empty()) typeParametersRest(typeParameters, hasSuperInterfaceTypes ? plusFour : ZERO);
    std::vector<VariableTree*> components = recordVariables(node);
    token(u"(");
    if (!components.empty()) builder.breakToFill(u"");
    visitFormals(nullptr, List<VariableTree>(components.data(), components.size()));
    token(u")");
    if (hasSuperInterfaceTypes) {
      builder.breakToFill(u" ");
      builder.open(interfaces.size() >= 2 ? plusFour : ZERO);
      token(u"implements");
      builder.space();
      bool first = true;
      for (Tree* superInterfaceType : interfaces) {
        if (!first) {
          token(u",");
          builder.breakOp(u" ");
        }
        first = false;
        scan(superInterfaceType);
      }
      builder.close();
    }
  }
  builder.close();
  // The members the front end generated for the record (the component
  // fields, accessors, canonical constructor) are not in the source.
  std::vector<Tree*> members;
  for (Tree* member : node->getMembers()) {
    if ((memberFlags(member) & Flags::GENERATED_MEMBER) == 0) members.push_back(member);
  }
  addBodyDeclarations(List<Tree>(members.data(), members.size()), BracesOrNot::YES, FirstDeclarationsOrNot::YES);
  dropEmptyDeclarations();
}

std::vector<VariableTree*> Java14InputAstVisitor::recordVariables(ClassTree* node) {
  std::vector<VariableTree*> components;
  for (Tree* member : node->getMembers()) {
    auto* variable = member->dyn<VariableTree>();
    if (variable != nullptr && variable->getModifiers()->hasFlag(Flags::RECORD)) components.push_back(variable);
  }
  return components;
}

// ---------------------------------------------------------------------------
// Switch expressions, yield and cases
// ---------------------------------------------------------------------------

void Java14InputAstVisitor::visitSwitchExpression(SwitchExpressionTree* node) {
  sync(node);
  visitSwitch(node->getExpression(), node->getCases());
}

void Java14InputAstVisitor::visitYield(YieldTree* node) {
  sync(node);
  token(u"yield");
  builder.space();
  scan(node->getValue());
  token(u";");
}

void Java14InputAstVisitor::visitCase(CaseTree* node) {
  sync(node);
  markForPartialFormat();
  builder.forcedBreak();
  List<Tree> labels;
  bool isDefault;
  if (const auto& accessor = getLabelsAccessor()) {
    labels = std::get<List<Tree>>(invoke(*accessor, node));
    isDefault = labels.size() == 1 && kindName(labels[0]->getKind()) == "DEFAULT_CASE_LABEL";
  } else {
    labels = node->getExpressions();
    isDefault = labels.empty();
  }
  if (isDefault) {
    token(u"default", plusTwo);
  } else {
    token(u"case", plusTwo);
    builder.open(labels.size() >= 2 ? plusFour : ZERO);
    builder.space();
    bool first = true;
    for (Tree* label : labels) {
      if (!first) {
        token(u",");
        builder.breakOp(u" ");
      }
      first = false;
      scan(label);
    }
    builder.close();
  }
  if (ExpressionTree* guard = getGuard(node)) {
    // The guard's break has a level of its own, so that it is taken only
    // when the guard itself does not fit, not whenever the case's body
    // (a block, or statements on lines of their own) follows on the line.
    builder.open(ZERO);
    builder.breakToFill(u" ");
    token(u"when");
    builder.space();
    scan(guard);
    builder.close();
  }
  switch (node->getCaseKind()) {
    case CaseKind::STATEMENT: {
      token(u":");
      List<StatementTree> statements = *node->getStatements();
      bool blockBody = statements.size() == 1 && isBlock(statements[0]);
      builder.open(blockBody ? ZERO : plusTwo);
      if (blockBody) builder.space();
      visitStatements(statements, blockBody);
      builder.close();
      break;
    }
    case CaseKind::RULE: {
      Tree* body = node->getBody();
      builder.open(plusTwo);
      builder.space();
      // The arrow is two tokens.
      token(u"-");
      token(u">");
      if (isBlock(body)) {
        builder.close();
        builder.space();
        visitBlock(body->as<BlockTree>(), CollapseEmptyOrNot::YES, AllowLeadingBlankLine::NO,
                   AllowTrailingBlankLine::NO);
      } else {
        builder.breakOp(u" ");
        scan(body);
        builder.close();
      }
      builder.guessToken(u";");
      break;
    }
    default:
      throw IllegalArgumentError(std::string(caseKindName(node->getCaseKind())));
  }
}

// ---------------------------------------------------------------------------
// Patterns and instanceof
// ---------------------------------------------------------------------------

void Java14InputAstVisitor::visitBindingPattern(BindingPatternTree* node) {
  sync(node);
  // Our front end always has the bound variable; the older accessors
  // ("getType" with "getBinding") do not exist in it.
  const auto& accessor = getVariableAccessor();
  if (!accessor) {
    throw RuntimeError(
        "BindingPatternTree must have either getVariable() or both getType() and getBinding(), but does not");
  }
  auto* variable = std::get<Tree*>(invoke(*accessor, node))->as<VariableTree>();
  visitBindingPattern(variable->getModifiers(), variable->getType(), variable->getName());
}

void Java14InputAstVisitor::visitBindingPattern(ModifiersTree* modifiers, Tree* type, Name name) {
  builder.open(plusFour);
  if (modifiers != nullptr) builder.addAll(visitModifiers(modifiers, Direction::HORIZONTAL, nullptr));
  if (type == nullptr || isVarType(type)) {
    token(u"var");
  } else {
    scan(type);
  }
  builder.breakOp(u" ");
  if (name.empty()) {
    token(u"_");
  } else {
    visit(name);
  }
  builder.close();
}

bool Java14InputAstVisitor::isVarType(Tree* node) { return kindName(node->getKind()) == "VAR_TYPE"; }

void Java14InputAstVisitor::visitInstanceOf(InstanceOfTree* node) {
  sync(node);
  builder.open(plusFour);
  scan(node->getExpression());
  builder.breakOp(u" ");
  builder.open(ZERO);
  token(u"instanceof");
  builder.breakOp(u" ");
  if (node->getPattern() != nullptr) {
    scan(node->getPattern());
  } else {
    scan(node->getType());
  }
  builder.close();
  builder.close();
}

void Java14InputAstVisitor::visitLambdaExpression(LambdaExpressionTree* node) {
  sync(node);
  // A lambda whose body is a switch expression is laid out like one with a block.
  bool statementBody = node->getBodyKind() == BodyKind::STATEMENT ||
                       (node->getBody() != nullptr && node->getBody()->getKind() == Kind::SWITCH_EXPRESSION);
  visitLambdaExpression(node, statementBody);
}

// A module-info text's module declaration is written after everything else
// in the file.
void Java14InputAstVisitor::handleModule(bool nothingWrittenYet, CompilationUnitTree* unit) {
  static const std::optional<Accessor> getModule = findAccessor("getModule");
  if (!getModule) return;
  AccessorValue module = invoke(*getModule, unit);
  if (!std::holds_alternative<Tree*>(module) || std::get<Tree*>(module) == nullptr) return;
  if (!nothingWrittenYet) builder.blankLineWanted(BlankLineWanted::YES);
  markForPartialFormat();
  visitModule(std::get<Tree*>(module)->as<ModuleTree>());
  builder.forcedBreak();
}

}  // namespace zd::java14
