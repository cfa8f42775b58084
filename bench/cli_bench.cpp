// The executable as a user runs it: one process formatting a few hundred
// real files (file mode, on its worker pool, results to /dev/null; once
// printing the texts, once as a dry run), one
// process formatting the largest of them alone, once named on the command
// line and once from standard input,
// and the start-up cost: one process per tiny class from standard input.
// Reported as MB/s of UTF-8 input (wall time) and the child's peak resident
// memory. The files are ZD_BENCH_SOURCES when set, else the JDK's
// java.base/java/util sources (unpacked from its src.zip once under the
// system's temporary directory), else the inputs of the repository's test
// cases, written out as .java files (some of which do not parse, on
// purpose: the run then ends with status 2, which the label tells).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

#include "BenchCorpus.h"

namespace {

namespace fs = std::filesystem;

const fs::path kExecutable = ZD_BINARY_DIR "/zoruduzav";

struct Corpus {
  std::vector<fs::path> files;
  fs::path largest;
  size_t bytes = 0;
  size_t largestBytes = 0;
  fs::path argumentFile;  // "@" file naming every file, one per line
  ~Corpus() {
    std::error_code ignored;
    if (!argumentFile.empty()) fs::remove(argumentFile, ignored);
  }
};

// The inputs (between ">>>" and "<<<") of the repository's case files.
fs::path casesAsJavaFiles() {
  fs::path dir = fs::temp_directory_path() / "zoruduzav-cli-bench-cases";
  std::error_code ignored;
  fs::remove_all(dir, ignored);
  fs::create_directories(dir);
  int n = 0;
  for (const auto& entry : fs::recursive_directory_iterator(fs::path(ZD_SOURCE_DIR) / "tests" / "cases")) {
    if (entry.path().extension() != ".txt") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::string line, text;
    int section = 0;
    while (std::getline(in, line)) {
      if (line == ">>>") {
        section = 1;
      } else if (line == "<<<") {
        break;
      } else if (section == 1) {
        text += line + "\n";
      }
    }
    if (text.empty()) continue;
    std::ofstream(dir / ("Case" + std::to_string(n++) + ".java"), std::ios::binary) << text;
  }
  return dir;
}

fs::path sourceDir() {
  fs::path dir = zd::bench::benchSourceDir("java.base/java/util");
  return dir == fs::path(ZD_SOURCE_DIR) / "examples" ? casesAsJavaFiles() : dir;
}

const Corpus& corpus() {
  static const Corpus c = [] {
    Corpus out;
    for (const auto& entry : fs::recursive_directory_iterator(sourceDir())) {
      if (entry.path().extension() != ".java" || !entry.is_regular_file()) continue;
      size_t size = entry.file_size();
      out.files.push_back(fs::absolute(entry.path()));
      out.bytes += size;
      if (size > out.largestBytes) {
        out.largestBytes = size;
        out.largest = out.files.back();
      }
    }
    std::sort(out.files.begin(), out.files.end());
    out.argumentFile = fs::temp_directory_path() / ("zoruduzav-cli-bench-args-" + std::to_string(::getpid()));
    std::ofstream args(out.argumentFile, std::ios::binary);
    for (const fs::path& f : out.files) args << '"' << f.string() << "\"\n";
    return out;
  }();
  return c;
}

struct Run {
  int status = -1;
  long peakKiB = 0;
};

// Runs the executable with standard input from `input` (or /dev/null) and
// its output to /dev/null. A forked helper spawns it and waits, so that its
// getrusage(RUSAGE_CHILDREN) is that one child's peak alone; the helper
// hands the status and the peak back through a pipe.
Run runFormatter(const std::vector<std::string>& args, const std::string& input) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return {};
  pid_t helper = ::fork();
  if (helper == 0) {
    ::close(pipeFds[0]);
    std::vector<char*> argv;
    std::string exe = kExecutable.string();
    argv.push_back(exe.data());
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, input.empty() ? "/dev/null" : input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child;
    Run run;
    if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
      int status = 0;
      while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
      }
      run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      struct rusage usage;
      ::getrusage(RUSAGE_CHILDREN, &usage);
#ifdef __APPLE__
      run.peakKiB = usage.ru_maxrss / 1024;  // bytes on macOS
#else
      run.peakKiB = usage.ru_maxrss;  // KiB elsewhere
#endif
    }
    ssize_t ignored = ::write(pipeFds[1], &run, sizeof run);
    (void)ignored;
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  Run run;
  if (helper > 0) {
    if (::read(pipeFds[0], &run, sizeof run) != static_cast<ssize_t>(sizeof run)) run = {};
    int status;
    while (::waitpid(helper, &status, 0) < 0 && errno == EINTR) {
    }
  }
  ::close(pipeFds[0]);
  return run;
}

// Status 0, or 2 when some input did not parse and `inputsMayFail`;
// anything else is a failure.
bool finished(benchmark::State& state, const Run& run, bool inputsMayFail) {
  if (run.status == 0) return true;
  if (run.status == 2 && inputsMayFail) {
    state.SetLabel("some inputs failed to format");
    return true;
  }
  state.SkipWithError(("zoruduzav ended with status " + std::to_string(run.status)).c_str());
  return false;
}

// Runs the executable once per iteration with `args` and standard input
// from `input` (or /dev/null), then reports MB/s of the `bytes` it formats
// and the largest peak resident memory.
void measureRuns(benchmark::State& state, const std::vector<std::string>& args, const std::string& input, size_t bytes,
                 size_t files, bool inputsMayFail) {
  if (!fs::exists(kExecutable)) {
    state.SkipWithError("the zoruduzav executable is not built");
    return;
  }
  long peak = 0;
  for (auto _ : state) {
    Run run = runFormatter(args, input);
    if (!finished(state, run, inputsMayFail)) return;
    peak = std::max(peak, run.peakKiB);
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
  state.counters["files"] = static_cast<double>(files);
  state.counters["input_MB"] = static_cast<double>(bytes) / 1e6;
  state.counters["peak_rss_MB"] = static_cast<double>(peak) / 1024.0;
}

void BM_FormatFiles(benchmark::State& state) {
  const Corpus& c = corpus();
  measureRuns(state, {"@" + c.argumentFile.string()}, "", c.bytes, c.files.size(), true);
}
BENCHMARK(BM_FormatFiles)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The same in a dry run (-n), the mode in which a whole source tree is
// checked: the results hold no text, so the peak is the waiting inputs and
// the workers' heaps.
void BM_DryRunFiles(benchmark::State& state) {
  const Corpus& c = corpus();
  measureRuns(state, {"-n", "@" + c.argumentFile.string()}, "", c.bytes, c.files.size(), true);
}
BENCHMARK(BM_DryRunFiles)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The largest file named on the command line, alone: file mode with one
// file, which runs no worker.
void BM_FormatLargestFile(benchmark::State& state) {
  const Corpus& c = corpus();
  measureRuns(state, {c.largest.string()}, "", c.largestBytes, 1, true);
}
BENCHMARK(BM_FormatLargestFile)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FormatLargestFromStdin(benchmark::State& state) {
  const Corpus& c = corpus();
  measureRuns(state, {"-"}, c.largest.string(), c.largestBytes, 1, true);
}
BENCHMARK(BM_FormatLargestFromStdin)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// What a save in an editor costs at the least: a process started for a
// two-line class, which it formats from standard input.
void BM_StartUpTinyFile(benchmark::State& state) {
  fs::path tiny = fs::temp_directory_path() / ("zd-bench-tiny-" + std::to_string(::getpid()) + ".java");
  const std::string text = "class A {\n  int x;\n}\n";
  std::ofstream(tiny, std::ios::binary) << text;
  measureRuns(state, {"-"}, tiny.string(), text.size(), 1, false);
  std::error_code ignored;
  fs::remove(tiny, ignored);
}
BENCHMARK(BM_StartUpTinyFile)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
