/*
 * Runs the reflower over a text and reduces Java source to a list of its string constants. For the
 * latter, the text is parsed and a path-tracking scanner walks the tree from its root, appending
 * entries in the order it meets them. A + chain is handled as a whole at its top node.
 */
#include "java/reflow/ReflowTestSupport.h"

#include "java/StringWrapper.h"
#include "java/StringWrapperChains.h"
#include "platform/TreePath.h"

namespace zd::reflowtest {

using namespace zd::platform;

StringWrapper::Reflower reflower(int columnLimit, int indentWidth, StringView text) {
  return StringWrapper::Reflower(columnLimit, indentWidth, text);
}

StringWrapper::ReflowEdits reflowEdits(int columnLimit, int indentWidth, StringView text) {
  return reflower(columnLimit, indentWidth, text).getReflowReplacements();
}

namespace {

class Folder : public TreePathScanner {
 public:
  void visitBinary(BinaryTree* tree) override {
    const TreePathPtr& parent = getCurrentPath()->getParentPath();
    // A PLUS under another PLUS gets no entry of its own, since flattening the top one already
    // yields its operands.
    if (tree->getKind() == Kind::PLUS && (!parent || parent->getLeaf()->getKind() != Kind::PLUS)) {
      String folded;
      bool inRun = false;
      for (ExpressionTree* operand : StringWrapper::flattenExpressionTree(tree)) {
        if (operand->getKind() == Kind::STRING_LITERAL) {
          // The quote opens only at the first literal of a run, so where literals are split leaves
          // no trace: "ab" + "c" + x and "a" + "bc" + x both give |"abc"|<e>.
          if (!inRun) folded += u"|\"";
          folded += operand->as<LiteralTree>()->stringValue();
          inRun = true;
        } else {
          if (inRun) folded += u'"';
          folded += u"|<e>";
          inRun = false;
        }
      }
      if (inRun) folded += u'"';
      out.push_back(folded);
      // The operands that are literals are done; others may hold more.
      for (ExpressionTree* operand : StringWrapper::flattenExpressionTree(tree)) {
        // Scanning the literals too would make visitLiteral report them a second time.
        if (operand->getKind() != Kind::STRING_LITERAL) scan(static_cast<Tree*>(operand));
      }
      return;
    }
    TreePathScanner::visitBinary(tree);
  }

  void visitLiteral(LiteralTree* literal) override {
    if (literal->getKind() == Kind::STRING_LITERAL) out.push_back(u"|\"" + String(literal->stringValue()) + u"\"");
  }

  std::vector<String> out;
};

}  // namespace

std::vector<String> foldedStrings(StringView text) {
  ParseResult parsed = StringWrapper::parse(text, false);
  Folder folder;
  folder.scan(TreePath::root(parsed.getCompilationUnit()));
  return folder.out;
}

}  // namespace zd::reflowtest
