// UnityEngine.Matrix4x4: a point or a direction transformed by a matrix (a transform's
// local-to-world matrix, for instance). Instance members take the address of the value.
#include "player/managed/exception.h"
#include "script/abi.h"
#include "unity_engine.h"

namespace {
engine::Mat4 LoadMatrix(uint32_t address) {
  if (!address) managed::ThrowNullReference();
  return FromGuest(script::abi::ReadValue<Matrix4x4>(address));
}
}  // namespace

Vector3 Matrix4x4_MultiplyPoint(Frame&, uint32_t self, Vector3 point) {
  return ToGuest(LoadMatrix(self).MultiplyPoint(FromGuest(point)));
}

Vector3 Matrix4x4_MultiplyPoint3x4(Frame&, uint32_t self, Vector3 point) {
  return ToGuest(LoadMatrix(self).MultiplyPoint3x4(FromGuest(point)));
}

Vector3 Matrix4x4_MultiplyVector(Frame&, uint32_t self, Vector3 direction) {
  return ToGuest(LoadMatrix(self).MultiplyVector(FromGuest(direction)));
}
