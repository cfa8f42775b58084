// Runs the command-line cases of tests/cases/cli/: each one runs the built
// executable as a process in a fresh directory and compares everything a
// user sees. A case file holds '#' comment lines and sections, each headed
// by a line "== KIND [NAME]":
//
//   == case NAME     starts a further case of the same file (its own sections)
//   == args          the arguments, one per line
//   == file NAME     a file in the directory before the run
//   == stdin         what standard input holds
//   == stdout        the expected standard output (absent: nothing)
//   == stderr        the expected standard error (absent: nothing)
//   == status        the expected exit status
//   == after NAME    the content of a file after the run
//
// A section's text is its lines, each ending in "\n"; a header ending in
// " (no newline at end)" drops the last one, and " (escapes)" reads "\xHH"
// as that byte and "\\" as one backslash. In stdout and stderr, a line
// "{usage}" stands for the usage text (it ends with its own line break) and
// "{version}" for the build's version.
//
// Every file not named in an "after" section must be left alone: the same
// bytes, the same inode and the same modification time (the files are given
// an old one before the run). The directory must hold the same files after
// the run: no temporary file left behind, none lost.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "TempDir.h"
#include "cli/UsageException.h"
#include "pipeline/Subprocess.h"

namespace zd {
namespace {

namespace fs = std::filesystem;

struct CliCase {
  std::string name;
  std::string where;  // file:line of its first section
  std::vector<std::string> args;
  std::vector<std::pair<std::string, std::string>> files;
  std::string input;
  std::string out;
  std::string err;
  std::optional<int> status;
  std::map<std::string, std::string> after;
};

void PrintTo(const CliCase& c, std::ostream* out) { *out << c.where; }

std::string readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

bool stripSuffix(std::string& s, const std::string& suffix) {
  if (s.size() < suffix.size() || s.compare(s.size() - suffix.size(), suffix.size(), suffix) != 0) return false;
  s.erase(s.size() - suffix.size());
  return true;
}

std::string unescape(const std::string& text, const std::string& where) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
    } else if (i + 1 < text.size() && text[i + 1] == '\\') {
      out += '\\';
      ++i;
    } else if (i + 3 < text.size() && text[i + 1] == 'x' && std::isxdigit(static_cast<unsigned char>(text[i + 2])) &&
               std::isxdigit(static_cast<unsigned char>(text[i + 3]))) {
      out += static_cast<char>(std::stoi(text.substr(i + 2, 2), nullptr, 16));
      i += 3;
    } else {
      ADD_FAILURE() << where << ": a backslash must start \\\\ or \\xHH";
    }
  }
  return out;
}

std::string expandPlaceholders(const std::string& text) {
  const std::string usage = UsageException().what();
  std::string out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (line == "{usage}") {
      out += usage;
      continue;
    }
    for (size_t at; (at = line.find("{version}")) != std::string::npos;) line.replace(at, 9, ZD_VERSION);
    out += line + "\n";
  }
  if (!text.empty() && text.back() != '\n' && !out.empty()) out.pop_back();
  return out;
}

std::string identifier(std::string s) {
  for (char& ch : s) {
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return s;
}

class CaseReader {
 public:
  CaseReader(const fs::path& path) : path_(path), stem_(path.stem().string()) {}

  std::vector<CliCase> read() {
    std::istringstream in(readAll(path_));
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
      ++number;
      if (line.starts_with("== ")) {
        finishSection();
        startSection(line.substr(3), number);
      } else if (kind_.empty() || kind_ == "case") {
        if (!line.empty() && line[0] != '#') ADD_FAILURE() << where(number) << ": expected a comment or \"== \"";
      } else {
        text_ += line + "\n";
      }
    }
    finishSection();
    if (current_) cases_.push_back(std::move(*current_));
    for (const CliCase& c : cases_) {
      if (!c.status) ADD_FAILURE() << c.where << ": no status section";
    }
    return std::move(cases_);
  }

 private:
  std::string where(int line) const { return path_.string() + ":" + std::to_string(line); }

  CliCase& current(int line) {
    if (!current_) {
      current_.emplace();
      current_->name = identifier(stem_);
      current_->where = where(line);
    }
    return *current_;
  }

  void startSection(std::string header, int line) {
    noFinalNewline_ = false;
    escapes_ = false;
    for (bool again = true; again;) {
      again = false;
      if (stripSuffix(header, " (no newline at end)")) noFinalNewline_ = again = true;
      if (stripSuffix(header, " (escapes)")) escapes_ = again = true;
    }
    size_t space = header.find(' ');
    kind_ = header.substr(0, space);
    name_ = space == std::string::npos ? "" : header.substr(space + 1);
    line_ = line;
    text_.clear();
    static const std::set<std::string> kinds = {"case", "args", "file", "stdin", "stdout", "stderr", "status", "after"};
    if (!kinds.contains(kind_)) ADD_FAILURE() << where(line) << ": unknown section \"" << kind_ << "\"";
    bool named = kind_ == "case" || kind_ == "file" || kind_ == "after";
    if (named == name_.empty())
      ADD_FAILURE() << where(line) << ": \"" << kind_ << "\" takes " << (named ? "a" : "no") << " name";
    if (kind_ == "case") {
      if (current_) cases_.push_back(std::move(*current_));
      current_.emplace();
      current_->name = identifier(stem_ + "_" + name_);
      current_->where = where(line);
    }
  }

  void finishSection() {
    if (kind_.empty() || kind_ == "case") return;
    std::string text = text_;
    if (noFinalNewline_ && !text.empty()) text.pop_back();
    if (escapes_) text = unescape(text, where(line_));
    CliCase& c = current(line_);
    if (kind_ == "args") {
      std::istringstream in(text);
      for (std::string arg; std::getline(in, arg);) c.args.push_back(arg);
    } else if (kind_ == "file") {
      c.files.emplace_back(name_, text);
    } else if (kind_ == "stdin") {
      c.input = text;
    } else if (kind_ == "stdout") {
      c.out = expandPlaceholders(text);
    } else if (kind_ == "stderr") {
      c.err = expandPlaceholders(text);
    } else if (kind_ == "status") {
      c.status = std::stoi(text);
    } else if (kind_ == "after") {
      c.after[name_] = text;
    }
    kind_.clear();
  }

  fs::path path_;
  std::string stem_;
  std::vector<CliCase> cases_;
  std::optional<CliCase> current_;
  std::string kind_, name_, text_;
  int line_ = 0;
  bool noFinalNewline_ = false;
  bool escapes_ = false;
};

std::vector<CliCase> loadCases() {
  std::vector<CliCase> cases;
  fs::path root = fs::path(ZD_TEST_DATA_DIR) / "cases" / "cli";
  if (!fs::is_directory(root)) return cases;
  std::vector<fs::path> paths;
  for (const auto& entry : fs::directory_iterator(root)) {
    if (entry.path().extension() == ".txt") paths.push_back(entry.path());
  }
  std::sort(paths.begin(), paths.end());
  for (const fs::path& path : paths) {
    for (CliCase& c : CaseReader(path).read()) cases.push_back(std::move(c));
  }
  return cases;
}

// What must stay the same of a file that is left alone.
struct FileState {
  std::string bytes;
  ino_t inode = 0;
  fs::file_time_type modified;
};

FileState stateOf(const fs::path& path) {
  FileState s;
  s.bytes = testing::readBytes(path.string());
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) s.inode = st.st_ino;
  s.modified = fs::last_write_time(path);
  return s;
}

std::set<std::string> filesIn(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    if (!e.is_directory()) names.insert(fs::relative(e.path(), dir).string());
  }
  return names;
}

class CommandLineCasesTest : public ::testing::TestWithParam<CliCase> {};

TEST_P(CommandLineCasesTest, RunsAsExpected) {
  const CliCase& c = GetParam();
  std::string exe = testsupport::formatterExecutable();
  ASSERT_TRUE(fs::exists(exe)) << exe << " is missing: build the zoruduzav target first";
  testing::TempDir dir;
  // A time well in the past, so that any rewrite shows.
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24 * 365);
  std::map<std::string, FileState> before;
  for (const auto& [name, bytes] : c.files) {
    fs::path path = dir.path() / name;
    fs::create_directories(path.parent_path());
    dir.write(name, bytes);
    fs::last_write_time(path, old);
    before[name] = stateOf(path);
  }
  const std::set<std::string> listed = filesIn(dir.path());

  std::vector<std::string> argv = {exe};
  argv.insert(argv.end(), c.args.begin(), c.args.end());
  testsupport::ProcessSetup setup;
  setup.directory = dir.path().string();
  setup.input = c.input;
  testsupport::ProcessResult r = testsupport::runProcess(argv, setup);

  ASSERT_EQ(r.signal, 0) << c.where << ": " << r.describe() << "\nstderr:\n" << r.err;
  ASSERT_FALSE(r.timedOut) << c.where;
  EXPECT_EQ(r.status, *c.status) << c.where << "\nstderr:\n" << r.err;
  EXPECT_EQ(r.out, c.out) << c.where << ": standard output";
  EXPECT_EQ(r.err, c.err) << c.where << ": standard error";
  for (const auto& [name, bytes] : c.after) {
    EXPECT_TRUE(before.contains(name)) << c.where << ": \"after " << name << "\" names no file of the case";
    EXPECT_EQ(testing::readBytes(dir.file(name)), bytes) << c.where << ": " << name << " after the run";
  }
  for (const auto& [name, state] : before) {
    if (c.after.contains(name)) continue;
    FileState now = stateOf(dir.path() / name);
    EXPECT_EQ(now.bytes, state.bytes) << c.where << ": " << name << " changed";
    EXPECT_EQ(now.inode, state.inode) << c.where << ": " << name << " was replaced";
    EXPECT_TRUE(now.modified == state.modified) << c.where << ": " << name << " was written";
  }
  EXPECT_EQ(filesIn(dir.path()), listed) << c.where << ": the directory's files";
}

INSTANTIATE_TEST_SUITE_P(Cases, CommandLineCasesTest, ::testing::ValuesIn(loadCases()),
                         [](const ::testing::TestParamInfo<CliCase>& info) { return info.param.name; });

}  // namespace
}  // namespace zd
