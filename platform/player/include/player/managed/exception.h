// Managed exceptions: a guest exception object thrown as a C++ exception.
//
// A class-library failure (an index outside an array, a failed cast, a null reference, ...)
// allocates an exception object in guest memory and throws managed::ManagedException carrying
// it. The exception leaves the script method where it was raised (every Frame on the way restores
// r1 and r30 as it unwinds), keeps whatever was already changed, and propagates to the caller;
// the engine's message dispatch catches it per message.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

#include "player/managed/api.h"

namespace managed {

struct String;

// The type token of each exception class the class library raises: the metadata token of the
// class in the class library (table 0x02, type definitions). Script code raises an exception by
// its token through the class library's "Mono.Runtime::ThrowByToken".
enum class ExceptionKind : uint32_t {
  kException = 0x0200002F,          // System.Exception: tokens the runtime does not know
  kArithmetic = 0x02000103,         // System.ArithmeticException
  kArrayTypeMismatch = 0x02000104,  // System.ArrayTypeMismatchException
  kArgument = 0x020000FC,           // System.ArgumentException
  kArgumentOutOfRange = 0x020000FE, // System.ArgumentOutOfRangeException
  kDivideByZero = 0x02000128,       // System.DivideByZeroException
  kFormat = 0x02000134,             // System.FormatException
  kIndexOutOfRange = 0x02000144,    // System.IndexOutOfRangeException
  kInvalidCast = 0x02000146,        // System.InvalidCastException
  kInvalidOperation = 0x02000147,   // System.InvalidOperationException
  kNullReference = 0x02000158,      // System.NullReferenceException
  kOverflow = 0x0200016A,           // System.OverflowException
};

// Guest layout of System.Exception (and of every exception class: none adds fields).
struct ExceptionObject {
  Object header;
  bref<String> message;         // +0x08: null for the runtime's own failures
  be<uint32_t> token;           // +0x0C: the class's type token
  be<uint32_t> raiseAddress;    // +0x10: return address of the raising call, 0 when unknown
  bref<ExceptionObject> inner;  // +0x14
};
static_assert(offsetof(ExceptionObject, message) == 0x08);
static_assert(offsetof(ExceptionObject, token) == 0x0C);
static_assert(offsetof(ExceptionObject, raiseAddress) == 0x10);
static_assert(sizeof(ExceptionObject) == 0x18);

class MANAGED_API ManagedException : public std::exception {
 public:
  ManagedException(gref<ExceptionObject> object, ExceptionKind kind);
  ~ManagedException() override;
  const char* what() const noexcept override;

  // The guest exception object.
  gref<ExceptionObject> object() const { return object_; }
  uint32_t address() const { return object_.address; }
  ExceptionKind kind() const { return kind_; }
  // The managed class name, for example "System.IndexOutOfRangeException".
  const std::string& class_name() const { return class_name_; }

 private:
  gref<ExceptionObject> object_;
  ExceptionKind kind_;
  std::string class_name_;
  std::string what_;
};

// Managed name of the exception class of a kind ("System.OverflowException").
MANAGED_API const char* ExceptionClassName(ExceptionKind kind);
// The kind of a type token; kException for a token the class library does not know.
MANAGED_API ExceptionKind KindOfToken(uint32_t token);

// Allocates a new exception object of the kind's class (message null) and returns it.
MANAGED_API gref<ExceptionObject> NewException(ExceptionKind kind, uint32_t raise_address = 0);
// Allocates the exception object of the kind and throws it.
[[noreturn]] MANAGED_API void Throw(ExceptionKind kind, uint32_t raise_address = 0);
// Throws the exception of a type token (an unknown token throws System.Exception, its token kept).
[[noreturn]] MANAGED_API void ThrowByToken(uint32_t token, uint32_t raise_address = 0);
// Throws an existing guest exception object (its class decides the kind).
[[noreturn]] MANAGED_API void ThrowObject(gref<ExceptionObject> object);

// Shorthands for the common failures.
[[noreturn]] MANAGED_API void ThrowIndexOutOfRange();
[[noreturn]] MANAGED_API void ThrowNullReference();
[[noreturn]] MANAGED_API void ThrowInvalidCast();
[[noreturn]] MANAGED_API void ThrowOverflow();

// Overflow-checked 32-bit signed arithmetic as the PowerPC's overflow-recording instructions
// define it: the exact result when it fits, else the overflow exception.
inline int32_t CheckedAdd(int32_t a, int32_t b) {
  int32_t r;
  if (__builtin_add_overflow(a, b, &r)) ThrowOverflow();
  return r;
}
inline int32_t CheckedSub(int32_t a, int32_t b) {
  int32_t r;
  if (__builtin_sub_overflow(a, b, &r)) ThrowOverflow();
  return r;
}
inline int32_t CheckedMul(int32_t a, int32_t b) {
  int32_t r;
  if (__builtin_mul_overflow(a, b, &r)) ThrowOverflow();
  return r;
}
// Signed division truncating toward zero: a zero divisor raises the divide-by-zero exception, the
// smallest int divided by -1 the arithmetic exception. Remainder likewise.
MANAGED_API int32_t CheckedDiv(int32_t a, int32_t b);
MANAGED_API int32_t CheckedRem(int32_t a, int32_t b);

}  // namespace managed
