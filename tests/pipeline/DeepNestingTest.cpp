// The deepest nesting the parser accepts, of each kind of syntax that nests,
// through the whole-file pipeline (formatting, import fix-up, string reflow)
// on a thread with an 8 MB stack, the main thread's usual size: a library
// caller gets a formatted text or a FormatterException, never a stack
// overflow. Deeper nesting is a clear error. (Deep casts and anonymous
// classes are left out: the search takes seconds over them; the pathological
// benchmarks follow that kind of growth.)
#include <gtest/gtest.h>
#include <pthread.h>

#include <functional>
#include <string>

#include "base/FormatterException.h"
#include "base/Text.h"
#include "cli/CommandLineOptions.h"
#include "cli/FormatFileCallable.h"
#include "frontend/parse/JavaParser.h"
#include "java/JavaFormatterOptions.h"

namespace zd {
namespace {

// A construct nested n times: head, n openings, the middle, n closings, tail.
struct Nesting {
  std::string name;
  std::string head, open, middle, close, tail;

  String text(int n) const {
    std::string s = head;
    for (int i = 0; i < n; ++i) s += open;
    s += middle;
    for (int i = 0; i < n; ++i) s += close;
    return fromUtf8(s + tail);
  }
};

void PrintTo(const Nesting& n, std::ostream* out) { *out << n.name; }

bool parses(const String& text) { return !frontend::parse(text).hasErrors(); }

// The largest n whose text parses (each opening nests at least one level).
int deepestAccepted(const Nesting& nesting) {
  int n = frontend::kMaxNestingDepth + 2;
  while (n > 0 && !parses(nesting.text(n))) --n;
  return n;
}

// Runs f on a new thread with a stack of the given size and waits for it.
void runWithStack(size_t bytes, const std::function<void()>& f) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  ASSERT_EQ(pthread_attr_setstacksize(&attr, bytes), 0);
  pthread_t thread;
  auto body = [](void* arg) -> void* {
    (*static_cast<const std::function<void()>*>(arg))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attr, body, const_cast<std::function<void()>*>(&f)), 0);
  pthread_attr_destroy(&attr);
  pthread_join(thread, nullptr);
}

class DeepNestingTest : public testing::TestWithParam<Nesting> {};

TEST_P(DeepNestingTest, FormatsOnAnEightMegabyteStack) {
  const Nesting& nesting = GetParam();
  int n = deepestAccepted(nesting);
  ASSERT_GT(n, frontend::kMaxNestingDepth / 4) << "the parser rejects shallow nesting";
  const String input = nesting.text(n);
  EXPECT_GE(frontend::parse(input).getMaxNestingDepth(), n - 1);
  CommandLineOptions options = CommandLineOptions::builder().build();
  JavaFormatterOptions formatterOptions = JavaFormatterOptions::builder().build();
  std::string failure;
  bool formatted = false;
  runWithStack(size_t{8} << 20, [&] {
    try {
      std::shared_ptr<const String> output = FormatFileCallable(options, input, formatterOptions).call().output;
      formatted = parses(*output);
    } catch (const FormatterException& e) {
      failure = e.what();
    }
  });
  EXPECT_TRUE(formatted) << "depth " << n << ": " << failure;
  // One level more is one error with a position: the end of the text that
  // the parser then meets is no second one.
  String deeper = nesting.text(n + 1);
  frontend::ParseResult parsed = frontend::parse(deeper);
  ASSERT_EQ(parsed.getDiagnostics().size(), 1u);
  EXPECT_EQ(parsed.getDiagnostics().front().code, "compiler.err.limit.nesting");
  EXPECT_GE(parsed.getDiagnostics().front().pos, 0);
}

TEST(NestingDepthTest, CountsTheDeepestNesting) {
  EXPECT_EQ(frontend::parse(u"").getMaxNestingDepth(), 0);
  int shallow = frontend::parse(u"class A { int x = (1); }").getMaxNestingDepth();
  int deeper = frontend::parse(u"class A { int x = (((1))); }").getMaxNestingDepth();
  EXPECT_GT(shallow, 0);
  EXPECT_EQ(deeper, shallow + 2);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DeepNestingTest,
    testing::Values(Nesting{"parentheses", "class A { int x = ", "(", "1", ")", "; }\n"},
                    Nesting{"blocks", "class A { void f() ", "{", "", "}", " }\n"},
                    Nesting{"classes", "class A { ", "class B { ", "", "}", " }\n"},
                    Nesting{"arrayInitializers", "class A { Object x = ", "{", "", "}", "; }\n"},
                    Nesting{"indexes", "class A { int x = ", "a[", "0", "]", "; }\n"},
                    Nesting{"typeArguments", "class A { ", "List<", "X", ">", " x; }\n"},
                    Nesting{"wildcards", "class A { ", "List<? extends ", "X", ">", " x; }\n"},
                    Nesting{"annotations", "", "@A(", "", ")", " class A {}\n"},
                    Nesting{"arguments", "class A { Object x = ", "f(A::m, ", "1", ")", "; }\n"},
                    Nesting{"switchExpressions", "class A { int f() { return ", "switch (a) { default -> ", "1", "; }",
                            "; } }\n"},
                    Nesting{"tryStatements", "class A { void f() { ", "try { ", "", "} finally {}", " } }\n"},
                    Nesting{"whileStatements", "class A { void f() { ", "while (a) ", ";", "", " } }\n"},
                    Nesting{"conditionals", "class A { int x = ", "a ? ", "b", " : c", "; }\n"}),
    [](const testing::TestParamInfo<Nesting>& info) { return info.param.name; });

}  // namespace
}  // namespace zd
