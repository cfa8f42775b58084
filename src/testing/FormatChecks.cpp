#include "testing/FormatChecks.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <set>

#include "base/FormatterException.h"
#include "base/RangeSet.h"
#include "base/Text.h"
#include "cli/CommandLineOptions.h"
#include "cli/FormatFileCallable.h"
#include "format/Formatter.h"
#include "format/Utils.h"
#include "format/imports/ImportOrderer.h"
#include "format/imports/RemoveUnusedImports.h"
#include "format/reflow/StringWrapper.h"
#include "frontend/parse/JavaParser.h"
#include "frontend/tree/Pretty.h"
#include "javadoc/JavadocFormatter.h"
#include "testing/PrintedProgram.h"

namespace zd::fuzz {

namespace {

// The printed program, and whether it holds nothing but annotations: the
// compiler drops those, and the translator then finds tokens that no tree
// accounts for.
struct Program : PrintedProgram {
  bool onlyAnnotations = false;
};

Program program(StringView text) {
  Program p;
  static_cast<PrintedProgram&>(p) = printProgram(text);
  p.onlyAnnotations = p.parses && p.body.empty() && p.imports.empty() && contains(text, u'@');
  return p;
}

// One or two character ranges inside the text, short ones more often.
std::vector<Range> derivedRanges(uint64_t h, int n) {
  std::vector<Range> ranges;
  if (n == 0) return ranges;
  int count = 1 + static_cast<int>(h & 1);
  h >>= 1;
  for (int i = 0; i < count; ++i) {
    int start = static_cast<int>(h % static_cast<uint64_t>(n));
    h = h * 6364136223846793005ull + 1442695040888963407ull;
    int span = std::min(n - start, (h >> 40) & 1 ? 40 : 400);
    int len = 1 + static_cast<int>((h >> 8) % static_cast<uint64_t>(span));
    h = h * 6364136223846793005ull + 1442695040888963407ull;
    ranges.push_back(Range::closedOpen(start, start + len));
  }
  return ranges;
}

// Text the compiler takes but the formatter refuses by design: escapes and
// ignorable characters inside tokens, and text after a U+001A (which the
// compiler ignores and the formatter would lose). An annotation that the
// compiler's tree leaves out (annotations alone at the start of a text, an
// annotation between the calls of a chain: "a.b() @A .c()") is a token the
// translator cannot account for, and refused as well. The import rewrites
// stop at a documentation comment inside an import statement ("import
// a/** d */.B;") and refuse the statement.
bool refusedOnPurpose(std::string_view message, bool docCommentInImport) {
  if (docCommentInImport && (message.find("Unexpected token after import: /**") != std::string_view::npos ||
                             message.find("Expected ; after import") != std::string_view::npos ||
                             message.find("Could not parse imported name, at: /**") != std::string_view::npos)) {
    return true;
  }
  if (message.find("expected token: '@'") != std::string_view::npos ||
      message.find("did not generate token \"@\"") != std::string_view::npos) {
    return true;
  }
  for (std::string_view m : {"Ignorable characters not allowed in identifiers or keywords",
                             "Unicode escapes not allowed in ", "Text after the end-of-input character U+001A"}) {
    if (message.find(m) != std::string_view::npos) return true;
  }
  return false;
}

// Whether a documentation comment opens between some "import" and the ";"
// after it.
bool docCommentInImport(StringView text) {
  for (size_t i = text.find(u"import"); i != StringView::npos; i = text.find(u"import", i + 1)) {
    const size_t semi = text.find(u';', i);
    const size_t doc = text.find(u"/**", i);
    if (doc != StringView::npos && doc < semi) return true;
  }
  return false;
}

class Checker {
 public:
  Checker(String text, Program input)
      : text_(std::move(text)), input_(std::move(input)), docCommentInImport_(docCommentInImport(text_)) {}

  // Runs one entry point; its result, when it has one, must be the same
  // program as the input.
  template <typename F>
  void run(const std::string& entryPoint, bool importsMayGo, F&& entry) {
    std::optional<String> result;
    try {
      result = entry();
    } catch (const FormatterException& e) {
      if (e.diagnostics().empty() || e.message().empty()) fail(entryPoint, "a formatter exception without a message");
      // Input that parses is formatted, not refused, but for what the
      // tokenizer refuses on purpose.
      if (input_.parses && !input_.onlyAnnotations && !refusedOnPurpose(e.what(), docCommentInImport_)) {
        fail(entryPoint, "input that parses is refused: " + std::string(e.what()));
      }
      return;
    } catch (const std::exception& e) {
      fail(entryPoint, std::string("unexpected failure: ") + e.what());
      return;
    } catch (...) {
      fail(entryPoint, "unexpected failure that is not an exception");
      return;
    }
    if (!result || !input_.parses) return;
    Program output = program(*result);
    if (!output.parses) {
      fail(entryPoint, "the result does not parse");
      return;
    }
    if (output.body != input_.body) fail(entryPoint, "the result's printed tree differs from the input's");
    bool subset =
        std::includes(input_.imports.begin(), input_.imports.end(), output.imports.begin(), output.imports.end());
    if (importsMayGo ? !subset : output.imports != input_.imports) {
      fail(entryPoint, "the result's imports are not the input's");
    }
  }

  const String& text() const { return text_; }
  std::vector<CheckFailure> failures() && { return std::move(failures_); }
  void fail(const std::string& entryPoint, std::string what) { failures_.push_back({entryPoint, std::move(what)}); }

 private:
  String text_;
  Program input_;
  bool docCommentInImport_;
  std::vector<CheckFailure> failures_;
};

}  // namespace

uint64_t hashBytes(std::string_view bytes) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

std::vector<CheckFailure> checkInput(std::string_view bytes) {
  std::optional<String> decoded = decodeUtf8(bytes);
  if (!decoded) return {};
  const String& text = *decoded;
  const int n = length(text);
  const uint64_t h = hashBytes(bytes);
  Checker checker(text, program(text));
  // The command line's options half of the time, else another style and
  // javadoc formatting, as library callers may ask.
  using Style = JavaFormatterOptions::Style;
  const Style styles[] = {Style::DOZ, Style::DOZ, Style::DOZ, Style::ZAVEZIDO, Style::VAVERA, Style::AOSP};
  JavaFormatterOptions formatterOptions =
      JavaFormatterOptions::builder().style(styles[(h >> 48) % 6]).formatJavadoc(((h >> 56) & 3) == 0).build();
  Formatter formatter(formatterOptions);

  // The command line's whole-file pipeline, as one file argument runs it.
  CommandLineOptions wholeFile = CommandLineOptions::builder().build();
  checker.run("whole file", true, [&] { return *FormatFileCallable(wholeFile, text, formatterOptions).call().output; });

  // Chosen ranges, with string reflow (the command line's default) and
  // without.
  std::vector<Range> ranges = derivedRanges(h, n);
  if (!ranges.empty()) {
    RangeSet rangeSet;
    for (const Range& r : ranges) rangeSet.add(r);
    checker.run("ranges with reflow", false, [&] {
      return Utils::applyReplacements(text, formatter.getFormatAndReflowReplacements(text, rangeSet));
    });
    checker.run("ranges", false, [&] {
      std::vector<Replacement> replacements = formatter.getFormatReplacements(text, ranges);
      // A ranged layout leaves out what cannot change the lines it keeps:
      // the whole document laid out gives the same replacements, unless it
      // refuses a member away from the ranges that the ranged call copied
      // as plain tokens.
      std::optional<std::vector<Replacement>> whole;
      try {
        whole = formatter.getFormatReplacementsLayingOutAll(text, ranges);
      } catch (const FormatterException&) {
      }
      if (whole && replacements != *whole) {
        checker.fail("ranges", "the replacements differ from those of the whole document laid out");
      }
      return Utils::applyReplacements(text, replacements);
    });
  }

  // The command line's --lines over a line range derived from the input,
  // and its replacement output (JSON) for the same range.
  int lineCount = 1 + static_cast<int>(std::count(text.begin(), text.end(), u'\n'));
  int firstLine = static_cast<int>((h >> 20) % static_cast<uint64_t>(lineCount));
  int lastLine = firstLine + 1 + static_cast<int>((h >> 30) % 8);
  CommandLineOptions::Builder linesBuilder = CommandLineOptions::builder();
  linesBuilder.lines().add(Range::closedOpen(firstLine, lastLine));
  CommandLineOptions lines = linesBuilder.build();
  checker.run("lines", false, [&] { return *FormatFileCallable(lines, text, formatterOptions).call().output; });
  CommandLineOptions::Builder jsonBuilder = CommandLineOptions::builder();
  jsonBuilder.lines().add(Range::closedOpen(firstLine, lastLine));
  CommandLineOptions json = jsonBuilder.outputReplacements(true).build();
  checker.run("replacement output", false, [&] {
    FormatFileCallable(json, text, formatterOptions).call();
    return std::optional<String>();
  });

  // The import rewrites and string reflow on the text as it stands.
  checker.run("unused imports", true, [&] { return RemoveUnusedImports::removeUnusedImports(text); });
  checker.run("import order", false, [&] { return ImportOrderer::reorderImports(text, formatterOptions.style()); });
  checker.run("string reflow", false, [&] {
    return StringWrapper::wrap(formatterOptions.maxLineLength(), StringWrapper::Source(text), formatter).text();
  });
  return std::move(checker).failures();
}

std::vector<CheckFailure> checkJavadoc(std::string_view bytes) {
  std::optional<String> decoded = decodeUtf8(bytes);
  if (!decoded) return {};
  String comment;
  int open = indexOf(*decoded, u"/**");
  if (open != -1) {
    int close = indexOf(*decoded, u"*/", static_cast<size_t>(open) + 3);
    comment = close == -1 ? decoded->substr(open) + u"*/" : decoded->substr(open, close + 2 - open);
  } else {
    String body = *decoded;
    for (int i; (i = indexOf(body, u"*/")) != -1;) body.replace(static_cast<size_t>(i), 2, u"* /");
    comment = u"/**" + body + u"*/";
  }
  // "/**/" is a block comment, never a documentation comment.
  if (indexOf(comment, u"*/") != length(comment) - 2) return {};
  const uint64_t h = hashBytes(bytes);
  const int blockIndent = static_cast<int>(h % 40);
  const int maxLineLength = (h >> 8) & 1 ? 100 : 120;
  std::vector<CheckFailure> failures;
  auto fail = [&](std::string what) { failures.push_back({"javadoc", std::move(what)}); };
  String result;
  try {
    result = javadoc::JavadocFormatter(maxLineLength).formatJavadoc(comment, blockIndent);
  } catch (const std::exception& e) {
    fail(std::string("unexpected failure: ") + e.what());
    return failures;
  }
  if (!result.starts_with(u"/**") || !result.ends_with(u"*/") || result.size() < 5) {
    fail("the result is not a documentation comment");
  } else if (indexOf(result, u"*/") != length(result) - 2) {
    fail("the result closes the comment early");
  }
  return failures;
}

}  // namespace zd::fuzz
