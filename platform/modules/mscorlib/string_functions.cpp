// System.String and the texts of the primitives.
#include <cmath>
#include <cstring>
#include <string>

#include "mscorlib.h"

namespace m = managed;

namespace {
// Returns its argument, so a null test of the instance can stand inside the expression that uses
// it.
StringRef Self(StringRef s) {
  if (!s) m::ThrowNullReference();
  return s;
}
// The same test for the guest address of a primitive: it runs before the load, so address zero
// raises the managed exception instead of being read.
uint32_t Value(uint32_t address) {
  if (!address) m::ThrowNullReference();
  return address;
}
}  // namespace

StringRef String_ToString(Frame&, StringRef self) { return Self(self); }

int32_t String_GetHashCode(Frame&, StringRef self) { return m::StringHash(Self(self)); }

bool String_EqualsObject(Frame&, StringRef self, ObjectRef other) {
  Self(self);
  // Comparing class handles for an exact match is enough, as .NET's string class cannot be derived
  // from. The test has to precede the next line, which treats the object as a string.
  if (!other || m::ClassOf(other) != m::builtins().string) return false;
  return m::StringEquals(self, StringRef(other.address));
}

StringRef String_Concat2(Frame&, StringRef a, StringRef b) { return m::Concat(a, b); }
StringRef String_Concat3(Frame&, StringRef a, StringRef b, StringRef c) {
  return m::Concat(a, b, c);
}
StringRef String_Concat4(Frame&, StringRef a, StringRef b, StringRef c, StringRef d) {
  return m::Concat(a, b, c, d);
}

StringRef String_ConcatObject1(Frame& f, ObjectRef a) {
  return m::ConcatObjects(f, {a.address});
}
StringRef String_ConcatObject2(Frame& f, ObjectRef a, ObjectRef b) {
  return m::ConcatObjects(f, {a.address, b.address});
}
StringRef String_ConcatObject3(Frame& f, ObjectRef a, ObjectRef b, ObjectRef c) {
  return m::ConcatObjects(f, {a.address, b.address, c.address});
}
StringRef String_ConcatObject4(Frame& f, ObjectRef a, ObjectRef b, ObjectRef c, ObjectRef d) {
  return m::ConcatObjects(f, {a.address, b.address, c.address, d.address});
}

StringRef String_ConcatObjectArray(Frame& f, m::Array<ObjectRef> parts) {
  // A missing array is an argument error in .NET, not a null reference, because the method is
  // static.
  if (!parts) m::Throw(m::ExceptionKind::kArgument);
  StringRef result = m::EmptyString();
  for (uint32_t i = 0; i < parts->length(); ++i) {
    // Each element's text is made just before it is appended, so the elements are asked for their
    // texts from left to right. The frame is passed on for that conversion.
    result = m::Concat(result, m::ObjectText(f, parts->at(i).address));
  }
  return result;
}

StringRef String_ConcatStringArray(Frame&, m::Array<StringRef> parts) {
  if (!parts) m::Throw(m::ExceptionKind::kArgument);
  StringRef result = m::EmptyString();
  // The elements are strings already, so no conversion and no frame are needed.
  for (uint32_t i = 0; i < parts->length(); ++i) result = m::Concat(result, parts->at(i));
  return result;
}

bool String_OpEquality(Frame&, StringRef a, StringRef b) { return m::StringEquals(a, b); }
bool String_OpInequality(Frame&, StringRef a, StringRef b) { return !m::StringEquals(a, b); }
bool String_EqualsStatic(Frame&, StringRef a, StringRef b) { return m::StringEquals(a, b); }
bool String_EqualsString(Frame&, StringRef self, StringRef other) {
  return m::StringEquals(Self(self), other);
}
bool String_IsNullOrEmpty(Frame&, StringRef s) { return m::IsNullOrEmpty(s); }
int32_t String_GetLength(Frame&, StringRef self) { return self->Length(); }
char16_t String_GetChars(Frame&, StringRef self, int32_t index) {
  // The cast turns a negative index into a huge one: -1 becomes 4294967295, which lies beyond the
  // end of any string.
  return self->CharAt(static_cast<uint32_t>(index));
}
StringRef String_Substring1(Frame&, StringRef self, int32_t start) {
  // The length is what remains after start: for "abcdef" and start 2 it is 6 - 2 = 4, giving
  // "cdef". A start equal to the length asks for 0 characters.
  return m::Substring(Self(self), start, self->Length() - start);
}
StringRef String_Substring2(Frame&, StringRef self, int32_t start, int32_t length) {
  return m::Substring(self, start, length);
}
StringRef String_Format1(Frame& f, StringRef format, ObjectRef a) {
  return m::Format(f, format, {a.address});
}
StringRef String_Format2(Frame& f, StringRef format, ObjectRef a, ObjectRef b) {
  return m::Format(f, format, {a.address, b.address});
}
StringRef String_Format3(Frame& f, StringRef format, ObjectRef a, ObjectRef b, ObjectRef c) {
  return m::Format(f, format, {a.address, b.address, c.address});
}

// Primitives

StringRef Int32_ToString(Frame&, uint32_t value_address) {
  return m::Int32ToString(script::Load<int32_t>(Value(value_address)));
}
int32_t Int32_GetHashCode(Frame&, uint32_t value_address) {
  // An int is its own hash, so values that Int32_Equals calls equal hash alike.
  return script::Load<int32_t>(Value(value_address));
}
bool Int32_Equals(Frame&, uint32_t value_address, ObjectRef other) {
  int32_t v = script::Load<int32_t>(Value(value_address));
  // The order matters: the class is read only from an object that is not null, and the value is
  // unboxed only once the class is known to be int32. A boxed value of another type is unequal
  // even if its number is the same.
  return other && m::ClassOf(other) == m::builtins().int32 && m::UnboxInt32(other.address) == v;
}
int32_t Int32_Parse(Frame&, StringRef text) { return m::ParseInt32(text); }
StringRef UInt32_ToString(Frame&, uint32_t value_address) {
  return m::UInt32ToString(script::Load<uint32_t>(Value(value_address)));
}
StringRef Single_ToString(Frame&, uint32_t value_address) {
  return m::FloatToString(script::Load<float>(Value(value_address)));
}
StringRef Boolean_ToString(Frame&, uint32_t value_address) {
  // One byte is loaded, and any value but zero counts as true.
  return m::BoolToString(script::Load<uint8_t>(Value(value_address)) != 0);
}
StringRef Char_ToString(Frame&, uint32_t value_address) {
  return m::CharToString(script::Load<uint16_t>(Value(value_address)));
}
StringRef Char_ToStringStatic(Frame&, char16_t c) { return m::CharToString(c); }

StringRef Boxed_ToString(Frame&, ObjectRef self) {
  if (!self) m::ThrowNullReference();
  std::string text;
  // When the box holds no primitive that has a text of its own, the class name stands in, as in
  // Object_ToString.
  if (!m::BoxedPrimitiveText(self.address, &text)) text = m::ClassNameOf(self.address);
  return m::NewStringUtf8(text);
}

int32_t Boxed_GetHashCode(Frame&, ObjectRef self) {
  if (!self) m::ThrowNullReference();
  const m::ClassInfo& info = m::ClassInfoOf(m::ClassOf(self));
  // The value's bits, folded to 32 bits (the class library's hash of each primitive).
  const uint8_t* p = script::Host(self.address + m::kBoxedValueOffset);
  uint32_t h = 0;
  // Each round turns h left by 8 bits and mixes in the next byte. The bytes 00 00 01 02 give
  // 0x102. With 8 bytes, the four later turns bring the first word back into place, so the result
  // is the first word XOR the second.
  for (uint32_t i = 0; i < info.value_size; ++i) h = (h << 8 | h >> 24) ^ p[i];
  return static_cast<int32_t>(h);
}

bool Boxed_Equals(Frame&, ObjectRef self, ObjectRef other) {
  if (!self) m::ThrowNullReference();
  // Unequal classes end the comparison here, so below both boxes hold the same type and one
  // value_size serves both.
  if (!other || m::ClassOf(other) != m::ClassOf(self)) return false;
  const m::ClassInfo& info = m::ClassInfoOf(m::ClassOf(self));
  const m::Builtins& b = m::builtins();
  // Floats cannot be compared by their bytes: 0.0 and -0.0 differ in bits but are equal, and two
  // NaNs count as equal here whatever their bits, though == says otherwise.
  if (info.handle == b.single) {
    return m::UnboxSingle(self.address) == m::UnboxSingle(other.address) ||
           (std::isnan(m::UnboxSingle(self.address)) && std::isnan(m::UnboxSingle(other.address)));
  }
  // The value starts kBoxedValueOffset bytes into the box; what comes before it is not compared.
  return std::memcmp(script::Host(self.address + m::kBoxedValueOffset),
                     script::Host(other.address + m::kBoxedValueOffset), info.value_size) == 0;
}

// Padding

namespace {
StringRef Padded(StringRef self, int32_t total_width, bool before) {
  Self(self);
  // Has to precede the length test, which would otherwise take a negative width for one that is
  // short enough and return the text.
  if (total_width < 0) m::Throw(m::ExceptionKind::kArgumentOutOfRange);
  const int32_t length = self->Length();
  // Returns the same string object without a copy, and keeps the subtraction below above zero.
  if (total_width <= length) return self;
  // For "ab" and width 5 this makes 5 - 2 = 3 blanks.
  const std::u16string blanks(static_cast<size_t>(total_width - length), u' ');
  const std::u16string text = m::ToUtf16(self);
  return m::NewString(before ? blanks + text : text + blanks);
}
}  // namespace

StringRef String_PadLeft(Frame&, StringRef self, int32_t total_width) {
  return Padded(self, total_width, true);
}
StringRef String_PadRight(Frame&, StringRef self, int32_t total_width) {
  return Padded(self, total_width, false);
}
