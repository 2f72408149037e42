// Managed strings: +8 length (UTF-16 units), the units big-endian from +12, followed by a zero
// unit that the length does not count. Strings are immutable once made.
//
// Texts of values (the class library's ToString of the primitives and of boxed values):
// - int32, uint32, int64 and the smaller integers: decimal, a leading '-' for negative values.
// - bool: "True" / "False".
// - float and double: the shortest digit string that reads back to the same value (round trip),
//   written as the class library writes it: fixed notation while the decimal exponent e of the
//   first digit lies in -5 < e < 15 ("0", "1", "-2.5", "0.0001", "123456.8"), otherwise
//   scientific with an upper-case E, a sign and at least two exponent digits ("1E+15",
//   "1.5E-05", "3.4028235E+38"); negative zero is "-0"; "NaN", "Infinity", "-Infinity".
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "player/managed/api.h"
#include "player/managed/exception.h"

namespace script {
class Frame;
}

namespace managed {

struct String {
  Object header;
  be<int32_t> length;  // +0x08
  // UTF-16BE units from +0x0C

  // With the null test (null-reference exception).
  int32_t Length() const {
    if (IsNullHost(this)) ThrowNullReference();
    return length;
  }
  // Unit i, index checked unsigned against the length (index-out-of-range exception).
  char16_t CharAt(uint32_t i) const {
    if (IsNullHost(this)) ThrowNullReference();
    if (i >= static_cast<uint32_t>(length.get())) ThrowIndexOutOfRange();
    return rex::load_be<char16_t>(reinterpret_cast<const uint8_t*>(this) + 0x0C + 2 * i);
  }
};
static_assert(offsetof(String, length) == 0x08);
constexpr uint32_t kStringCharsOffset = 0x0C;

using StringRef = gref<String>;

MANAGED_API StringRef NewString(std::u16string_view text);
MANAGED_API StringRef NewStringUtf8(std::string_view text);
// The empty string (one shared object, System.String::Empty).
MANAGED_API StringRef EmptyString();
// A string literal: made once per distinct text and kept (literals of the modules' tables).
MANAGED_API StringRef InternString(std::string_view utf8);

// The text of a string as UTF-8 (null gives ""); unpaired surrogates become U+FFFD.
MANAGED_API std::string ToUtf8(StringRef s);
MANAGED_API std::u16string ToUtf16(StringRef s);

// Ordinal equality (unit by unit); two nulls are equal, null and a string are not.
MANAGED_API bool StringEquals(StringRef a, StringRef b);
// String.IsNullOrEmpty.
MANAGED_API bool IsNullOrEmpty(StringRef s);
MANAGED_API int32_t StringHash(StringRef s);

// String.Concat of strings: a null part counts as empty. The result is a new string, except that
// concatenating with only empty parts returns the empty string.
MANAGED_API StringRef Concat(StringRef a, StringRef b);
MANAGED_API StringRef Concat(StringRef a, StringRef b, StringRef c);
MANAGED_API StringRef Concat(StringRef a, StringRef b, StringRef c, StringRef d);
MANAGED_API StringRef ConcatAll(std::initializer_list<StringRef> parts);

// String.Substring with the class library's checks (argument-out-of-range exception).
MANAGED_API StringRef Substring(StringRef s, int32_t start, int32_t length);
// The one-unit string of a char (Char.ToString).
MANAGED_API StringRef CharToString(char16_t c);

// Texts of values (the format is given at the top of this header).
MANAGED_API std::string Int32Text(int32_t v);
MANAGED_API std::string UInt32Text(uint32_t v);
MANAGED_API std::string Int64Text(int64_t v);
MANAGED_API std::string FloatText(float v);
MANAGED_API std::string DoubleText(double v);
MANAGED_API StringRef Int32ToString(int32_t v);
MANAGED_API StringRef UInt32ToString(uint32_t v);
MANAGED_API StringRef FloatToString(float v);
MANAGED_API StringRef BoolToString(bool v);

// Int32.Parse: optional white space, an optional sign, decimal digits, optional white space. A
// null string raises the argument exception (ArgumentNullException is an ArgumentException), an
// empty or malformed text the format exception, a value outside the int32 range the overflow
// exception.
MANAGED_API int32_t ParseInt32(StringRef s);

// The text of an object, as String.Concat(object, ...) takes it: null gives the empty string, a
// string itself, a boxed primitive its value text; any other object the result of its text-form
// operation (class-table slot 0x28), called through the frame. A null result counts as empty.
MANAGED_API StringRef ObjectText(script::Frame& frame, uint32_t object);
// String.Concat of object texts.
MANAGED_API StringRef ConcatObjects(script::Frame& frame, std::initializer_list<uint32_t> objects);
// String.Format with up to three object arguments: "{0}", "{1}", "{2}" are replaced by the
// arguments' texts, "{{" and "}}" give braces; an index beyond the arguments or a malformed item
// raises the format exception, a null format the argument exception. Alignment and format
// specifiers ("{0,5}", "{0:D2}") are taken for integers and floats as the class library's:
// width pads with blanks (left for a negative width), "D<n>" zero-pads integers, "F<n>" fixes
// float decimals; other specifiers raise the format exception.
MANAGED_API StringRef Format(script::Frame& frame, StringRef format,
                             std::initializer_list<uint32_t> args);

}  // namespace managed
