// CaseFile: the one reader of the test case files that hold an input and
// what is expected of it: the end-to-end cases of tests/cases/<construct>/
// (formatting, imports, javadoc, reflow) and the parser's diagnostic cases.
// A case file holds '#' comment lines and "key: value" settings, then ">>>",
// the input, "<<<" and the expected text (or lines).
//
// `input` and `expected` are the texts by the common rules: every line ends
// with a line break, "\r\n" when the setting "crlf: yes" is given;
// "input-final-newline: no" leaves the break off the input's last line,
// "expected-final-newline: no" off the expected text's. A runner with rules
// of its own joins `inputLines` and `expectedLines` itself (joinLines).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "base/Text.h"

namespace zd::cases {

// The text as a test name: every character but letters and digits made '_'.
inline std::string testName(std::string text) {
  for (char& ch : text) {
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return text;
}

// The lines, each followed by separator but the last when finalNewline is
// false.
inline String joinLines(const std::vector<std::string>& lines, const std::string& separator, bool finalNewline) {
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    out += lines[i];
    if (i + 1 < lines.size() || finalNewline) out += separator;
  }
  return fromUtf8(out);
}

struct CaseFile {
  std::filesystem::path path;
  // The file's name without its extension, as a test name.
  std::string name;
  // In file order; a key may repeat.
  std::vector<std::pair<std::string, std::string>> settings;
  std::vector<std::string> inputLines;
  std::vector<std::string> expectedLines;
  String input;
  String expected;

  // The last value given for key, or absent.
  std::string setting(const std::string& key, const std::string& absent = "") const {
    for (auto it = settings.rbegin(); it != settings.rend(); ++it) {
      if (it->first == key) return it->second;
    }
    return absent;
  }
  // Every value given for key, in file order.
  std::vector<std::string> settingValues(const std::string& key) const {
    std::vector<std::string> values;
    for (const auto& [k, v] : settings) {
      if (k == key) values.push_back(v);
    }
    return values;
  }
  // Fails the test for a setting whose key is not one of the runner's, so
  // that a misspelt setting does not pass unnoticed.
  void expectSettings(std::initializer_list<const char*> keys) const {
    for (const auto& [key, value] : settings) {
      if (std::none_of(keys.begin(), keys.end(), [&](const char* k) { return key == k; })) {
        ADD_FAILURE() << path << ": unknown setting " << key << ": " << value;
      }
    }
  }
};

inline void PrintTo(const CaseFile& c, std::ostream* out) { *out << c.path.string(); }

inline CaseFile readCaseFile(const std::filesystem::path& path) {
  CaseFile c;
  c.path = path;
  c.name = testName(path.stem().string());
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  std::istringstream in(bytes.str());
  std::string line;
  int section = 0;
  while (std::getline(in, line)) {
    if (section == 0) {
      if (line == ">>>") {
        section = 1;
      } else if (!line.empty() && line[0] != '#') {
        size_t colon = line.find(": ");
        if (colon == std::string::npos) {
          ADD_FAILURE() << path << ": text before \">>>\" must be '#' comments or settings: " << line;
        } else {
          c.settings.emplace_back(line.substr(0, colon), line.substr(colon + 2));
        }
      }
    } else if (section == 1 && line == "<<<") {
      section = 2;
    } else {
      (section == 1 ? c.inputLines : c.expectedLines).push_back(line);
    }
  }
  EXPECT_EQ(section, 2) << path << ": needs \">>>\" and \"<<<\"";
  std::string separator = c.setting("crlf") == "yes" ? "\r\n" : "\n";
  c.input = joinLines(c.inputLines, separator, c.setting("input-final-newline") != "no");
  c.expected = joinLines(c.expectedLines, separator, c.setting("expected-final-newline") != "no");
  return c;
}

// Every file with the extension in dir (and its sub-folders when
// recursive), in path order; none when dir does not exist.
inline std::vector<CaseFile> readCaseFiles(const std::filesystem::path& dir, const std::string& extension,
                                           bool recursive = false) {
  std::vector<std::filesystem::path> files;
  if (std::filesystem::is_directory(dir)) {
    auto take = [&](const std::filesystem::directory_entry& entry) {
      if (entry.is_regular_file() && entry.path().extension() == extension) files.push_back(entry.path());
    };
    if (recursive) {
      for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) take(entry);
    } else {
      for (const auto& entry : std::filesystem::directory_iterator(dir)) take(entry);
    }
  }
  std::sort(files.begin(), files.end());
  std::vector<CaseFile> cases;
  for (const auto& file : files) cases.push_back(readCaseFile(file));
  return cases;
}

// Every case under tests/cases/<construct>/, by file name.
inline std::vector<CaseFile> readCaseFiles(const std::string& construct) {
  return readCaseFiles(std::filesystem::path(ZD_TEST_DATA_DIR) / "cases" / construct, ".txt");
}

}  // namespace zd::cases
