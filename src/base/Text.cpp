#include "base/Text.h"

#include "base/AsciiRuns.h"
#include "base/Utf8Sequence.h"

namespace zd {

std::optional<String> decodeUtf8(std::string_view bytes) { return decodeUtf8(bytes, nullptr); }

std::optional<String> decodeUtf8(std::string_view bytes, size_t* badOffset) {
  // No sequence gives more units than it has bytes, so the units are written
  // in place and the text cut to their number at the end; every input is
  // decoded here, and a push per unit would cost more than the decoding.
  String out(bytes.size(), u'\0');
  char16_t* o = out.data();
  const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data());
  size_t i = 0;
  const size_t n = bytes.size();
  auto fail = [badOffset](size_t at) -> std::optional<String> {
    if (badOffset) *badOffset = at;
    return std::nullopt;
  };
  while (i < n) {
    // Runs of ASCII are most of every source text.
    const size_t ascii = widenAsciiRun(p + i, n - i, o);
    i += ascii;
    o += ascii;
    if (i == n) break;
    char32_t cp;
    const int length = readUtf8Sequence(p, n, i, &cp);
    if (length == 0) return fail(i);
    if (cp < 0x10000) {
      *o++ = static_cast<char16_t>(cp);
    } else {
      *o++ = static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      *o++ = static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    }
    i += static_cast<size_t>(length);
  }
  out.resize(static_cast<size_t>(o - out.data()));
  return out;
}

String fromUtf8(std::string_view bytes) {
  if (auto decoded = decodeUtf8(bytes)) return *decoded;
  String out;
  size_t i = 0;
  while (i < bytes.size()) {
    // Decode one sequence at a time; replace what does not decode.
    size_t len = 1;
    unsigned char b0 = static_cast<unsigned char>(bytes[i]);
    if ((b0 & 0xE0) == 0xC0)
      len = 2;
    else if ((b0 & 0xF0) == 0xE0)
      len = 3;
    else if ((b0 & 0xF8) == 0xF0)
      len = 4;
    auto one = len <= bytes.size() - i ? decodeUtf8(bytes.substr(i, len)) : std::nullopt;
    if (one) {
      out += *one;
      i += len;
    } else {
      out.push_back(u'\uFFFD');
      ++i;
    }
  }
  return out;
}

std::string toUtf8(StringView text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      continue;
    }
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

String toString16(int64_t value) {
  std::string s = std::to_string(value);
  return String(s.begin(), s.end());
}

char32_t codePointAt(StringView text, size_t i, int* units) {
  char32_t c = text[i];
  if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
    if (units) *units = 2;
    return 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
  }
  if (units) *units = 1;
  return c;
}

void appendCodePoint(String& out, char32_t cp) {
  if (cp < 0x10000) {
    out.push_back(static_cast<char16_t>(cp));
  } else {
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  }
}

int32_t javaHashCode(StringView text) {
  uint32_t h = 0;
  for (char16_t c : text) h = 31 * h + c;
  return static_cast<int32_t>(h);
}

String join(const std::vector<String>& parts, StringView separator) {
  String out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += separator;
    out += parts[i];
  }
  return out;
}

std::vector<String> splitOn(StringView text, char16_t separator, bool keepTrailing) {
  std::vector<String> parts;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == separator) {
      parts.emplace_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  if (!keepTrailing) {
    while (parts.size() > 1 && parts.back().empty()) parts.pop_back();
    if (parts.size() == 1 && parts[0].empty() && !text.empty()) parts.clear();
  }
  return parts;
}

String repeat(StringView text, int n) {
  String out;
  for (int i = 0; i < n; ++i) out += text;
  return out;
}

}  // namespace zd
