// JavaFormatterOptions: the immutable options of one formatting run, the
// layout style (indentation multiplier and maximum line length) and whether
// documentation comments are re-laid out. Made once and shared read-only.
#pragma once

#include <array>
#include <string_view>

namespace zd {

class JavaFormatterOptions {
 public:
  enum class Style { DOZ, ZAVEZIDO, VAVERA, AOSP };

  static constexpr std::array<Style, 4> styles() { return {Style::DOZ, Style::ZAVEZIDO, Style::VAVERA, Style::AOSP}; }
  static constexpr int indentationMultiplier(Style style) { return style == Style::VAVERA ? 1 : 2; }
  static constexpr int maxLineLength(Style style) {
    return style == Style::VAVERA ? 100 : style == Style::AOSP ? 100 : 120;
  }
  static std::string_view styleName(Style style);

  class Builder {
   public:
    Builder& style(Style s) {
      style_ = s;
      return *this;
    }
    Builder& formatJavadoc(bool on) {
      formatJavadoc_ = on;
      return *this;
    }
    JavaFormatterOptions build() const { return JavaFormatterOptions(style_, formatJavadoc_); }

   private:
    Style style_ = Style::DOZ;
    bool formatJavadoc_ = false;
  };

  static Builder builder() { return Builder(); }
  // Style DOZ, javadoc formatting off: what the command line uses.
  static JavaFormatterOptions defaultOptions() { return JavaFormatterOptions(Style::DOZ, false); }

  Style style() const { return style_; }
  bool formatJavadoc() const { return formatJavadoc_; }
  int indentationMultiplier() const { return indentationMultiplier(style_); }
  int maxLineLength() const { return maxLineLength(style_); }

 private:
  JavaFormatterOptions(Style style, bool formatJavadoc) : style_(style), formatJavadoc_(formatJavadoc) {}

  Style style_;
  bool formatJavadoc_;
};

inline std::string_view JavaFormatterOptions::styleName(Style style) {
  switch (style) {
    // clang-format off
    case Style::DOZ: return "DOZ";
    case Style::ZAVEZIDO: return "ZAVEZIDO";
    case Style::VAVERA: return "VAVERA";
    case Style::AOSP: return "AOSP";
      // clang-format on
  }
  return "";
}

}  // namespace zd
