// Strings and the texts of values.
#include "player/managed/string.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "internal.h"
#include "player/managed/box.h"
#include "player/managed/runtime.h"
#include "player/managed/class.h"
#include "script/frame.h"

namespace managed {

namespace {

// Guards g_interned and g_empty. It is not recursive, so code that holds it must not call
// EmptyString, nor NewString, which reaches EmptyString for empty text.
std::mutex g_strings_mutex;
std::unordered_map<std::string, uint32_t> g_interned;
uint32_t g_empty = 0;

// Makes a string with its class and length set and its characters still zero. The extra unit in
// the size is the terminator, which is never written because Allocate returns zeroed memory. The
// limit keeps the byte count within 32 bits and the length within int32_t.
uint32_t AllocString(uint32_t length) {
  if (length > 0x3FFFFFF0u) ThrowOverflow();
  uint32_t s = Allocate(kStringCharsOffset + 2 * (length + 1));
  script::Store<uint32_t>(s, builtins().string);
  script::Store<int32_t>(s + 8, static_cast<int32_t>(length));
  return s;
}

uint8_t* Units(uint32_t s) { return script::Host(s + kStringCharsOffset); }

// Null counts as length 0, which lets concatenation and ToUtf16 take null strings without a check
// of their own.
uint32_t LengthOf(StringRef s) { return s ? static_cast<uint32_t>(s->length.get()) : 0; }

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Decodes one sequence at a time. A bad lead byte, a missing continuation byte or a sequence cut
// off by the end gives U+FFFD and moves on by a single byte, so the bytes after it are tried again
// as the start of something new.
std::u16string Utf8To16(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    auto b = static_cast<uint8_t>(s[i]);
    char32_t c = 0xFFFD;
    size_t n = 1;
    if (b < 0x80) {
      c = b;
    } else if ((b & 0xE0) == 0xC0) {
      n = 2;
    } else if ((b & 0xF0) == 0xE0) {
      n = 3;
    } else if ((b & 0xF8) == 0xF0) {
      n = 4;
    }
    if (n > 1) {
      bool ok = i + n <= s.size();
      // The mask keeps the payload bits of the lead byte. For E2 82 AC, n is 3 and the mask 0x0F,
      // so v starts at 2, becomes 0x82 and ends as 0x20AC.
      char32_t v = b & (0x7F >> n);
      for (size_t k = 1; ok && k < n; ++k) {
        auto cb = static_cast<uint8_t>(s[i + k]);
        if ((cb & 0xC0) != 0x80) {
          ok = false;
        } else {
          v = (v << 6) | (cb & 0x3F);
        }
      }
      if (ok) {
        c = v;
      } else {
        n = 1;
      }
    }
    i += n;
    // Code points above 0xFFFF become a surrogate pair. U+1F600 leaves 0xF600 after the
    // subtraction, which gives 0xD83D and 0xDE00.
    if (c >= 0x10000) {
      c -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (c >> 10));
      out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  return out;
}

// Shortest round-trip digits and decimal exponent of a finite, non-zero value.
template <typename F>
void ShortestDigits(F v, std::string& digits, int& exponent) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof(buf), v, std::chars_format::scientific);
  std::string_view text(buf, static_cast<size_t>(r.ptr - buf));
  size_t e = text.find('e');
  std::string_view mantissa = text.substr(0, e);
  // from_chars does not accept a leading plus sign, so an exponent such as "e+01" is read from
  // behind it.
  std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(),
                  exponent);
  digits.clear();
  for (char c : mantissa) {
    if (c >= '0' && c <= '9') digits += c;
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
}

template <typename F>
std::string RealText(F v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v < 0 ? "-Infinity" : "Infinity";
  std::string out = std::signbit(v) ? "-" : "";
  if (v == 0) return out + "0";
  std::string digits;
  int e = 0;
  ShortestDigits(std::fabs(v), digits, e);
  const int n = static_cast<int>(digits.size());
  if (e > -5 && e < 15) {
    if (e >= 0) {
      // All digits lie before the point, and zeros fill up to the units: 1200 has digits "12" and
      // e = 3, so two zeros follow. Otherwise the point goes after e + 1 digits: 12.5 has digits
      // "125" and e = 1.
      if (n <= e + 1) {
        out += digits;
        out.append(static_cast<size_t>(e + 1 - n), '0');
      } else {
        out += digits.substr(0, static_cast<size_t>(e + 1));
        out += '.';
        out += digits.substr(static_cast<size_t>(e + 1));
      }
    } else {
      out += "0.";
      // 0.05 has digit "5" and e = -2, so one zero stands between the point and the digit.
      out.append(static_cast<size_t>(-e - 1), '0');
      out += digits;
    }
    return out;
  }
  out += digits[0];
  if (n > 1) {
    out += '.';
    out += digits.substr(1);
  }
  out += 'E';
  out += e < 0 ? '-' : '+';
  int a = e < 0 ? -e : e;
  if (a < 10) out += '0';
  out += std::to_string(a);
  return out;
}

bool IsWhite(char16_t c) { return c == ' ' || (c >= 0x09 && c <= 0x0D) || c == 0xA0; }

}  // namespace

namespace internal {

// Must run after the built-in classes are registered and the heap has its memory. The string mutex
// is held across the allocation, so the heap mutex is taken inside it.
void InitStrings() {
  std::lock_guard lock(g_strings_mutex);
  g_empty = AllocString(0);
}

// Forgets the addresses without freeing the strings. They belong to the heap that Shutdown is
// about to drop, and must not be found again after a new start.
void ResetStrings() {
  std::lock_guard lock(g_strings_mutex);
  g_interned.clear();
  g_empty = 0;
}

}  // namespace internal

// Empty text gives the shared empty string and allocates nothing. Characters are stored
// big-endian, the guest's byte order, hence the store unit by unit instead of one block copy.
StringRef NewString(std::u16string_view text) {
  if (text.empty()) return EmptyString();
  uint32_t s = AllocString(static_cast<uint32_t>(text.size()));
  uint8_t* p = Units(s);
  for (size_t i = 0; i < text.size(); ++i) rex::store_be<uint16_t>(p + 2 * i, text[i]);
  return StringRef(s);
}

StringRef NewStringUtf8(std::string_view text) { return NewString(Utf8To16(text)); }

StringRef EmptyString() {
  std::lock_guard lock(g_strings_mutex);
  return StringRef(g_empty);
}

// Equal text gives the same object until ResetStrings. The lock is dropped while the string is
// made, because NewStringUtf8 takes it again for empty text. Another thread may add the same text
// in that gap; emplace then leaves the earlier entry in place, and returning it->second gives both
// callers that one.
StringRef InternString(std::string_view utf8) {
  {
    std::lock_guard lock(g_strings_mutex);
    if (auto it = g_interned.find(std::string(utf8)); it != g_interned.end()) {
      return StringRef(it->second);
    }
  }
  StringRef s = NewStringUtf8(utf8);
  std::lock_guard lock(g_strings_mutex);
  auto [it, inserted] = g_interned.emplace(std::string(utf8), s.address);
  return StringRef(it->second);
}

std::u16string ToUtf16(StringRef s) {
  std::u16string out;
  uint32_t n = LengthOf(s);
  out.resize(n);
  const uint8_t* p = n ? Units(s.address) : nullptr;
  for (uint32_t i = 0; i < n; ++i) out[i] = static_cast<char16_t>(rex::load_be<uint16_t>(p + 2 * i));
  return out;
}

std::string ToUtf8(StringRef s) {
  std::u16string u = ToUtf16(s);
  std::string out;
  out.reserve(u.size());
  for (size_t i = 0; i < u.size(); ++i) {
    char32_t c = u[i];
    // A high surrogate followed by a low one is joined: 0xD83D and 0xDE00 give 0x10000 + (0x3D <<
    // 10) + 0x200 = 0x1F600. The extra step of i skips the second half. A surrogate without its
    // partner becomes U+FFFD.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < u.size() && u[i + 1] >= 0xDC00 && u[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (u[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    AppendUtf8(out, c);
  }
  return out;
}

// Identity is tested first, so two nulls are equal, while null and an empty string are not.
// Comparing raw bytes is enough because both sides hold the same byte order.
bool StringEquals(StringRef a, StringRef b) {
  if (a == b) return true;
  if (!a || !b) return false;
  uint32_t n = LengthOf(a);
  if (n != LengthOf(b)) return false;
  return std::memcmp(Units(a.address), Units(b.address), 2 * size_t{n}) == 0;
}

bool IsNullOrEmpty(StringRef s) { return !s || s->length.get() == 0; }

// Mixes in one UTF-16 unit per step. Units are loaded from big-endian, so the result does not
// depend on the host's byte order, and strings that StringEquals accepts hash alike.
int32_t StringHash(StringRef s) {
  if (!s) ThrowNullReference();
  uint32_t h = 2166136261u;
  const uint8_t* p = Units(s.address);
  for (uint32_t i = 0; i < LengthOf(s); ++i) {
    h = (h ^ rex::load_be<uint16_t>(p + 2 * i)) * 16777619u;
  }
  return static_cast<int32_t>(h);
}

namespace {
// Sums the lengths in 64 bits so that the limit is checked before the total is narrowed. Null
// parts add nothing, and a total of 0 gives the shared empty string. The characters are copied as
// they lie, already in guest order.
StringRef ConcatParts(const StringRef* parts, size_t count) {
  uint64_t total = 0;
  for (size_t i = 0; i < count; ++i) total += LengthOf(parts[i]);
  if (total == 0) return EmptyString();
  if (total > 0x3FFFFFF0u) ThrowOverflow();
  uint32_t s = AllocString(static_cast<uint32_t>(total));
  uint8_t* out = Units(s);
  for (size_t i = 0; i < count; ++i) {
    uint32_t n = LengthOf(parts[i]);
    if (n) std::memcpy(out, Units(parts[i].address), 2 * size_t{n});
    out += 2 * size_t{n};
  }
  return StringRef(s);
}
}  // namespace

StringRef ConcatAll(std::initializer_list<StringRef> parts) {
  return ConcatParts(parts.begin(), parts.size());
}

StringRef Concat(StringRef a, StringRef b) { return ConcatAll({a, b}); }
StringRef Concat(StringRef a, StringRef b, StringRef c) { return ConcatAll({a, b, c}); }
StringRef Concat(StringRef a, StringRef b, StringRef c, StringRef d) {
  return ConcatAll({a, b, c, d});
}

StringRef Substring(StringRef s, int32_t start, int32_t length) {
  if (!s) ThrowNullReference();
  const int64_t n = LengthOf(s);
  // The sum is made in 64 bits: a large start plus a large length would overflow int32_t and could
  // slip past the comparison.
  if (start < 0 || length < 0 || int64_t{start} + length > n) {
    Throw(ExceptionKind::kArgumentOutOfRange);
  }
  if (length == 0) return EmptyString();
  // A request for the whole string returns the same object, not a copy.
  if (start == 0 && length == n) return s;
  uint32_t out = AllocString(static_cast<uint32_t>(length));
  std::memcpy(Units(out), Units(s.address) + 2 * static_cast<size_t>(start), 2 * size_t(length));
  return StringRef(out);
}

StringRef CharToString(char16_t c) { return NewString(std::u16string_view(&c, 1)); }

std::string Int32Text(int32_t v) { return std::to_string(v); }
std::string UInt32Text(uint32_t v) { return std::to_string(v); }
std::string Int64Text(int64_t v) { return std::to_string(v); }
std::string FloatText(float v) { return RealText(v); }
std::string DoubleText(double v) { return RealText(v); }
StringRef Int32ToString(int32_t v) { return NewStringUtf8(Int32Text(v)); }
StringRef UInt32ToString(uint32_t v) { return NewStringUtf8(UInt32Text(v)); }
StringRef FloatToString(float v) { return NewStringUtf8(FloatText(v)); }
StringRef BoolToString(bool v) { return InternString(v ? "True" : "False"); }

// Accepts optional white space, one sign, at least one digit and optional white space. Null is an
// argument error, other text a format error, and a well-formed number outside int32_t an overflow.
// White space between sign and digits is a format error.
int32_t ParseInt32(StringRef s) {
  if (!s) Throw(ExceptionKind::kArgument);
  std::u16string u = ToUtf16(s);
  size_t i = 0;
  while (i < u.size() && IsWhite(u[i])) ++i;
  bool negative = false;
  if (i < u.size() && (u[i] == '-' || u[i] == '+')) {
    negative = u[i] == '-';
    ++i;
  }
  size_t first = i;
  int64_t value = 0;
  bool overflow = false;
  while (i < u.size() && u[i] >= '0' && u[i] <= '9') {
    value = value * 10 + (u[i] - '0');
    // Holding the value at 2147483648 keeps int64_t from overflowing on long input while the scan
    // goes on, so trailing rubbish is still reported as a format error. The flag is needed as
    // well: "-2147483649" is held at 2147483648, and its negation would pass the range check.
    if (value > 2147483648LL) overflow = true, value = 2147483648LL;
    ++i;
  }
  if (i == first) Throw(ExceptionKind::kFormat);
  while (i < u.size() && IsWhite(u[i])) ++i;
  if (i != u.size()) Throw(ExceptionKind::kFormat);
  if (negative) value = -value;
  if (overflow || value > std::numeric_limits<int32_t>::max() ||
      value < std::numeric_limits<int32_t>::min()) {
    ThrowOverflow();
  }
  return static_cast<int32_t>(value);
}

// Strings are returned as they are, and boxed primitives are turned into text without entering
// script code. Other objects go through their virtual ToString slot, which runs script code in the
// given frame and may throw. Null, as the object or as the result, becomes the empty string.
StringRef ObjectText(script::Frame& frame, uint32_t object) {
  if (!object) return EmptyString();
  ClassHandle cls = ClassOf(object);
  if (cls == builtins().string) return StringRef(object);
  std::string text;
  if (BoxedPrimitiveText(object, &text)) return NewStringUtf8(text);
  StringRef result =
      frame.Call<StringRef>(VirtualTarget(object, kSlotToString), ObjectRef(object));
  return result ? result : EmptyString();
}

StringRef ConcatObjects(script::Frame& frame, std::initializer_list<uint32_t> objects) {
  std::vector<StringRef> texts;
  texts.reserve(objects.size());
  for (uint32_t o : objects) texts.push_back(ObjectText(frame, o));
  return ConcatParts(texts.data(), texts.size());
}

namespace {

// The text of one format argument with its specifier ("D2", "F3", or none).
std::u16string FormatItem(script::Frame& frame, uint32_t arg, std::u16string_view specifier) {
  if (specifier.empty()) return ToUtf16(ObjectText(frame, arg));
  const Builtins& b = builtins();
  ClassHandle cls = ClassOf(arg);
  // Clearing bit 0x20 folds ASCII letters, so "d2" and "D2" mean the same.
  char kind = static_cast<char>(specifier[0] & ~0x20);  // upper case
  // -1 means that no digits were given, which differs from an explicit 0: "F" gets two decimals,
  // "F0" none.
  int precision = -1;
  if (specifier.size() > 1) {
    precision = 0;
    for (char16_t c : specifier.substr(1)) {
      if (c < '0' || c > '9' || precision > 99) Throw(ExceptionKind::kFormat);
      precision = precision * 10 + (c - '0');
    }
  }
  if (!arg) return {};
  if (kind == 'D' && (cls == b.int32 || cls == b.uint32)) {
    // Widened to 64 bits before the sign is dropped, since -2147483648 has no positive counterpart
    // in 32 bits.
    int64_t v = cls == b.int32 ? int64_t{script::Load<int32_t>(arg + 8)}
                               : int64_t{script::Load<uint32_t>(arg + 8)};
    std::string digits = std::to_string(v < 0 ? -v : v);
    // The precision counts digits and not the sign, so the zeros go in before the minus is put in
    // front: -42 with "D5" gives "-00042".
    if (precision > 0 && static_cast<int>(digits.size()) < precision) {
      digits.insert(0, static_cast<size_t>(precision) - digits.size(), '0');
    }
    return Utf8To16((v < 0 ? "-" : "") + digits);
  }
  if (kind == 'F' && (cls == b.single || cls == b.double_type || cls == b.int32)) {
    double v = cls == b.single   ? double{std::bit_cast<float>(script::Load<uint32_t>(arg + 8))}
               : cls == b.int32 ? static_cast<double>(script::Load<int32_t>(arg + 8))
                                : std::bit_cast<double>(script::Load<uint64_t>(arg + 8));
    if (precision < 0) precision = 2;
    if (std::isnan(v)) return u"NaN";
    if (std::isinf(v)) return v < 0 ? u"-Infinity" : u"Infinity";
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof(buf), v, std::chars_format::fixed, precision);
    return Utf8To16(std::string_view(buf, static_cast<size_t>(r.ptr - buf)));
  }
  Throw(ExceptionKind::kFormat);
}

}  // namespace

// Copies plain text and replaces items of the form {index,width:specifier}, where width and
// specifier are optional. Doubled braces stand for one brace, and a lone closing brace is a format
// error. With 7 as the first argument, "{0,-6:D3}" yields "007" followed by three blanks.
StringRef Format(script::Frame& frame, StringRef format, std::initializer_list<uint32_t> args) {
  if (!format) Throw(ExceptionKind::kArgument);
  std::u16string f = ToUtf16(format);
  std::vector<uint32_t> argv(args);
  std::u16string out;
  size_t i = 0;
  while (i < f.size()) {
    char16_t c = f[i];
    if (c == '}') {
      if (i + 1 < f.size() && f[i + 1] == '}') {
        out += '}';
        i += 2;
        continue;
      }
      Throw(ExceptionKind::kFormat);
    }
    if (c != '{') {
      out += c;
      ++i;
      continue;
    }
    // Tested before the search for the closing brace, or "{{" would be read as an item with a bad
    // index.
    if (i + 1 < f.size() && f[i + 1] == '{') {
      out += '{';
      i += 2;
      continue;
    }
    size_t close = f.find('}', i);
    if (close == std::u16string::npos) Throw(ExceptionKind::kFormat);
    std::u16string_view item(f.data() + i + 1, close - i - 1);
    size_t p = 0;
    uint32_t index = 0;
    if (p >= item.size() || item[p] < '0' || item[p] > '9') Throw(ExceptionKind::kFormat);
    // The bound stops the index before it can overflow. Digits left over then fail the check that
    // the whole item was consumed. The width below is held in the same way.
    while (p < item.size() && item[p] >= '0' && item[p] <= '9' && index < 1000000) {
      index = index * 10 + (item[p++] - '0');
    }
    int width = 0;
    bool left = false;
    while (p < item.size() && item[p] == ' ') ++p;
    if (p < item.size() && item[p] == ',') {
      ++p;
      while (p < item.size() && item[p] == ' ') ++p;
      if (p < item.size() && item[p] == '-') left = true, ++p;
      if (p >= item.size() || item[p] < '0' || item[p] > '9') Throw(ExceptionKind::kFormat);
      while (p < item.size() && item[p] >= '0' && item[p] <= '9' && width < 1000000) {
        width = width * 10 + (item[p++] - '0');
      }
      while (p < item.size() && item[p] == ' ') ++p;
    }
    std::u16string_view specifier;
    if (p < item.size() && item[p] == ':') {
      // The specifier takes the rest of the item, blanks included.
      specifier = item.substr(p + 1);
      p = item.size();
    }
    if (p != item.size()) Throw(ExceptionKind::kFormat);
    if (index >= argv.size()) Throw(ExceptionKind::kFormat);
    std::u16string text = FormatItem(frame, argv[index], specifier);
    // The width is a minimum: longer text is not cut. A minus sign in the item puts the padding on
    // the right.
    if (static_cast<int>(text.size()) < width) {
      std::u16string pad(static_cast<size_t>(width) - text.size(), u' ');
      text = left ? text + pad : pad + text;
    }
    out += text;
    i = close + 1;
  }
  return NewString(out);
}

}  // namespace managed
