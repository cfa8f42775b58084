// TranslatedOps: what the layout benchmarks start from, made outside the
// measured loop: a source text tokenized and parsed, then translated into
// its op stream, which lives as long as this object.
#pragma once

#include <optional>
#include <vector>

#include "base/Arena.h"
#include "frontend/parse/JavaParser.h"
#include "java/JavaInput.h"
#include "layout/ops/OpsBuilder.h"
#include "translate/java21/Java21InputAstVisitor.h"

namespace zd::bench {

class TranslatedOps {
 public:
  // Tokenizes and parses the text.
  explicit TranslatedOps(String text)
      : input_(std::move(text)), parse_(frontend::parse(input_.getText())), builder_(input_, arena_) {}

  bool parses() const { return !parse_.hasErrors(); }

  // Translates the parse into ops; the parse must have no errors. Deep
  // input needs a large stack (LargeStack), as in the formatter.
  void translate() {
    input_.setCompilationUnit(parse_.getCompilationUnit());
    java21::Java21InputAstVisitor visitor(builder_, 2);
    visitor.scan(parse_.getCompilationUnit());
    builder_.sync(static_cast<int>(input_.getText().size()));
    builder_.drain();
    ops_.emplace(builder_.build());
  }

  // The op stream: translate() must have run.
  const OpList& ops() const { return ops_->ops; }

 private:
  JavaInput input_;
  frontend::ParseResult parse_;
  Arena arena_;
  OpsBuilder builder_;
  std::optional<OpsBuilder::OpsOutput> ops_;
};

}  // namespace zd::bench
