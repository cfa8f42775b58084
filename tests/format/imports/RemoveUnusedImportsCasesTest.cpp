// Runs every case under tests/cases/unused-imports/. The setting "message:"
// is the message of the failure the input must give instead of a text. The
// expected text has nothing more to remove.
#include <gtest/gtest.h>

#include "CaseFile.h"
#include "base/FormatterException.h"
#include "format/Formatter.h"
#include "format/imports/RemoveUnusedImports.h"
#include "java/ParseCache.h"

namespace zd {
namespace {

using cases::CaseFile;

class RemoveUnusedImportsCasesTest : public testing::TestWithParam<CaseFile> {};

TEST_P(RemoveUnusedImportsCasesTest, RemovesAsExpected) {
  const CaseFile& c = GetParam();
  c.expectSettings({"message", "crlf", "input-final-newline", "expected-final-newline"});
  std::string message = c.setting("message");
  if (!message.empty()) {
    try {
      RemoveUnusedImports::removeUnusedImports(c.input);
      ADD_FAILURE() << "no failure";
    } catch (const FormatterException& e) {
      EXPECT_EQ(toUtf8(e.message()), message);
    }
    return;
  }
  EXPECT_EQ(toUtf8(RemoveUnusedImports::removeUnusedImports(c.input)), toUtf8(c.expected));
  EXPECT_EQ(toUtf8(RemoveUnusedImports::removeUnusedImports(c.expected)), toUtf8(c.expected)) << "not stable";
}

// After whole-file formatting the formatter's parse stands for the output's
// code (noted with the parse, or with what was asked of it ahead), and the
// removal reads that instead of parsing the output where it can: the answer
// must be the one a parse of the output gives.
TEST_P(RemoveUnusedImportsCasesTest, FormattedTextTheSameWithTheFormattersParse) {
  const CaseFile& c = GetParam();
  if (!c.setting("message").empty()) return;
  Formatter formatter;
  String formatted = formatter.formatSource(c.input);
  ASSERT_TRUE(formatter.parses().sameCodeParse(formatted) != nullptr ||
              formatter.parses().sameCodeAnswers(formatted).has_value());
  EXPECT_EQ(toUtf8(RemoveUnusedImports::removeUnusedImports(formatted, formatter.parses())),
            toUtf8(RemoveUnusedImports::removeUnusedImports(formatted)));
  // The same over the shared output of whole-file formatting; an output
  // with nothing to remove comes back as itself.
  std::shared_ptr<const String> shared = formatter.formatWhole(std::make_shared<const String>(c.input));
  EXPECT_EQ(toUtf8(*shared), toUtf8(formatted));
  std::shared_ptr<const String> removed = RemoveUnusedImports::removeUnusedImports(shared, formatter.parses());
  EXPECT_EQ(toUtf8(*removed), toUtf8(RemoveUnusedImports::removeUnusedImports(formatted)));
  EXPECT_EQ(removed == shared, sameText(*removed, formatted));
}

INSTANTIATE_TEST_SUITE_P(Cases, RemoveUnusedImportsCasesTest, testing::ValuesIn(cases::readCaseFiles("unused-imports")),
                         [](const testing::TestParamInfo<CaseFile>& info) { return info.param.name; });

}  // namespace
}  // namespace zd
