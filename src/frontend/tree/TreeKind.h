// TreeKind: the kinds of syntax-tree node, named as the front end's tree API
// names them (one kind per operator and per literal type), with the tree
// interface each kind belongs to. The interface decides the C++ node type
// and the visit a visitor receives.
#pragma once

#include <optional>
#include <string_view>

namespace zd::frontend {

// X(KIND, Interface)
#define ZD_TREE_KINDS(X)                                 \
  X(ANNOTATED_TYPE, AnnotatedType)                       \
  X(ANNOTATION, Annotation)                              \
  X(TYPE_ANNOTATION, Annotation)                         \
  X(ARRAY_ACCESS, ArrayAccess)                           \
  X(ARRAY_TYPE, ArrayType)                               \
  X(ASSERT, Assert)                                      \
  X(ASSIGNMENT, Assignment)                              \
  X(BLOCK, Block)                                        \
  X(BREAK, Break)                                        \
  X(CASE, Case)                                          \
  X(CATCH, Catch)                                        \
  X(CLASS, Class)                                        \
  X(COMPILATION_UNIT, CompilationUnit)                   \
  X(CONDITIONAL_EXPRESSION, ConditionalExpression)       \
  X(CONTINUE, Continue)                                  \
  X(DO_WHILE_LOOP, DoWhileLoop)                          \
  X(ENHANCED_FOR_LOOP, EnhancedForLoop)                  \
  X(EXPRESSION_STATEMENT, ExpressionStatement)           \
  X(MEMBER_SELECT, MemberSelect)                         \
  X(MEMBER_REFERENCE, MemberReference)                   \
  X(FOR_LOOP, ForLoop)                                   \
  X(IDENTIFIER, Identifier)                              \
  X(IF, If)                                              \
  X(IMPORT, Import)                                      \
  X(INSTANCE_OF, InstanceOf)                             \
  X(LABELED_STATEMENT, LabeledStatement)                 \
  X(METHOD, Method)                                      \
  X(METHOD_INVOCATION, MethodInvocation)                 \
  X(MODIFIERS, Modifiers)                                \
  X(NEW_ARRAY, NewArray)                                 \
  X(NEW_CLASS, NewClass)                                 \
  X(LAMBDA_EXPRESSION, LambdaExpression)                 \
  X(PACKAGE, Package)                                    \
  X(PARENTHESIZED, Parenthesized)                        \
  X(PRIMITIVE_TYPE, PrimitiveType)                       \
  X(RETURN, Return)                                      \
  X(EMPTY_STATEMENT, EmptyStatement)                     \
  X(SWITCH, Switch)                                      \
  X(SWITCH_EXPRESSION, SwitchExpression)                 \
  X(SYNCHRONIZED, Synchronized)                          \
  X(THROW, Throw)                                        \
  X(TRY, Try)                                            \
  X(PARAMETERIZED_TYPE, ParameterizedType)               \
  X(UNION_TYPE, UnionType)                               \
  X(INTERSECTION_TYPE, IntersectionType)                 \
  X(TYPE_CAST, TypeCast)                                 \
  X(TYPE_PARAMETER, TypeParameter)                       \
  X(VARIABLE, Variable)                                  \
  X(WHILE_LOOP, WhileLoop)                               \
  X(POSTFIX_INCREMENT, Unary)                            \
  X(POSTFIX_DECREMENT, Unary)                            \
  X(PREFIX_INCREMENT, Unary)                             \
  X(PREFIX_DECREMENT, Unary)                             \
  X(UNARY_PLUS, Unary)                                   \
  X(UNARY_MINUS, Unary)                                  \
  X(BITWISE_COMPLEMENT, Unary)                           \
  X(LOGICAL_COMPLEMENT, Unary)                           \
  X(MULTIPLY, Binary)                                    \
  X(DIVIDE, Binary)                                      \
  X(REMAINDER, Binary)                                   \
  X(PLUS, Binary)                                        \
  X(MINUS, Binary)                                       \
  X(LEFT_SHIFT, Binary)                                  \
  X(RIGHT_SHIFT, Binary)                                 \
  X(UNSIGNED_RIGHT_SHIFT, Binary)                        \
  X(LESS_THAN, Binary)                                   \
  X(GREATER_THAN, Binary)                                \
  X(LESS_THAN_EQUAL, Binary)                             \
  X(GREATER_THAN_EQUAL, Binary)                          \
  X(EQUAL_TO, Binary)                                    \
  X(NOT_EQUAL_TO, Binary)                                \
  X(AND, Binary)                                         \
  X(XOR, Binary)                                         \
  X(OR, Binary)                                          \
  X(CONDITIONAL_AND, Binary)                             \
  X(CONDITIONAL_OR, Binary)                              \
  X(MULTIPLY_ASSIGNMENT, CompoundAssignment)             \
  X(DIVIDE_ASSIGNMENT, CompoundAssignment)               \
  X(REMAINDER_ASSIGNMENT, CompoundAssignment)            \
  X(PLUS_ASSIGNMENT, CompoundAssignment)                 \
  X(MINUS_ASSIGNMENT, CompoundAssignment)                \
  X(LEFT_SHIFT_ASSIGNMENT, CompoundAssignment)           \
  X(RIGHT_SHIFT_ASSIGNMENT, CompoundAssignment)          \
  X(UNSIGNED_RIGHT_SHIFT_ASSIGNMENT, CompoundAssignment) \
  X(AND_ASSIGNMENT, CompoundAssignment)                  \
  X(XOR_ASSIGNMENT, CompoundAssignment)                  \
  X(OR_ASSIGNMENT, CompoundAssignment)                   \
  X(INT_LITERAL, Literal)                                \
  X(LONG_LITERAL, Literal)                               \
  X(FLOAT_LITERAL, Literal)                              \
  X(DOUBLE_LITERAL, Literal)                             \
  X(BOOLEAN_LITERAL, Literal)                            \
  X(CHAR_LITERAL, Literal)                               \
  X(STRING_LITERAL, Literal)                             \
  X(NULL_LITERAL, Literal)                               \
  X(UNBOUNDED_WILDCARD, Wildcard)                        \
  X(EXTENDS_WILDCARD, Wildcard)                          \
  X(SUPER_WILDCARD, Wildcard)                            \
  X(ERRONEOUS, Erroneous)                                \
  X(INTERFACE, Class)                                    \
  X(ENUM, Class)                                         \
  X(ANNOTATION_TYPE, Class)                              \
  X(MODULE, Module)                                      \
  X(EXPORTS, Exports)                                    \
  X(OPENS, Opens)                                        \
  X(PROVIDES, Provides)                                  \
  X(RECORD, Class)                                       \
  X(REQUIRES, Requires)                                  \
  X(USES, Uses)                                          \
  X(OTHER, Other)                                        \
  X(YIELD, Yield)                                        \
  X(ANY_PATTERN, AnyPattern)                             \
  X(BINDING_PATTERN, BindingPattern)                     \
  X(DEFAULT_CASE_LABEL, DefaultCaseLabel)                \
  X(CONSTANT_CASE_LABEL, ConstantCaseLabel)              \
  X(PATTERN_CASE_LABEL, PatternCaseLabel)                \
  X(DECONSTRUCTION_PATTERN, DeconstructionPattern)

// Each enumerator's value is its position in ZD_TREE_KINDS, counted from 0: ANNOTATED_TYPE is 0,
// ANNOTATION is 1 and DECONSTRUCTION_PATTERN, the last, is 116. The order of the list therefore
// matters: kindName uses the value as a table index, and isExpressionKind tests a range of values,
// from POSTFIX_INCREMENT (49) to NULL_LITERAL (94). Moving an entry across either end of that
// range changes what counts as an expression. The unsigned char base keeps the kind stored in each
// node to one byte and leaves room for 256 kinds.
enum class Kind : unsigned char {
// Keeps the first argument and drops the interface, so X(PLUS, Binary) leaves just "PLUS,".
// Several kinds can share one interface, as CLASS, INTERFACE, ENUM, ANNOTATION_TYPE and RECORD
// share Class, so the kind says more than the node type does and can't be recovered from it.
#define ZD_KIND_ENUM(kind, iface) kind,
  // Expands the whole list in place. The comma after the last entry is allowed in an enum, so the
  // list needs no special case for its end. The helper macro is undefined right after use, which
  // keeps its name out of the files that include this one.
  ZD_TREE_KINDS(ZD_KIND_ENUM)
#undef ZD_KIND_ENUM
};

// One more than the last enumerator, 116 + 1 = 117, which holds only while DECONSTRUCTION_PATTERN
// stays at the end of the list. New kinds can go in anywhere before it and the count follows. One
// added after it would leave the count too small; the name table would then have more entries than
// its declared size and fail to compile, so this line has to name the new last kind.
inline constexpr int kKindCount = static_cast<int>(Kind::DECONSTRUCTION_PATTERN) + 1;

// "CLASS", "PLUS", "INT_LITERAL", ...
std::string_view kindName(Kind kind);
// The reverse of kindName, found by comparing the name with each entry in turn. The match is exact
// and case-sensitive: "CLASS" gives Kind::CLASS, while "class", an interface name such as "Binary"
// or an empty string gives std::nullopt. Because enumerator names are unique, a name obtained from
// kindName leads back to the same kind. The cost grows with the number of kinds, so a caller with
// many lookups may want to keep the result.
std::optional<Kind> kindByName(std::string_view name);

// Whether nodes of the kind are expressions (the front end's expression
// trees, types included) or statements (classes and variables included).
bool isExpressionKind(Kind kind);
// StatementTree::classof calls this, so it decides whether is, as and dyn treat a node as a
// statement. Those casts are static, so a kind accepted here must belong to a node type that
// really derives from StatementTree. No kind is both expression and statement, but some are
// neither, such as METHOD, CATCH, MODIFIERS, the patterns and the module directives; a false
// result here doesn't make a node an expression.
bool isStatementKind(Kind kind);

}  // namespace zd::frontend
