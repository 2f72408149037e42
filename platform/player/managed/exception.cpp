// Managed exceptions.
#include "player/managed/exception.h"

#include <limits>

#include "internal.h"
#include "player/managed/object.h"
#include "player/managed/runtime.h"
#include "player/managed/string.h"

namespace managed {

namespace {

// Raises managed exceptions as C++ exceptions that carry a managed object. The throwing functions
// settle on a kind and an object, then throw a ManagedException, which composes its text once on
// construction. The numeric value of a kind doubles as a class token, so one table serves both the
// lookup of names and the mapping of tokens to kinds. The checked division helpers and the short
// throwers all go through Throw.
struct KindName {
  ExceptionKind kind;
  const char* name;
};
// A kind without a row here is reported as System.Exception by both lookups.
constexpr KindName kKindNames[] = {
    {ExceptionKind::kException, "System.Exception"},
    {ExceptionKind::kArithmetic, "System.ArithmeticException"},
    {ExceptionKind::kArrayTypeMismatch, "System.ArrayTypeMismatchException"},
    {ExceptionKind::kArgument, "System.ArgumentException"},
    {ExceptionKind::kArgumentOutOfRange, "System.ArgumentOutOfRangeException"},
    {ExceptionKind::kDivideByZero, "System.DivideByZeroException"},
    {ExceptionKind::kFormat, "System.FormatException"},
    {ExceptionKind::kIndexOutOfRange, "System.IndexOutOfRangeException"},
    {ExceptionKind::kInvalidCast, "System.InvalidCastException"},
    {ExceptionKind::kInvalidOperation, "System.InvalidOperationException"},
    {ExceptionKind::kNullReference, "System.NullReferenceException"},
    {ExceptionKind::kOverflow, "System.OverflowException"},
};

}  // namespace

// The name comes from the object's actual class when there is an object, otherwise from the kind.
// The text is the name alone or, with a message, has the form "System.FormatException: message".
ManagedException::ManagedException(gref<ExceptionObject> object, ExceptionKind kind)
    : object_(object), kind_(kind) {
  class_name_ = object ? ClassNameOf(object.address) : ExceptionClassName(kind);
  what_ = class_name_;
  if (object && object->message) {
    what_ += ": ";
    what_ += ToUtf8(object->message);
  }
}

ManagedException::~ManagedException() = default;

// The pointer refers to text held in this object, so it is valid only while the exception lives.
const char* ManagedException::what() const noexcept { return what_.c_str(); }

const char* ExceptionClassName(ExceptionKind kind) {
  for (const auto& k : kKindNames) {
    if (k.kind == kind) return k.name;
  }
  return "System.Exception";
}

ExceptionKind KindOfToken(uint32_t token) {
  for (const auto& k : kKindNames) {
    if (static_cast<uint32_t>(k.kind) == token) return k.kind;
  }
  return ExceptionKind::kException;
}

gref<ExceptionObject> NewException(ExceptionKind kind, uint32_t raise_address) {
  ClassHandle cls = FindClassByToken(static_cast<uint32_t>(kind));
  // When no class is found for the token, the base exception class stands in, while the token
  // field still records the requested kind.
  if (!cls) cls = builtins().exception;
  auto e = gref<ExceptionObject>(NewObject(cls));
  e->token = static_cast<uint32_t>(kind);
  e->raiseAddress = raise_address;
  return e;
}

void Throw(ExceptionKind kind, uint32_t raise_address) {
  throw ManagedException(NewException(kind, raise_address), kind);
}

void ThrowByToken(uint32_t token, uint32_t raise_address) {
  ExceptionKind kind = KindOfToken(token);
  auto e = NewException(kind, raise_address);
  e->token = token;  // an unknown token stays visible on the System.Exception raised for it
  throw ManagedException(e, kind);
}

void ThrowObject(gref<ExceptionObject> object) {
  if (!object) ThrowNullReference();
  ExceptionKind kind = ExceptionKind::kException;
  // The nearest class with a nonzero token decides the kind, so a class without one that derives
  // from System.FormatException is thrown as kFormat.
  for (const ClassInfo* c = GetClassInfo(ClassOf(object)); c; c = c->base) {
    if (c->token) {
      kind = KindOfToken(c->token);
      break;
    }
  }
  throw ManagedException(object, kind);
}

void ThrowIndexOutOfRange() { Throw(ExceptionKind::kIndexOutOfRange); }
void ThrowNullReference() { Throw(ExceptionKind::kNullReference); }
void ThrowInvalidCast() { Throw(ExceptionKind::kInvalidCast); }
void ThrowOverflow() { Throw(ExceptionKind::kOverflow); }

// Both tests must precede the division, since C++ leaves these cases undefined: -2147483648 / -1
// would be 2147483648, one above the largest int32_t. Other quotients truncate toward zero, so -7
// / 2 gives -3.
int32_t CheckedDiv(int32_t a, int32_t b) {
  if (b == 0) Throw(ExceptionKind::kDivideByZero);
  if (a == std::numeric_limits<int32_t>::min() && b == -1) Throw(ExceptionKind::kArithmetic);
  return a / b;
}

int32_t CheckedRem(int32_t a, int32_t b) {
  if (b == 0) Throw(ExceptionKind::kDivideByZero);
  // The remainder would be 0 mathematically, but % is undefined whenever the quotient does not
  // fit.
  if (a == std::numeric_limits<int32_t>::min() && b == -1) Throw(ExceptionKind::kArithmetic);
  return a % b;
}

}  // namespace managed

// A read or write through a null guest reference in script code or the engine (script/guest.h).
void script::NullReference() { managed::ThrowNullReference(); }

