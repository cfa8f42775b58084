// check-corpus: formats every given Java file (directories are searched for
// *.java) with the whole pipeline the command line runs on a whole file
// (formatting, import fix-up, string reflow) and checks what must hold for
// real code: no formatting error, the output parses, the output is the same
// program (its printed tree with string constants folded equals the input's,
// imports aside, and its imports are a subset of the input's), formatting the
// output again changes nothing. It also counts files with a line over the
// column limit that holds a space outside literals and comments.
//
//   check-corpus [--threads N] [--javadoc] [--show N] [--known FILE] [--executable EXE] PATH...
//
// With --executable the files are formatted by the built command line
// itself, many files per invocation ("EXE -i" over copies in a temporary
// directory), instead of in this process; the checks stay the same.
//
// --known names files (one path suffix per line, "#" comments allowed) whose
// second formatting is known, and explained, to differ from the first; only
// that is counted apart for them: a formatting error, an output that does not
// parse or a tree difference counts in any file. The last line is the
// summary; the exit status is 0 only when there are no errors, no tree
// differences and no unstable outputs outside the known ones.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "JavaFiles.h"
#include "base/FormatterException.h"
#include "base/Newlines.h"
#include "base/Text.h"
#include "cli/CommandLineOptions.h"
#include "cli/FormatFileCallable.h"
#include "frontend/parse/JavaParser.h"
#include "frontend/tree/Pretty.h"
#include "java/JavaParsing.h"
#include "testing/PrintedProgram.h"

namespace fs = std::filesystem;
using namespace zd;

namespace {

// A line over the limit that holds a space outside string literals, text
// blocks and comments: one where a break was possible.
bool breakableLongLine(StringView line, int limit) {
  if (static_cast<int>(line.size()) <= limit) return false;
  size_t i = 0;
  while (i < line.size() && line[i] == ' ') ++i;
  StringView rest = line.substr(i);
  if (rest.starts_with(u"import ") || rest.starts_with(u"package ") || rest.starts_with(u"//") ||
      rest.starts_with(u"*") || rest.starts_with(u"/*")) {
    return false;
  }
  bool inString = false;
  for (size_t k = 0; k < rest.size(); ++k) {
    char16_t c = rest[k];
    if (inString) {
      if (c == '\\')
        ++k;
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == '"')
      inString = true;
    else if (c == '/' && k + 1 < rest.size() && (rest[k + 1] == '/' || rest[k + 1] == '*'))
      return false;
    else if (c == ' ')
      return true;
  }
  return false;
}

struct Totals {
  std::atomic<int> files{0}, errors{0}, unparsable{0}, treeDiffs{0}, unstable{0}, longLines{0}, known{0}, notUtf8{0};
  std::atomic<long long> bytes{0};
  std::mutex mutex;
  std::vector<std::string> messages;
};

// The outcome of formatting one input: its output, or the error it gave.
struct Outcome {
  bool ok = false;
  String output;
  std::string error;
};

// Formats every input in this process on a pool of threads.
std::vector<Outcome> formatInProcess(const std::vector<String>& inputs, const CommandLineOptions& options,
                                     const JavaFormatterOptions& formatterOptions, int threads) {
  std::vector<Outcome> outcomes(inputs.size());
  std::atomic<size_t> next{0};
  auto work = [&] {
    while (true) {
      size_t i = next++;
      if (i >= inputs.size()) return;
      try {
        outcomes[i].output = *FormatFileCallable(options, inputs[i], formatterOptions).call().output;
        outcomes[i].ok = true;
      } catch (const FormatterException& e) {
        outcomes[i].error = "formatting error: " + std::string(e.what());
      } catch (const std::exception& e) {
        outcomes[i].error = "failure: " + std::string(e.what()).substr(0, 300);
      }
    }
  };
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t) pool.emplace_back(work);
  for (std::thread& t : pool) t.join();
  return outcomes;
}

// Runs a program with arguments; its standard error goes to errFile.
int run(const std::vector<std::string>& argv, const fs::path& errFile) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid;
  int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Formats the inputs with the command line, in batches of files rewritten in
// place in a temporary directory; the messages of a file are its errors.
std::vector<Outcome> formatWithExecutable(const std::vector<String>& inputs, const std::string& executable) {
  std::vector<Outcome> outcomes(inputs.size());
  fs::path dir = fs::temp_directory_path() / ("zd-check-corpus-" + std::to_string(::getpid()));
  const size_t batch = 400;
  for (size_t first = 0; first < inputs.size(); first += batch) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::vector<std::string> argv = {executable, "-i"};
    std::vector<fs::path> paths;
    size_t last = std::min(inputs.size(), first + batch);
    for (size_t i = first; i < last; ++i) {
      fs::path path = dir / ("F" + std::to_string(i) + ".java");
      std::ofstream(path, std::ios::binary) << toUtf8(inputs[i]);
      paths.push_back(path);
      argv.push_back(path.string());
    }
    fs::path errFile = dir / "stderr.txt";
    run(argv, errFile);
    std::map<std::string, std::string> errors;
    std::ifstream err(errFile);
    std::string line;
    while (std::getline(err, line)) {
      size_t colon = line.find(".java:");
      if (colon == std::string::npos) continue;
      std::string path = line.substr(0, colon + 5);
      std::string& message = errors[path];
      if (message.empty()) message = line.substr(colon + 6);
    }
    for (size_t i = first; i < last; ++i) {
      const fs::path& path = paths[i - first];
      auto e = errors.find(path.string());
      if (e != errors.end()) {
        outcomes[i].error = "formatting error:" + e->second;
        continue;
      }
      std::optional<String> text = tools::readJavaText(path);
      if (!text) {
        outcomes[i].error = "the output is not UTF-8";
        continue;
      }
      outcomes[i].output = std::move(*text);
      outcomes[i].ok = true;
    }
  }
  fs::remove_all(dir);
  return outcomes;
}

}  // namespace

int main(int argc, char** argv) {
  int threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  bool javadoc = false;
  int show = 20;
  std::string executable;
  std::vector<std::string> knownSuffixes;
  std::vector<fs::path> files;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--threads" && i + 1 < argc) {
      threads = std::atoi(argv[++i]);
    } else if (arg == "--executable" && i + 1 < argc) {
      executable = fs::absolute(argv[++i]).string();
    } else if (arg == "--javadoc") {
      javadoc = true;
    } else if (arg == "--show" && i + 1 < argc) {
      show = std::atoi(argv[++i]);
    } else if (arg == "--known" && i + 1 < argc) {
      std::ifstream in(argv[++i]);
      std::string line;
      while (std::getline(in, line)) {
        size_t hash = line.find('#');
        if (hash != std::string::npos) line = line.substr(0, hash);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();
        if (!line.empty()) knownSuffixes.push_back(line);
      }
    } else {
      tools::collectJavaFiles(arg, files);
    }
  }
  std::sort(files.begin(), files.end());

  CommandLineOptions options = CommandLineOptions::builder().build();
  JavaFormatterOptions formatterOptions = JavaFormatterOptions::builder().formatJavadoc(javadoc).build();
  const int limit = formatterOptions.maxLineLength();

  Totals totals;
  auto report = [&](const fs::path& file, const std::string& what, bool known) {
    std::lock_guard<std::mutex> lock(totals.mutex);
    totals.messages.push_back(file.string() + ": " + what + (known ? " (known)" : ""));
  };
  auto isKnown = [&](const fs::path& file) {
    std::string name = file.string();
    for (const std::string& s : knownSuffixes) {
      if (name.size() >= s.size() && name.compare(name.size() - s.size(), s.size(), s) == 0) return true;
    }
    return false;
  };
  auto formatAll = [&](const std::vector<String>& inputs) {
    return executable.empty() ? formatInProcess(inputs, options, formatterOptions, threads)
                              : formatWithExecutable(inputs, executable);
  };

  auto start = std::chrono::steady_clock::now();
  std::vector<fs::path> names;
  std::vector<String> inputs;
  for (const fs::path& file : files) {
    std::string bytes = tools::readFileBytes(file);
    std::optional<String> text = decodeUtf8(bytes);
    if (!text) {
      ++totals.notUtf8;
      continue;
    }
    ++totals.files;
    totals.bytes += static_cast<long long>(bytes.size());
    names.push_back(file);
    inputs.push_back(std::move(*text));
  }
  std::vector<Outcome> first = formatAll(inputs);

  // The checks of one file; true when its output may be formatted again.
  std::vector<char> stable(inputs.size(), 0);
  std::atomic<size_t> next{0};
  auto check = [&] {
    while (true) {
      size_t i = next++;
      if (i >= inputs.size()) return;
      const fs::path& file = names[i];
      if (!first[i].ok) {
        ++totals.errors;
        report(file, first[i].error, false);
        continue;
      }
      const String& output = first[i].output;
      PrintedProgram before = printProgram(inputs[i]);
      PrintedProgram after = printProgram(output);
      if (!after.parses) {
        ++totals.unparsable;
        report(file, "output does not parse", false);
        continue;
      }
      if (before.parses) {
        bool subset =
            std::includes(before.imports.begin(), before.imports.end(), after.imports.begin(), after.imports.end());
        if (before.body != after.body || !subset) {
          ++totals.treeDiffs;
          report(file, subset ? "printed tree differs" : "imports not a subset of the input's", false);
          continue;
        }
      }
      stable[i] = 1;
      for (StringView line : Newlines::lines(output)) {
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
        if (breakableLongLine(line, limit)) {
          ++totals.longLines;
          break;
        }
      }
    }
  };
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t) pool.emplace_back(check);
  for (std::thread& t : pool) t.join();

  // Formatting the outputs again must change nothing.
  std::vector<size_t> again;
  std::vector<String> outputs;
  for (size_t i = 0; i < inputs.size(); ++i) {
    if (stable[i]) {
      again.push_back(i);
      outputs.push_back(first[i].output);
    }
  }
  std::vector<Outcome> second = formatAll(outputs);
  for (size_t k = 0; k < again.size(); ++k) {
    size_t i = again[k];
    bool known = isKnown(names[i]);
    if (!second[k].ok) {
      (known ? totals.known : totals.unstable)++;
      report(names[i], "formatting the output again fails: " + second[k].error, known);
    } else if (second[k].output != first[i].output) {
      (known ? totals.known : totals.unstable)++;
      report(names[i], "formatting the output again changes it", known);
    }
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  std::sort(totals.messages.begin(), totals.messages.end());
  for (size_t i = 0; i < totals.messages.size() && static_cast<int>(i) < show; ++i) {
    std::cout << totals.messages[i] << "\n";
  }
  double mb = static_cast<double>(totals.bytes) / 1e6;
  std::printf(
      "%d files, %d formatting errors, %d outputs that do not parse, %d tree differences, %d non-idempotent, "
      "%d with a breakable line over %d columns, %d known, %d not UTF-8; %.1f MB in %.1f s (%.1f MB/s on %d "
      "threads)\n",
      totals.files.load(), totals.errors.load(), totals.unparsable.load(), totals.treeDiffs.load(),
      totals.unstable.load(), totals.longLines.load(), limit, totals.known.load(), totals.notUtf8.load(), mb, seconds,
      mb / seconds, threads);
  bool ok = totals.errors == 0 && totals.unparsable == 0 && totals.treeDiffs == 0 && totals.unstable == 0;
  return ok ? 0 : 1;
}
