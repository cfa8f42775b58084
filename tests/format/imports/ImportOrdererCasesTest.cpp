// Runs every case under tests/cases/imports/. Settings: "styles:" lists the
// styles to sort for (DOZ when absent); "message:" is the message of the
// failure the input must give instead of a text. A sorted block sorts to
// itself, unless "stable: no" says otherwise (the case says why).
#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "CaseFile.h"
#include "base/FormatterException.h"
#include "format/imports/ImportOrderer.h"

namespace zd {
namespace {

using cases::CaseFile;
using Style = JavaFormatterOptions::Style;

std::vector<Style> stylesOf(const CaseFile& c) {
  std::vector<Style> styles;
  std::istringstream names(c.setting("styles", "DOZ"));
  std::string name;
  while (names >> name) {
    bool found = false;
    for (Style s : JavaFormatterOptions::styles()) {
      if (JavaFormatterOptions::styleName(s) == name) {
        styles.push_back(s);
        found = true;
      }
    }
    if (!found) ADD_FAILURE() << c.name << ": unknown style " << name;
  }
  return styles;
}

class ImportOrdererCasesTest : public testing::TestWithParam<CaseFile> {};

TEST_P(ImportOrdererCasesTest, SortsAsExpected) {
  const CaseFile& c = GetParam();
  c.expectSettings({"styles", "message", "stable", "crlf", "input-final-newline", "expected-final-newline"});
  for (Style style : stylesOf(c)) {
    SCOPED_TRACE(std::string(JavaFormatterOptions::styleName(style)));
    std::string message = c.setting("message");
    if (!message.empty()) {
      try {
        ImportOrderer::reorderImports(c.input, style);
        ADD_FAILURE() << "no failure";
      } catch (const FormatterException& e) {
        EXPECT_EQ(toUtf8(e.message()), message);
        ASSERT_EQ(e.diagnostics().size(), 1u);
        EXPECT_EQ(e.diagnostics()[0].line(), -1);
        EXPECT_EQ(e.diagnostics()[0].column(), -1);
      }
      continue;
    }
    EXPECT_EQ(toUtf8(ImportOrderer::reorderImports(c.input, style)), toUtf8(c.expected));
    // Over a shared text: the same answer, and a text left as it is comes
    // back as itself.
    auto shared = std::make_shared<const String>(c.input);
    std::shared_ptr<const String> sorted = ImportOrderer::reorderImports(shared, style);
    EXPECT_EQ(toUtf8(*sorted), toUtf8(c.expected)) << "shared text";
    EXPECT_EQ(sorted == shared, sameText(c.input, c.expected)) << "shared text";
    if (c.setting("stable") != "no") {
      EXPECT_EQ(toUtf8(ImportOrderer::reorderImports(c.expected, style)), toUtf8(c.expected)) << "not stable";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ImportOrdererCasesTest, testing::ValuesIn(cases::readCaseFiles("imports")),
                         [](const testing::TestParamInfo<CaseFile>& info) { return info.param.name; });

}  // namespace
}  // namespace zd
