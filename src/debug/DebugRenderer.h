// DebugRenderer: writes the debug dump of one formatting run, the script
// "output.js" that an external viewer loads to show the input, the op
// stream, the document tree, the output and the whole line-breaking search
// side by side. Only a formatter in debug mode calls it. The file is written
// to a temporary file in the dump directory and renamed into place, and
// concurrent dumps are serialised, so a reader never sees half a dump.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "base/Text.h"
#include "debug/TokenDocIds.h"
#include "layout/doc/Level.h"
#include "layout/doc/State.h"
#include "layout/io/InputOutput.h"
#include "layout/ops/Op.h"

namespace zd {

class DebugRenderer {
 public:
  // The dump directory used when none is given.
  static constexpr const char* kDefaultDirectory = "../debugger/public";

  // Writes `directory`/output.js; fails with an unchecked I/O error when the
  // file cannot be written (the directory is not created). Token docs are
  // named by tokenIds, those of the search's record (formatterDecisions),
  // or by ids of the dump's own when there are none.
  static void render(const std::filesystem::path& directory, StringView inputText, const std::vector<Op*>& ops,
                     doc::Level& doc, const doc::State& finalState, const InputOutput& javaOutput,
                     const std::string& formatterDecisions, TokenDocIds* tokenIds = nullptr);

  // The op stream as an indented JSON array.
  static std::string opsJson(const std::vector<Op*>& ops);
  static std::string opsJson(const std::vector<Op*>& ops, TokenDocIds& tokenIds);
  // Every output line followed by "\n".
  static String outputAsString(const InputOutput& output);
  // The Adler-32 checksum of the id's four little-endian bytes, modulo 360.
  static int64_t computeHue(int32_t id);
  static std::filesystem::path getOutputFile(const std::filesystem::path& directory);
};

}  // namespace zd
