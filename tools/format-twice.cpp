// format-twice: formats one Java file with the whole pipeline the command
// line runs on a whole file, then formats the result again, and writes both
// outputs (FILE.1 and FILE.2 under the given directory) so that a change on
// the second pass can be looked at with diff. Javadoc formatting is on with
// --javadoc.
//
//   format-twice [--javadoc] OUTDIR FILE
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "base/FormatterException.h"
#include "base/Text.h"
#include "cli/CommandLineOptions.h"
#include "cli/FormatFileCallable.h"

using namespace zd;

int main(int argc, char** argv) {
  bool javadoc = false;
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--javadoc")
      javadoc = true;
    else
      args.push_back(arg);
  }
  if (args.size() != 2) {
    std::cerr << "usage: format-twice [--javadoc] OUTDIR FILE\n";
    return 2;
  }
  std::ifstream in(args[1], std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  CommandLineOptions options = CommandLineOptions::builder().build();
  JavaFormatterOptions formatterOptions = JavaFormatterOptions::builder().formatJavadoc(javadoc).build();
  auto format = [&](const String& text) { return *FormatFileCallable(options, text, formatterOptions).call().output; };
  std::string name = std::filesystem::path(args[1]).filename().string();
  try {
    String first = format(fromUtf8(bytes.str()));
    String second = format(first);
    std::ofstream(args[0] + "/" + name + ".1", std::ios::binary) << toUtf8(first);
    std::ofstream(args[0] + "/" + name + ".2", std::ios::binary) << toUtf8(second);
    return first == second ? 0 : 1;
  } catch (const FormatterException& e) {
    std::cerr << e.what() << "\n";
    return 2;
  }
}
