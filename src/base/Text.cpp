#include "base/Text.h"

#include <cstdint>
#include <cstring>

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
    // Runs of ASCII, most of every source text, eight bytes at a time.
    for (; i + 8 <= n; i += 8, o += 8) {
      uint64_t word;
      std::memcpy(&word, p + i, sizeof word);
      if ((word & 0x8080808080808080u) != 0) break;
      for (int k = 0; k < 8; ++k) o[k] = p[i + k];
    }
    if (i == n) break;
    unsigned char b0 = p[i];
    if (b0 < 0x80) {
      *o++ = b0;
      ++i;
      continue;
    }
    char32_t cp;
    int extra;
    char32_t min;
    if ((b0 & 0xE0) == 0xC0) {
      cp = b0 & 0x1F;
      extra = 1;
      min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
      cp = b0 & 0x0F;
      extra = 2;
      min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
      cp = b0 & 0x07;
      extra = 3;
      min = 0x10000;
    } else {
      return fail(i);
    }
    for (int k = 1; k <= extra; ++k) {
      if (i + k >= n) return fail(i);
      unsigned char b = p[i + k];
      if ((b & 0xC0) != 0x80) return fail(i);
      cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return fail(i);
    if (cp < 0x10000) {
      *o++ = static_cast<char16_t>(cp);
    } else {
      *o++ = static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      *o++ = static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    }
    i += extra + 1;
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
