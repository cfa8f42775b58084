/*
 * Decides how import records sort, where blank lines fall between them and how they are written as
 * text. ImportStyle::of turns a formatter style into a pair of functions, a comparator and a
 * blank-line rule. The comparator orders the set that holds the records, and
 * reorderedImportsString walks that set once, asks the rule about each neighbouring pair and joins
 * the records' texts. The rule sees neighbours alone, so it separates whole groups only when the
 * set was sorted by the comparator of the same style.
 */
#include "format/imports/ImportOrder.h"

#include <string>

#include "base/Chars.h"
#include "base/Errors.h"
#include "base/Newlines.h"

namespace zd::imports {

namespace {

// The final dot makes a match end at a whole name part: "android.os.Bundle" matches,
// "androidtools.Foo" does not.
constexpr StringView ANDROID_PREFIXES[] = {u"android.", u"androidx.", u"dalvik.", u"libcore.", u"com.android."};

// True sorts first.
int compareTrueFirst(bool a, bool b) { return a == b ? 0 : a ? -1 : 1; }

// By UTF-16 code units, a prefix first.
int compareText(const String& a, const String& b) {
  int c = a.compare(b);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

}  // namespace

StringView Import::topLevel() const {
  StringView name = imported_;
  size_t dot = name.find(u'.');
  return dot == StringView::npos ? name : name.substr(0, dot);
}

bool Import::isJava() const {
  StringView top = topLevel();
  return top == u"java" || top == u"javax";
}

bool Import::isAndroid() const {
  for (StringView prefix : ANDROID_PREFIXES) {
    if (imported_.starts_with(prefix)) return true;
  }
  return false;
}

String Import::toString() const {
  String out = leadingComments_ + declarationText_;
  out += chars::javaTrim(trailing_).empty() ? lineSeparator_ : trailing_;
  return out;
}

void Import::appendTrailingComments(const Import& duplicate) {
  String own = chars::javaTrim(trailing_).empty() ? lineSeparator_ : trailing_;
  // The duplicate's comment must start on a fresh line, not run on behind a comment of this
  // record.
  if (!Newlines::getLineEnding(own)) own += lineSeparator_;
  StringView trailing = duplicate.trailing_;
  while (!trailing.empty() && (trailing.front() == u' ' || trailing.front() == u'\t' || trailing.front() == u'\f')) {
    trailing.remove_prefix(1);
  }
  trailing_ = own + String(trailing);
  // The duplicate's text now stands last, so its ending decides.
  endsInLineComment_ = duplicate.endsInLineComment_;
}

// Zero means that every compared field agrees, and an ImportSet then takes the two as one record.
// The same import under different leading comments therefore stays twice, and neither comment is
// lost.
int VAVERA_IMPORT_COMPARATOR(const Import& a, const Import& b) {
  if (int c = compareTrueFirst(a.isStatic(), b.isStatic())) return c;
  if (int c = compareTrueFirst(a.isModule(), b.isModule())) return c;
  if (int c = compareText(a.imported(), b.imported())) return c;
  if (int c = compareText(a.declarationText(), b.declarationText())) return c;
  return compareText(a.leadingComments(), b.leadingComments());
}

int AOSP_IMPORT_COMPARATOR(const Import& a, const Import& b) {
  if (int c = compareTrueFirst(a.isStatic(), b.isStatic())) return c;
  if (int c = compareTrueFirst(a.isModule(), b.isModule())) return c;
  if (int c = compareTrueFirst(a.isAndroid(), b.isAndroid())) return c;
  // With the Android names already in front, this leaves java and javax for last:
  // android.os.Bundle, org.junit.Test, java.util.List.
  if (int c = compareTrueFirst(a.isThirdParty(), b.isThirdParty())) return c;
  if (int c = compareText(a.imported(), b.imported())) return c;
  if (int c = compareText(a.declarationText(), b.declarationText())) return c;
  return compareText(a.leadingComments(), b.leadingComments());
}

bool shouldInsertBlankLineVavera(const Import& previous, const Import& current) {
  return previous.isStatic() != current.isStatic() || previous.isModule() != current.isModule();
}

bool shouldInsertBlankLineAosp(const Import& previous, const Import& current) {
  if (previous.isStatic() != current.isStatic() || previous.isModule() != current.isModule()) return true;
  // Needed where the top-level part stays the same: com.android.Foo and com.example.Bar share
  // "com" but are of different families.
  if (previous.isAndroid() && !current.isAndroid()) return true;
  return previous.topLevel() != current.topLevel();
}

ImportStyle ImportStyle::of(JavaFormatterOptions::Style style) {
  switch (style) {
    case JavaFormatterOptions::Style::VAVERA:
    case JavaFormatterOptions::Style::DOZ:
    case JavaFormatterOptions::Style::ZAVEZIDO:
      return {VAVERA_IMPORT_COMPARATOR, shouldInsertBlankLineVavera};
    case JavaFormatterOptions::Style::AOSP:
      return {AOSP_IMPORT_COMPARATOR, shouldInsertBlankLineAosp};
  }
  throw IllegalArgumentError("Unsupported code style: " + std::string(JavaFormatterOptions::styleName(style)));
}

String reorderedImportsString(const ImportSet& imports, BlankLineRule shouldInsertBlankLineFn,
                              StringView lineSeparator) {
  checkArgument(!imports.empty(), "imports");
  String out;
  // The first record is compared with itself, for which both rules answer no, so the block never
  // opens with a blank line.
  const Import* previous = &*imports.begin();
  for (const Import& current : imports) {
    // A "//" comment cut off by the end of the scanned text would take in
    // the next record.
    if (previous != &current && previous->endsInLineComment()) out += lineSeparator;
    if (shouldInsertBlankLineFn(*previous, current)) out += lineSeparator;
    out += current.toString();
    previous = &current;
  }
  return out;
}

}  // namespace zd::imports
