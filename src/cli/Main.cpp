#include "cli/Main.h"

#include <unistd.h>

#include <future>
#include <iostream>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <string_view>

#include "base/Errors.h"
#include "base/FormatterException.h"
#include "cli/CommandLineChecks.h"
#include "cli/FormatFileCallable.h"
#include "cli/HeapReserve.h"
#include "cli/InPlaceWriter.h"
#include "cli/InputReader.h"
#include "cli/InputStore.h"
#include "cli/UsageException.h"
#include "cli/WorkerPool.h"

namespace zd {

std::string pathText(const std::string& name) {
  std::string out;
  for (char c : name) {
    if (c == '/' && !out.empty() && out.back() == '/') continue;
    out += c;
  }
  if (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

std::string failureReport(const std::exception& failure) {
  if (const auto* error = dynamic_cast<const Error*>(&failure)) {
    return std::string(error->kindName()) + ": " + error->what();
  }
  if (const auto* formatter = dynamic_cast<const FormatterException*>(&failure)) {
    return "FormatterException: " + std::string(formatter->what());
  }
  return std::string("Exception: ") + failure.what();
}

namespace {

// The failure's message as printed after "error: "; "null" when it has none.
std::string messageOf(const std::exception& failure) {
  std::string message = failure.what();
  return message.empty() ? "null" : message;
}

// The line of an input that could not get the memory it needs; it takes no
// memory of its own.
void printOutOfMemory(Utf8Writer& err, const std::string& name) {
  err.print(std::string_view(name));
  err.println(std::string_view(": error: out of memory"));
}

void printDiagnostics(Utf8Writer& err, const std::string& name, const FormatterException& e) {
  for (const FormatterDiagnostic& d : e.diagnostics()) {
    err.println(name + ":" + toUtf8(d.toString()));
  }
}

// writeFileInPlace, running out of memory as one of its failures.
std::optional<std::string> writeInPlace(const FileSnapshot& read, std::string_view bytes) {
  try {
    return writeFileInPlace(read, bytes);
  } catch (const std::bad_alloc&) {
    return std::string("out of memory");
  }
}

}  // namespace

void Main::flush() {
  errWriter_.flush();
  outWriter_.flush();
  if (outWriter_.failure()) {
    errWriter_.println("<stdout>: could not write output: " + *outWriter_.failure());
    errWriter_.flush();
  }
}

int Main::run(const std::vector<std::string>& args) {
  int status;
  try {
    status = format(args);
  } catch (const UsageException& e) {
    errWriter_.print(std::string_view(e.what()));
    status = e.error() ? 2 : 0;
  } catch (...) {
    flush();
    throw;
  }
  flush();
  return outWriter_.failure() ? 2 : status;
}

int Main::main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  Main main;
  try {
    return main.run(args);
  } catch (const std::bad_alloc&) {
    // Not a fault of the input and no change found: the one status left.
    static constexpr std::string_view kMessage = "error: out of memory\n";
    [[maybe_unused]] ssize_t n = ::write(2, kMessage.data(), kMessage.size());
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "Exception in thread \"main\" " << failureReport(e) << "\n";
    std::cerr.flush();
    return 1;
  } catch (...) {
    std::cerr << "Exception in thread \"main\" unknown failure\n";
    return 1;
  }
}

int Main::format(const std::vector<std::string>& args) {
  // An argument file that cannot be read is reported at once, on the
  // unbuffered standard error.
  CommandLineOptions options = processArgs(args, std::cerr);
  if (options.version()) {
    errWriter_.println(versionString());
    return 0;
  }
  if (options.help()) throw UsageException();
  for (const std::string& flag : options.unsupportedFlags()) errWriter_.println(unsupportedFlagWarning(flag));
  JavaFormatterOptions formatterOptions =
      JavaFormatterOptions::builder().style(JavaFormatterOptions::Style::DOZ).formatJavadoc(false).build();
  if (options.stdIn()) return formatStdin(options, formatterOptions);
  return formatFiles(options, formatterOptions);
}

int Main::formatStdin(const CommandLineOptions& options, const JavaFormatterOptions& formatterOptions) {
  std::string name = options.assumeFilename().value_or(STDIN_NAME);
  String input;
  try {
    input = readDescriptorUtf8(inFd_, name);
  } catch (const InputReadError& e) {
    errWriter_.println(e.line());
    return 2;
  } catch (const std::bad_alloc&) {
    printOutOfMemory(errWriter_, name);
    return 2;
  }
  std::optional<FormatFileCallable::Result> result;
  try {
    HeapReserve::forOneTask(input.size());
    FormatFileCallable task(options, std::move(input), formatterOptions);
    WorkerPool::runOnWorkerStack([&] { result = task.call(); });
  } catch (const FormatterException& e) {
    printDiagnostics(errWriter_, name, e);
    return 2;
  } catch (const std::bad_alloc&) {
    printOutOfMemory(errWriter_, name);
    return 2;
  }
  if (options.dryRun()) {
    if (result->changed) outWriter_.println(name);
  } else {
    outWriter_.print(StringView(*result->output));
  }
  return result->changed && options.setExitIfChanged() ? 1 : 0;
}

int Main::formatFiles(const CommandLineOptions& options, const JavaFormatterOptions& formatterOptions) {
  // One file runs on the main thread when its result is waited for: a
  // worker would only wait for the reading pass and then have the main
  // thread wait for it, and its new thread and heap fault in afresh what
  // the main thread already has.
  // Several files run on one worker per file name, up to 20, as many at
  // once as there are cores to run them on.
  size_t files = options.files().size();
  int threads = files == 1 ? 0 : static_cast<int>(std::min<size_t>(files, 20));
  WorkerPool pool(threads, WorkerPool::usableCores());
  // What the result pass needs of a task: the output as the UTF-8 it is
  // written in (none in a dry run, which prints only whether an input
  // changed), encoded by the worker, and whether the input changed.
  struct Outcome {
    std::string output;
    bool changed;
  };
  // The input lives in its task, as the UTF-8 bytes read (in the input
  // store) until the task decodes it, and the task in the pool's queue
  // until it has run, so that the text is freed as soon as the task is
  // done; a pending result is all that stays, and it is freed once it is
  // written.
  struct Entry {
    // Empty when the task ran out of memory.
    std::future<std::optional<Outcome>> result;
    // What the name named when it was read, for in-place mode.
    std::optional<FileSnapshot> read;
  };
  // Paths in the order they first stand on the command line; a repeated
  // path keeps its place and takes the later reading.
  std::vector<std::string> order;
  order.reserve(options.files().size());
  std::map<std::string, Entry> entries;
  InputStore inputs;
  size_t bytesRead = 0;
  bool failed = false;
  bool changed = false;
  try {
    // Reads one file and submits its task; throws std::bad_alloc when memory
    // runs out on the way.
    auto readAndSubmit = [&](const std::string& name) {
      InputStore::Input input;
      std::optional<FileSnapshot> read;
      try {
        input = options.inPlace() ? readFileInto(inputs, name, read.emplace()) : readFileInto(inputs, name);
      } catch (const InputReadError& e) {
        errWriter_.println(e.line());
        failed = true;
        return;
      }
      bytesRead += input.bytes().size();
      std::string path = pathText(name);
      auto task = std::make_shared<FormatFileCallable>(options, std::move(input), formatterOptions);
      auto future = pool.submit([task, keepText = !options.dryRun()] {
        FormatFileCallable::Result result = task->call();
        return Outcome{keepText ? toUtf8(*result.output) : std::string(), result.changed};
      });
      auto [it, inserted] = entries.try_emplace(path);
      if (inserted) order.push_back(path);
      it->second = Entry{std::move(future), std::move(read)};
    };
    for (const std::string& name : options.files()) {
      if (!name.ends_with(".java")) {
        errWriter_.println("Skipping non-Java file: " + shownName(name));
        continue;
      }
      try {
        readAndSubmit(name);
      } catch (const std::bad_alloc&) {
        // Running tasks hold their memory only until they end, and an ended
        // task no longer holds its input.
        pool.waitUntilIdle();
        try {
          readAndSubmit(name);
        } catch (const std::bad_alloc&) {
          printOutOfMemory(errWriter_, name);
          failed = true;
        }
      }
    }
    pool.lastSubmitted();
    // A single file runs on this thread, so its heap is made ready here.
    if (files == 1) HeapReserve::forOneTask(bytesRead);
    for (const std::string& path : order) {
      Entry& entry = entries[path];
      Outcome result;
      try {
        std::optional<Outcome> outcome = entry.result.get();
        if (!outcome) {
          printOutOfMemory(errWriter_, path);
          failed = true;
          continue;
        }
        result = std::move(*outcome);
      } catch (const FormatterException& e) {
        printDiagnostics(errWriter_, path, e);
        failed = true;
        continue;
      } catch (const std::exception& e) {
        errWriter_.println(path + ": error: " + messageOf(e));
        errWriter_.println(failureReport(e));
        failed = true;
        continue;
      }
      if (result.changed && options.setExitIfChanged()) changed = true;
      if (options.inPlace()) {
        if (!result.changed) continue;
        if (auto failure = writeInPlace(*entry.read, result.output)) {
          errWriter_.println(path + ": could not write file: " + *failure);
          failed = true;
        }
      } else if (options.dryRun()) {
        if (result.changed) outWriter_.println(path);
      } else {
        outWriter_.print(std::string_view(result.output));
      }
    }
  } catch (...) {
    pool.close();
    throw;
  }
  pool.close();
  return failed ? 2 : changed ? 1 : 0;
}

}  // namespace zd
