// CameraRig: the singleton, found in the scene.
#include "effects/camera_rig.h"

#include "engine_stubs.h"
#include "player/managed/class.h"

// The game object of the scene's first camera rig (the object whose focus component the central
// manager sets); null when the scene has none.
uint32_t CameraRig_get_Instance(Frame& f) {
  const ClassHandle cls = SlotClass(f, kClassCameraRig);
  const uint32_t rig = managed::CastClass(stub::Object_FindObjectOfType(f, cls), cls);
  if (!stub::Object_op_Implicit(f, rig)) return 0;
  return stub::Component_get_gameObject(f, rig);
}
