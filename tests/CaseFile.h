// CaseFile: reads the end-to-end cases of tests/cases/<construct>/. A case
// file holds '#' comment lines and "key: value" settings, then ">>>", the
// input, "<<<" and the expected text. Every line of the input and of the
// expected text ends with a line break, "\r\n" when the setting "crlf: yes"
// is given; "input-final-newline: no" leaves the break off the input's last
// line, "expected-final-newline: no" off the expected text's.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "base/Text.h"

namespace zd::cases {

struct CaseFile {
  std::string name;
  std::map<std::string, std::string> settings;
  String input;
  String expected;

  std::string setting(const std::string& key, const std::string& absent = "") const {
    auto it = settings.find(key);
    return it == settings.end() ? absent : it->second;
  }
};

inline void PrintTo(const CaseFile& c, std::ostream* out) { *out << c.name; }

inline CaseFile readCaseFile(const std::filesystem::path& path) {
  CaseFile c;
  c.name = path.stem().string();
  for (char& ch : c.name) {
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  std::istringstream in(bytes.str());
  std::string line;
  std::vector<std::string> input, expected;
  int section = 0;
  while (std::getline(in, line)) {
    if (section == 0) {
      if (line == ">>>") {
        section = 1;
      } else if (!line.empty() && line[0] != '#') {
        size_t colon = line.find(": ");
        if (colon == std::string::npos) {
          ADD_FAILURE() << path << ": not a setting: " << line;
        } else {
          c.settings[line.substr(0, colon)] = line.substr(colon + 2);
        }
      }
    } else if (section == 1 && line == "<<<") {
      section = 2;
    } else {
      (section == 1 ? input : expected).push_back(line);
    }
  }
  EXPECT_EQ(section, 2) << path << ": needs >>> and <<<";
  std::string separator = c.setting("crlf") == "yes" ? "\r\n" : "\n";
  auto joined = [&](const std::vector<std::string>& lines, bool finalNewline) {
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
      out += lines[i];
      if (i + 1 < lines.size() || finalNewline) out += separator;
    }
    return fromUtf8(out);
  };
  c.input = joined(input, c.setting("input-final-newline") != "no");
  c.expected = joined(expected, c.setting("expected-final-newline") != "no");
  return c;
}

// Every case under tests/cases/<construct>/, by file name.
inline std::vector<CaseFile> readCaseFiles(const std::string& construct) {
  std::vector<CaseFile> cases;
  std::filesystem::path dir = std::filesystem::path(ZD_TEST_DATA_DIR) / "cases" / construct;
  if (!std::filesystem::is_directory(dir)) return cases;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() == ".txt") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  for (const auto& file : files) cases.push_back(readCaseFile(file));
  return cases;
}

}  // namespace zd::cases
