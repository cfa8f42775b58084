// OpsBuilder: the one object through which the syntax-tree translator
// produces the op stream of a compilation unit. It keeps the emitted tokens
// in step with the input tokens (every token op must be the next input
// token, none may be skipped), records blank-line wishes and the regions
// that partial formatting treats as whole, and answers a few questions about
// the source as written. build() then places the input's comments into the
// stream and returns the ops with the input metadata.
//
// Ops and docs are made in the arena of the formatting task, which the
// builder is given and which must outlive every op it hands out.
#pragma once

#include <optional>
#include <vector>

#include "core/Arena.h"
#include "core/BlankLineWanted.h"
#include "core/BreakBehaviour.h"
#include "core/Indent.h"
#include "core/Input.h"
#include "core/Op.h"
#include "core/OpenOp.h"
#include "doc/Break.h"
#include "doc/BreakTag.h"
#include "doc/FillMode.h"
#include "doc/Token.h"
#include "java/InputMetadata.h"

namespace zd {

class OpsBuilder {
 public:
  // The op stream with comments placed, and what the output writer needs.
  struct OpsOutput {
    std::vector<Op*> ops;
    InputMetadata inputMetadata;
  };

  OpsBuilder(const Input& input, Arena& arena);

  Arena& arena() const { return arena_; }
  const Input& input() const { return input_; }
  int depth() const { return depth_; }
  // A diagnostic at the current input position.
  FormatterDiagnostic diagnostic(String message) const;

  // Adding ops.
  void add(Op* op);
  void addAll(const std::vector<Op*>& ops);
  void open(const Indent* plusIndent);
  void open(String debugName, const Indent* plusIndent);
  void open(const Indent* plusIndent, BreakBehaviour breakBehaviour, LastLevelBreakability breakabilityIfLastLevel);
  void open(OpenOp* openOp);
  void close();
  void fenceComments();
  void space();
  void breakOp();
  void breakOp(String flat);
  void breakToFill();
  void breakToFill(String flat);
  void forcedBreak();
  void breakOp(doc::FillMode fillMode, String flat, const Indent* plusIndent);
  void breakOp(doc::FillMode fillMode, String flat, const Indent* plusIndent, const doc::BreakTag* optionalTag);
  void breakOp(doc::Break* b);

  // Tokens.
  void token(StringView token, doc::Token::RealOrImaginary realOrImaginary, const Indent* plusIndentCommentsBefore,
             const Indent* breakAndIndentTrailingComment);
  // One token per character.
  void op(StringView op);
  void guessToken(StringView token);
  // The source text of the next input token (skip further ones), or nothing.
  std::optional<StringView> peekToken(int skip = 0) const;

  // Staying in step with the input.
  void sync(int inputPosition);
  void drain();
  void checkClosed(int k);

  // Metadata for the output.
  void blankLineWanted(const BlankLineWanted& wanted);
  void markForPartialFormat();

  // Questions about the source.
  bool mostRecentTokenFollowedByNewline() const;
  int actualSize(int position, int length) const;
  int actualStartColumn(int position) const;

  // Places the comments and returns the final op stream; called once, after drain().
  OpsOutput build();

  String toString() const;

 private:
  const Input& input_;
  Arena& arena_;
  std::vector<Op*> ops_;
  InputMetadataBuilder inputMetadataBuilder_;
  int tokenI_ = 0;
  int inputPosition_ = -2147483647 - 1;
  int depth_ = 0;
  int lastPartialFormatBoundary_ = -1;
};

}  // namespace zd
