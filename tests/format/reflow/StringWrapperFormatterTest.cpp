// String reflow with the formatter's layout: every case under
// tests/cases/reflow-driver/ is re-flowed whole (StringWrapper::wrap, the
// style's limit of 120) and compared with its expected text, which must come
// back unchanged from another reflow and from formatting; and formatting
// chosen ranges with reflow answers with plain formatting's replacements or
// one replacement of the whole input. A case with the setting "check:
// markers" has no expected text: every line that ends with end-of-line
// markers must name each of its string literals once.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "CaseFile.h"
#include "base/Newlines.h"
#include "base/NonNlsMarkers.h"
#include "format/Formatter.h"
#include "format/Utils.h"
#include "format/reflow/Reflower.h"
#include "format/reflow/StringWrapper.h"
#include "frontend/tree/TreePath.h"

namespace zd::StringWrapper {
namespace {

namespace fs = std::filesystem;

struct DriverCase {
  std::string name;
  fs::path path;
  bool checkMarkers = false;
  String input;
  String expected;
};

void PrintTo(const DriverCase& c, std::ostream* out) { *out << c.name; }

DriverCase driverCase(const cases::CaseFile& file) {
  file.expectSettings({"check"});
  DriverCase c;
  c.path = file.path;
  c.name = file.name;
  c.checkMarkers = file.setting("check") == "markers";
  c.input = file.input;
  c.expected = file.expected;
  return c;
}

std::vector<DriverCase> allCases() {
  std::vector<DriverCase> out;
  for (const cases::CaseFile& file : cases::readCaseFiles("reflow-driver")) out.push_back(driverCase(file));
  return out;
}

// For each line that ends with a marker comment: its marker numbers, sorted,
// and the number of string literals that start on it.
void expectEveryLiteralMarkedOnce(const String& text) {
  frontend::ParseResult parsed = parse(text, false);
  std::map<int, int> literalsPerLine;
  struct Collector : frontend::TreeScanner {
    std::map<int, int>* perLine;
    const frontend::LineMap* lineMap;
    void visitLiteral(frontend::LiteralTree* literal) override {
      if (literal->getKind() == frontend::Kind::STRING_LITERAL) {
        ++(*perLine)[lineMap->getLineNumber(literal->getStartPosition())];
      }
    }
  } collector;
  collector.perLine = &literalsPerLine;
  collector.lineMap = &parsed.getLineMap();
  collector.scan(parsed.getCompilationUnit());
  int lineNumber = 0;
  for (StringView line : Newlines::lines(text)) {
    ++lineNumber;
    int ci = Reflower::lineCommentStart(line);
    if (ci == -1) continue;
    std::vector<int> numbers = NonNlsMarkers::numbers(line.substr(ci));
    if (numbers.empty()) continue;
    std::sort(numbers.begin(), numbers.end());
    std::vector<int> expected;
    for (int n = 1; n <= literalsPerLine[lineNumber]; ++n) expected.push_back(n);
    EXPECT_EQ(numbers, expected) << "line " << lineNumber << ": " << toUtf8(line);
  }
}

class ReflowDriverCases : public ::testing::TestWithParam<DriverCase> {};

// The formatter's layout without the kept layouts: every layout a call of
// its own.
ReflowLayout plainLayout(const Formatter& formatter) {
  return ReflowLayout{
      4 * formatter.options().indentationMultiplier(),
      [&formatter](const Source& source, const std::vector<Range>& ranges) { return source.format(formatter, ranges); },
      &formatter.parses()};
}

TEST_P(ReflowDriverCases, Wrap) {
  const DriverCase& c = GetParam();
  Formatter formatter;
  Source result = wrap(120, Source(c.input), formatter);
  if (c.checkMarkers) {
    expectEveryLiteralMarkedOnce(result.text());
  } else {
    EXPECT_EQ(toUtf8(result.text()), toUtf8(c.expected)) << c.path;
  }
  Formatter plain;
  EXPECT_EQ(toUtf8(wrap(120, Source(c.input), plainLayout(plain), false).text()), toUtf8(result.text()))
      << "the kept layouts change it";
  // Without the cache the passes share nothing ahead: every tree is printed
  // and every parse made where it is read.
  Formatter uncachedFormatter;
  ReflowLayout uncached = plainLayout(uncachedFormatter);
  uncached.parses = nullptr;
  EXPECT_EQ(toUtf8(wrap(120, Source(c.input), uncached, false).text()), toUtf8(result.text()))
      << "what the passes share through the cache changes it";
  EXPECT_EQ(toUtf8(wrap(120, result, formatter).text()), toUtf8(result.text())) << "a second reflow changes it";
  EXPECT_EQ(toUtf8(formatter.formatSource(result.text())), toUtf8(result.text())) << "formatting it again changes it";
}

INSTANTIATE_TEST_SUITE_P(Cases, ReflowDriverCases, ::testing::ValuesIn(allCases()),
                         [](const ::testing::TestParamInfo<DriverCase>& info) { return info.param.name; });

// A pass whose layout changes nothing hands the next pass the layout of
// the regions it will edit: the next pass, which re-indents the text block
// to itself, lays out nothing of its own.
TEST(ReflowDriverLayouts, TheNextPassOfAnUnchangedTextUsesTheKeptLayout) {
  const String input =
      u"class A {\n    String s = \"a\" + \"b\";\n    String t =\n            \"\"\"\n            x\n            "
      u"\"\"\";\n}\n";
  Formatter formatter;
  int formats = 0;
  int kept = 0;
  int answered = 0;
  ReflowLayout counting = plainLayout(formatter);
  counting.format = [&](const Source& source, const std::vector<Range>& ranges) {
    ++formats;
    return source.format(formatter, ranges);
  };
  counting.formatKeeping = [&](const Source& source, const std::vector<Range>& ranges, ReflowLayout::Again& again) {
    ++kept;
    Source out = source.format(formatter, ranges, again);
    if (again) {
      again = [&answered, inner = std::move(again)](const std::vector<Range>& r) {
        ++answered;
        return inner(r);
      };
    }
    return out;
  };
  Source result = wrap(120, Source(input), counting, false);
  int plainFormats = 0;
  ReflowLayout plainCounting = plainLayout(formatter);
  plainCounting.format = [&](const Source& source, const std::vector<Range>& ranges) {
    ++plainFormats;
    return source.format(formatter, ranges);
  };
  EXPECT_EQ(toUtf8(wrap(120, Source(input), plainCounting, false).text()), toUtf8(result.text()));
  EXPECT_NE(result.text().find(u"\"ab\""), String::npos);
  EXPECT_EQ(answered, 1);
  EXPECT_EQ(formats + kept + answered, plainFormats);
  EXPECT_EQ(formats + kept, plainFormats - 1);
}

TEST(FormatAndReflow, WithoutLinesToReflowTheReplacementsArePlainFormatting) {
  Formatter formatter;
  String input = u"class A {\n  int x = 1;\n  String s = \"short\";\n}\n";
  RangeSet ranges;
  ranges.add(Range::closedOpen(0, length(input)));
  EXPECT_EQ(formatter.getFormatAndReflowReplacements(input, ranges),
            formatter.getFormatReplacements(input, ranges.asRanges()));
}

TEST(FormatAndReflow, OnlyTheLiteralInRangeIsReflowedAndTheWholeInputReplaced) {
  Formatter formatter;
  String longWords =
      u"one two three four five six seven eight nine ten eleven twelve thirteen fourteen fifteen "
      u"sixteen seventeen eighteen nineteen twenty";
  String input = u"class A {\n    String a = \"" + longWords + u"\";\n    String b = \"" + longWords + u"\";\n}\n";
  int b = static_cast<int>(input.find(u"String b"));
  RangeSet ranges;
  ranges.add(Range::closedOpen(b, b + 10));
  std::vector<Replacement> replacements = formatter.getFormatAndReflowReplacements(input, ranges);
  ASSERT_EQ(replacements.size(), 1u);
  EXPECT_EQ(replacements[0].getReplaceRange(), Range::closedOpen(0, length(input)));
  String output = replacements[0].getReplacementString();
  // The first literal stays whole on its line; the second is split.
  EXPECT_NE(output.find(u"String a = \"" + longWords + u"\";"), String::npos);
  EXPECT_EQ(output.find(u"String b = \"" + longWords + u"\";"), String::npos);
  for (StringView line : Newlines::lines(output)) {
    if (line.find(u"String a") == StringView::npos) {
      EXPECT_LE(line.size(), 121u) << toUtf8(line);
    }
  }
}

}  // namespace
}  // namespace zd::StringWrapper
