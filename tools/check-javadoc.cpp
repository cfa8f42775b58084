// check-javadoc: runs the javadoc formatter over every documentation comment
// of the given Java files (directories are searched for *.java) and checks
// that each comment formats without failing, that formatting the result
// again changes nothing (both as written and with trailing blanks trimmed,
// as the comment rewriter leaves it), that every line but the first keeps
// the margin, and that no text other than whitespace, margins and the
// paragraph and item tags the formatter drops or rewrites is lost. Prints
// counts and the first few offending comments.
//
//   check-javadoc [--width N] [--show N] [--dump] PATH...
//
// --dump prints every comment with what it became.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "JavaFiles.h"
#include "base/Text.h"
#include "javadoc/JavadocFormatter.h"
#include "javadoc/JavadocLexer.h"

namespace fs = std::filesystem;
using namespace zd;

namespace {

// Finds doc comments in Java text, formats each at its original column, and tests the result with
// independent checks. The scanner records the text, column and starting line of a comment; the
// column then drives both formatter calls and the margin check, while the line serves only for
// reporting. The helpers reduce text to comparable forms, and main tallies the outcomes per
// comment and turns the failing tallies into the exit status.
struct Comment {
  String text;
  int column;
  int line;
};

// The documentation comments of a Java text, skipping string, character and
// text-block literals and other comments.
std::vector<Comment> findDocComments(StringView text) {
  std::vector<Comment> out;
  size_t lineStart = 0;
  int line = 1;
  // Counts a CR LF pair once, at its LF, and a lone CR as a line break of its own. Every path that
  // skips over text which may span lines has to call this, or later lines and columns would drift.
  auto newlineAt = [&](size_t i) {
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) {
      ++line;
      lineStart = i + 1;
    }
  };
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    if (c == '\n' || c == '\r') {
      newlineAt(i);
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      while (i + 1 < text.size() && text[i + 1] != '\n' && text[i + 1] != '\r') ++i;
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      size_t end = text.find(u"*/", i + 2);
      if (end == StringView::npos) break;
      // Column and line are taken before the loop below moves lineStart and line to the end of the
      // comment. The column counts UTF-16 units, so a tab counts as one.
      int column = static_cast<int>(i - lineStart);
      int startLine = line;
      StringView comment = text.substr(i, end + 2 - i);
      for (size_t k = i; k < end + 2; ++k) newlineAt(k);
      if (comment.size() >= 5 && comment.substr(0, 3) == u"/**" && comment[3] != '*') {
        out.push_back({String(comment), column, startLine});
      }
      // Leaves i on the closing slash, since the loop's own increment steps past it.
      i = end + 1;
    } else if (c == '"' && text.substr(i, 3) == u"\"\"\"") {
      size_t k = i + 3;
      while (k < text.size() && text.substr(k, 3) != u"\"\"\"") {
        // Steps over the escaped character, so that a backslash before a quote in a text block
        // doesn't let that quote begin the closing delimiter.
        if (text[k] == '\\') ++k;
        if (k < text.size()) newlineAt(k);
        ++k;
      }
      i = k + 2;
    } else if (c == '"' || c == '\'') {
      size_t k = i + 1;
      while (k < text.size() && text[k] != c && text[k] != '\n') {
        if (text[k] == '\\') ++k;
        ++k;
      }
      i = k;
    }
  }
  return out;
}

// Drops blanks and tabs before each LF and at the end of the text, keeping the number of lines.
String trimLineEnds(StringView text) {
  String out;
  size_t start = 0;
  // The bound is inclusive so that a final LF survives: for "a \n" the last round starts at 3, the
  // size, and adds the line break before an empty line.
  while (start <= text.size()) {
    size_t end = text.find(u'\n', start);
    if (end == StringView::npos) end = text.size();
    StringView line = text.substr(start, end - start);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    if (start > 0) out += u'\n';
    out += line;
    start = end + 1;
  }
  return out;
}

// The text without whitespace, stars and slashes, lower-cased, and without
// the tags the formatter drops or rewrites.
std::string skeleton(StringView text) {
  std::string s;
  for (char16_t c : text) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '*' || c == '/' || c == '\f') continue;
    s += toUtf8(String(1, c >= 'A' && c <= 'Z' ? static_cast<char16_t>(c - 'A' + 'a') : c));
  }
  for (const char* drop : {"<p>", "<li>", "<dt>", "<dd>", "<br>"}) {
    // Searches from the beginning after each erasure, so a tag formed by joining the text on both
    // sides is removed too.
    for (size_t at; (at = s.find(drop)) != std::string::npos;) s.erase(at, std::strlen(drop));
  }
  // </p>, </li>, </dt>, </dd> lost their slashes above.
  for (const char* drop : {"<p>", "<li>", "<dt>", "<dd>"}) {
    for (size_t at; (at = s.find(drop)) != std::string::npos;) s.erase(at, std::strlen(drop));
  }
  return s;
}

// A one-line result needs only its delimiters. Otherwise each line after the first must start with
// column + 1 spaces and a star, which puts the star under the first star of the opener: at column
// 4, five spaces and then "*".
bool marginsKept(StringView out, int column) {
  if (out.substr(0, 3) != u"/**") return false;
  if (out.find(u'\n') == StringView::npos) return out.size() >= 6 && out.substr(out.size() - 2) == u"*/";
  String margin = String(static_cast<size_t>(column + 1), u' ') + u"*";
  size_t start = out.find(u'\n');
  while (start != StringView::npos) {
    if (out.substr(start + 1, margin.size()) != margin) return false;
    start = out.find(u'\n', start + 1);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int width = 120;
  int show = 3;
  bool dump = false;
  std::vector<fs::path> files;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--width" && i + 1 < argc) {
      width = std::stoi(argv[++i]);
    } else if (arg == "--show" && i + 1 < argc) {
      show = std::stoi(argv[++i]);
    } else if (arg == "--dump") {
      dump = true;
    } else {
      tools::collectJavaFiles(arg, files);
    }
  }
  // Sorting makes the choice of printed examples independent of the order in which files were
  // collected.
  std::sort(files.begin(), files.end());

  javadoc::JavadocFormatter formatter(width);
  long comments = 0, unlexable = 0, changed = 0, folded = 0, failures = 0;
  long unstable = 0, unstableTrimmed = 0, badMargins = 0, lostText = 0;
  double slowest = 0;
  std::string slowestWhere;
  long units = 0;
  auto totalStart = std::chrono::steady_clock::now();
  auto report = [&](const char* what, long& count, const fs::path& file, const Comment& c, StringView out) {
    // The count grows even when nothing is printed. Each kind of problem passes its own counter,
    // so with a limit of 3 each kind can show three examples.
    if (count++ < show) {
      std::cout << "== " << what << ": " << file.string() << ":" << c.line << "\n"
                << toUtf8(c.text) << "\n-- became\n"
                << toUtf8(out) << "\n";
    }
  };
  for (const fs::path& file : files) {
    std::optional<String> text = tools::readJavaText(file);
    if (!text) continue;
    for (const Comment& c : findDocComments(*text)) {
      ++comments;
      units += static_cast<long>(c.text.size());
      try {
        // This call only detects comments the lexer rejects; its result is discarded, and such
        // comments still go through the formatter and the checks below.
        javadoc::JavadocLexer::lex(c.text);
      } catch (const javadoc::JavadocLexer::LexException&) {
        if (dump) std::cout << "== left unchanged: " << file.string() << ":" << c.line << "\n";
        ++unlexable;
      }
      String out;
      auto start = std::chrono::steady_clock::now();
      try {
        out = formatter.formatJavadoc(c.text, c.column);
      } catch (const std::exception& e) {
        report("failure", failures, file, c, fromUtf8(e.what()));
        // Without a result there is nothing to compare, so a failure skips the remaining checks.
        continue;
      }
      double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      if (seconds > slowest) {
        slowest = seconds;
        slowestWhere = file.string() + ":" + std::to_string(c.line);
      }
      if (out != c.text) ++changed;
      if (dump) {
        std::cout << "== " << file.string() << ":" << c.line << "\n"
                  << toUtf8(c.text) << "\n-- became\n"
                  << toUtf8(out) << "\n";
      }
      if (out.find(u'\n') == String::npos) ++folded;
      // A comment returned unchanged isn't blamed for margins its source already lacked.
      if (!marginsKept(out, c.column) && out != c.text) report("margin lost", badMargins, file, c, out);
      // Equality works both ways: text added by the formatter is reported here as well as text
      // dropped.
      if (skeleton(out) != skeleton(c.text)) report("text lost", lostText, file, c, out);
      String again = formatter.formatJavadoc(out, c.column);
      if (again != out) report("not idempotent", unstable, file, c, out + u"\n-- and then\n" + again);
      String trimmed = trimLineEnds(out);
      // Both sides are compared trimmed, so trailing blanks that the formatter puts back don't
      // count as a difference.
      if (trimLineEnds(formatter.formatJavadoc(trimmed, c.column)) != trimmed) {
        report("not idempotent after trimming", unstableTrimmed, file, c, formatter.formatJavadoc(trimmed, c.column));
      }
    }
  }
  double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - totalStart).count();
  std::cout << "files " << files.size() << ", comments " << comments << " (" << units << " units)"
            << ", left unchanged by the lexer " << unlexable << ", changed " << changed << ", folded " << folded
            << "\nfailures " << failures << ", not idempotent " << unstable << ", not idempotent after trimming "
            << unstableTrimmed << ", margin lost " << badMargins << ", text lost " << lostText << "\nslowest comment "
            << slowest * 1e3 << " ms at " << slowestWhere << ", total " << total << " s\n";
  // Comments the lexer rejects, changed comments and folded ones are informational and don't
  // affect the exit status.
  return failures + unstable + unstableTrimmed + badMargins + lostText == 0 ? 0 : 1;
}
