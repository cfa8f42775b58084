/*
 * Converts one formatting run to JSON values in memory, then writes them out as a script. render
 * joins the input, op stream, document tree and output with the search record it is handed. The
 * ops and the tree take token ids from one TokenDocIds, so a token's hue in the op stream is
 * derived from the id the tree shows for it. The conversion runs before the process-wide mutex is
 * taken; naming, writing and renaming the file happen under it.
 */
#include "debug/DebugRenderer.h"

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <mutex>
#include <string>

#include "base/Errors.h"
#include "base/JsonStrings.h"
#include "debug/JsonDocVisitor.h"
#include "layout/doc/Break.h"
#include "layout/doc/Comment.h"
#include "layout/doc/NonBreakingSpace.h"
#include "layout/doc/Token.h"
#include "layout/ops/OpenOp.h"

namespace zd {

namespace {

std::mutex& dumpMutex() {
  static std::mutex mutex;
  return mutex;
}

// One member of an op object: its key and its already written value.
using Member = std::pair<std::string, std::string>;

std::string jsonQuoted(StringView text) { return toUtf8(jsonEscapedString(text)); }

String concatTexts(AttachedToks toks) {
  String out;
  for (const Tok* tok : toks) out += tok->getText();
  return out;
}

// The members of one op's object, or nothing for an op the dump leaves out.
std::vector<Member> opMembers(Op* op, TokenDocIds& tokenIds) {
  switch (op->opKind()) {
    case OpKind::TOKEN: {
      // Asking for the hue also assigns an id to a token doc that this dump has not named before.
      auto* token = static_cast<doc::Token*>(op);
      const zd::Token& input = token->getToken();
      return {{"type", "\"token\""},
              {"beforeText", jsonQuoted(concatTexts(input.getToksBefore()))},
              {"text", jsonQuoted(input.getTok().getText())},
              {"afterText", jsonQuoted(concatTexts(input.getToksAfter()))},
              {"hue", std::to_string(DebugRenderer::computeHue(static_cast<int32_t>(tokenIds.of(token))))}};
    }
    case OpKind::BREAK: {
      auto* b = static_cast<doc::Break*>(op);
      std::vector<Member> members = {{"type", "\"break\""},
                                     {"fillMode", jsonQuoted(name(b->fillMode()))},
                                     {"toString", jsonQuoted(b->toString())}};
      // An untagged break gets no breakTag key at all, rather than a null.
      if (b->optTag()) members.emplace_back("breakTag", std::to_string(b->optTag()->id));
      return members;
    }
    case OpKind::NON_BREAKING_SPACE:
      return {{"type", "\"nonBreakingSpace\""}, {"toString", jsonQuoted(op->toString())}};
    case OpKind::COMMENT:
      return {{"type", "\"comment\""}, {"toString", jsonQuoted(op->toString())}};
    case OpKind::OPEN_OP:
      return {{"type", "\"openOp\""}, {"toString", jsonQuoted(op->toString())}};
    case OpKind::CLOSE_OP:
      return {{"type", "\"closeOp\""}, {"toString", jsonQuoted(op->toString())}};
    // The empty list makes opsJson skip the op, separator included.
    default:
      return {};
  }
}

}  // namespace

// The ids last for this call only, so two calls on the same ops can give different hues.
std::string DebugRenderer::opsJson(const std::vector<Op*>& ops) {
  TokenDocIds tokenIds;
  return opsJson(ops, tokenIds);
}

std::string DebugRenderer::opsJson(const std::vector<Op*>& ops, TokenDocIds& tokenIds) {
  // The layout of the usual JSON pretty printer: "[ {" ... "}, {" ... "} ]",
  // members two spaces in, "key" : value.
  std::string out = "[";
  // Tracks the first op written, not the first one met, since leading ops may be skipped. With
  // nothing written the result is "[ ]".
  bool first = true;
  for (Op* op : ops) {
    std::vector<Member> members = opMembers(op, tokenIds);
    if (members.empty()) continue;
    out += first ? " {\n" : ", {\n";
    first = false;
    for (size_t i = 0; i < members.size(); ++i) {
      out += "  \"" + members[i].first + "\" : " + members[i].second;
      out += i + 1 < members.size() ? ",\n" : "\n";
    }
    out += "}";
  }
  out += " ]";
  return out;
}

String DebugRenderer::outputAsString(const InputOutput& output) {
  String out;
  for (int i = 0; i < output.getLineCount(); ++i) {
    out += output.getLine(i);
    out += u'\n';
  }
  return out;
}

// Id 1 has the bytes 1, 0, 0, 0: a becomes 2 and stays there, b runs through 2, 4, 6, 8, and (8 <<
// 16) | 2 = 524290 gives hue 130. The unsigned arithmetic keeps the result within 0 to 359 for a
// negative id too.
int64_t DebugRenderer::computeHue(int32_t id) {
  uint32_t value = static_cast<uint32_t>(id);
  uint32_t a = 1, b = 0;
  for (int i = 0; i < 4; ++i) {
    a = (a + ((value >> (8 * i)) & 0xFF)) % 65521;
    b = (b + a) % 65521;
  }
  uint32_t adler = (b << 16) | a;
  return static_cast<int64_t>(adler) % 360;
}

std::filesystem::path DebugRenderer::getOutputFile(const std::filesystem::path& directory) {
  return directory / "output.js";
}

void DebugRenderer::render(const std::filesystem::path& directory, StringView inputText, const std::vector<Op*>& ops,
                           doc::Level& doc, const doc::State& finalState, const InputOutput& javaOutput,
                           const std::string& formatterDecisions, TokenDocIds* tokenIds) {
  TokenDocIds ownTokenIds;
  TokenDocIds& ids = tokenIds ? *tokenIds : ownTokenIds;
  std::string javaInput = jsonQuoted(inputText);
  std::string opsPart = opsJson(ops, ids);
  std::string docPart = doc::JsonDocVisitor(finalState, ids).visit(&doc).dump();
  std::string javaOutputPart = jsonQuoted(outputAsString(javaOutput));
  // formatterDecisions goes in unquoted and unescaped, so it must already be a valid JavaScript
  // expression.
  std::string content = "window.zavezidoJavaFormat = {\njavaInput: " + javaInput + ",\nops: " + opsPart +
                        ",\ndoc: " + docPart + ",\njavaOutput: " + javaOutputPart +
                        ",\nformatterDecisions: " + formatterDecisions + "\n};\n";

  std::lock_guard<std::mutex> lock(dumpMutex());
  std::filesystem::path target = getOutputFile(directory);
  // A name of this process and this dump, so that processes dumping into one
  // directory do not write into each other's file before the rename.
  static std::atomic<uint64_t> dumps{0};
  // Placed beside the target, so that the rename stays within one directory.
  std::filesystem::path temporary =
      directory / (".output.js." + std::to_string(::getpid()) + "." + std::to_string(dumps++) + ".tmp");
  std::error_code ec;
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    // Buffered bytes may fail to reach the file only at close, so the stream is tested after it.
    out.close();
    if (!out) {
      // With an error code passed, a failed removal does not throw and the caller still gets the
      // write error.
      std::filesystem::remove(temporary, ec);
      throw UncheckedIOError("could not write " + temporary.string());
    }
  }
  std::filesystem::rename(temporary, target, ec);
  if (ec) {
    std::filesystem::remove(temporary, ec);
    throw UncheckedIOError("could not write " + target.string());
  }
}

}  // namespace zd
