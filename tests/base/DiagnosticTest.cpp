/*
 * Checks how a diagnostic becomes text, and how the two exception types build their messages from
 * the diagnostics they carry.
 */
#include <gtest/gtest.h>

#include "base/Errors.h"
#include "base/FormatterException.h"
#include "layout/ops/FormattingError.h"

namespace zd {
namespace {

TEST(DiagnosticTest, TextForms) {
  EXPECT_EQ(FormatterDiagnostic::create(3, 17, u"m").toString(), u"3:17: error: m");
  EXPECT_EQ(FormatterDiagnostic::create(0, 0, u"m").toString(), u"0:0: error: m");
  // Zero is the smallest line and column accepted; -1 in either place throws.
  EXPECT_THROW(FormatterDiagnostic::create(-1, 0, u"m"), IllegalArgumentError);
  EXPECT_THROW(FormatterDiagnostic::create(0, -1, u"m"), IllegalArgumentError);
  FormatterException e(u"m");
  ASSERT_EQ(e.diagnostics().size(), 1u);
  EXPECT_EQ(e.message(), u"error: m");
  // With several diagnostics the message is only the first one's text, while the list keeps both.
  FormatterException two(std::vector<FormatterDiagnostic>{FormatterDiagnostic::create(1, 2, u"a"),
                                                          FormatterDiagnostic::create(3, 4, u"b")});
  EXPECT_EQ(two.message(), u"1:2: error: a");
  EXPECT_EQ(two.diagnostics().size(), 2u);
  FormattingError f(FormatterDiagnostic::create(1, 2, u"a"));
  EXPECT_EQ(f.message(), u"1:2: error: a\n");
}

}  // namespace
}  // namespace zd
