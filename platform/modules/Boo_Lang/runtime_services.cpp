// Boo.Lang.Runtime.RuntimeServices: the conversion of a boxed value to a float.
#include "boo_lang.h"

#include "player/managed/box.h"
#include "player/managed/exception.h"
#include "player/managed/runtime.h"
#include "script/guest.h"

// Picks the conversion by comparing exact class handles, because the width and signedness of the
// load must match what the box holds; reading a boxed byte as an int32 would take in neighbouring
// bytes.
float RuntimeServices_UnboxSingle(Frame&, ObjectRef value) {
  if (!value) managed::ThrowNullReference();
  const managed::Builtins& b = managed::builtins();
  const managed::ClassHandle cls = managed::ClassOf(value.address);
  const uint32_t at = value.address + managed::kBoxedValueOffset;
  if (cls == b.single) return script::Load<float>(at);
  if (cls == b.double_type) return static_cast<float>(script::Load<double>(at));
  if (cls == b.boolean) return script::Load<uint8_t>(at) != 0 ? 1.0f : 0.0f;
  if (cls == b.byte) return static_cast<float>(script::Load<uint8_t>(at));
  if (cls == b.sbyte) return static_cast<float>(script::Load<int8_t>(at));
  if (cls == b.int16) return static_cast<float>(script::Load<int16_t>(at));
  // A char counts as its 16-bit code, so a boxed 'A' gives 65.0.
  if (cls == b.uint16 || cls == b.char_type) return static_cast<float>(script::Load<uint16_t>(at));
  // Above 2^24 a float cannot hold each integer: 16777217 comes back as 16777216.
  if (cls == b.int32) return static_cast<float>(script::Load<int32_t>(at));
  if (cls == b.uint32) return static_cast<float>(script::Load<uint32_t>(at));
  if (cls == b.int64) return static_cast<float>(script::Load<int64_t>(at));
  if (cls == b.uint64) return static_cast<float>(script::Load<uint64_t>(at));
  managed::Throw(managed::ExceptionKind::kInvalidCast);
}
