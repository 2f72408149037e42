// WaterReflectRefract: its render targets and extra cameras, the viewing camera's settings copied
// to them, their release, the waves and the mode choice.
#include "class_library_stubs.h"
#include "engine_stubs.h"
#include "player/managed/object.h"
#include "player/managed/class.h"
#include "reflection_stubs.h"
#include "screen_filter_helpers.h"
#include "water_reflect_refract.h"

using script::ToSingle;
using script::Widen;

namespace {

// What a pass's target and cameras are kept in, and the names they are made with.
struct PassObjects {
  // Pointers to members let EnsurePass serve both passes with the same code. The target, its size
  // and its table must belong to the same pass, or one pass would destroy or reuse the other's
  // objects.
  bref<Object> WaterReflectRefract::*target;
  be<int32_t> WaterReflectRefract::*target_size;
  bref<Object> WaterReflectRefract::*table;
  uint32_t target_prefix, camera_prefix;  // the names' slots
};
constexpr PassObjects kReflection{&WaterReflectRefract::reflectionTarget,
                                  &WaterReflectRefract::reflectionTargetSize,
                                  &WaterReflectRefract::reflectionCameraTable,
                                  kWrrReflectionTargetPrefix, kWrrReflectionCameraPrefix};
constexpr PassObjects kRefraction{&WaterReflectRefract::refractionTarget,
                                  &WaterReflectRefract::refractionTargetSize,
                                  &WaterReflectRefract::refractionCameraTable,
                                  kWrrRefractionTargetPrefix, kWrrRefractionCameraPrefix};

// The instance ID is put into frame memory because the conversion takes the number's address.
StringRef IdText(Frame& f, uint32_t object) {
  return stub::Int32_ToString(f, f.AllocValue(be<int32_t>(stub::Object_GetInstanceID(f, object))));
}

// The pass's target (made again for a new size) and the viewing camera's extra camera for it
// (made once), written to `out`.
void EnsurePass(Frame& f, gref<WaterReflectRefract> self, uint32_t viewing, uint32_t out,
                const PassObjects& pass) {
  WaterReflectRefract& s = *self;
  // The target is made when there is none or when targetSize has changed since it was made. After
  // a change from 256 to 512, the old texture is destroyed and a 512 by 512 one takes its place.
  if (!stub::Object_op_Implicit(f, (s.*pass.target).raw) || s.*pass.target_size != s.targetSize) {
    if (stub::Object_op_Implicit(f, (s.*pass.target).raw)) {
      stub::Object_DestroyImmediate(f, (s.*pass.target).raw);
    }
    const int32_t size = s.targetSize;
    const uint32_t target = stub::RenderTexture_New(f, size, size, kWrrTargetDepth);
    s.*pass.target = gref<Object>(target);
    stub::Object_set_name(f, target, stub::String_Concat2(f, SlotString(f, pass.target_prefix),
                                                          IdText(f, self.address)));
    stub::RenderTexture_set_isPowerOfTwo(f, target, true);
    stub::Object_set_hideFlags(f, target, kWrrTargetHideFlags);
    // Remembers the size this target was made for, so the next call with the same targetSize keeps
    // it.
    s.*pass.target_size = s.targetSize;
  }
  const ClassHandle camera_class = SlotClass(f, kClassCamera);
  // An absent entry or one that is not a camera gives null here, and a camera that has been
  // destroyed fails the test below. In these cases a new camera is made and takes over the entry.
  uint32_t camera =
      managed::AsInstance(stub::Hashtable_GetItem(f, (s.*pass.table).raw, viewing), camera_class);
  if (!stub::Object_op_Implicit(f, camera)) {
    // The name joins the surface's ID and the viewing camera's ID, which tells apart the cameras
    // of different surfaces and viewers.
    const StringRef name =
        stub::String_Concat4(f, SlotString(f, pass.camera_prefix), IdText(f, self.address),
                             SlotString(f, kWrrNameJoiner), IdText(f, viewing));
    // The object is created with a camera and a sky component together. CopyCameraSettings relies
    // on the sky being there, as it switches that component on or off.
    const uint32_t types = stub::Runtime_NewArray(f, SlotClass(f, kClassTypeWord), 2);
    *gref<be<uint32_t>>(managed::ArrayElementAddress(types, 0)) = camera_class;
    *gref<be<uint32_t>>(managed::ArrayElementAddress(types, 1)) = SlotClass(f, kClassSkybox);
    const uint32_t object = stub::GameObject_CreateWithComponents(f, name, types);
    camera = stub::GameObject_GetComponent(f, object, camera_class);
    // A disabled camera is not drawn by the engine's own frame loop; it renders only when a pass
    // calls Camera_Render.
    stub::Behaviour_set_enabled(f, camera, false);
    const uint32_t surface = stub::Component_get_transform(f, self.address);
    const uint32_t placed = stub::Component_get_transform(f, camera);
    // This is just a starting place at the surface: the passes set the transform again before they
    // render.
    stub::Transform_set_position(f, placed, stub::Transform_get_position(f, surface));
    stub::Transform_set_rotation(f, placed, stub::Transform_get_rotation(f, surface));
    stub::GameObject_AddComponent(f, object, SlotClass(f, kClassFlareLayer));
    stub::Object_set_hideFlags(f, object, kWrrCameraHideFlags);
    // The table is how the next call finds this camera and how ReleaseCameras reaches it for
    // destruction.
    stub::Hashtable_SetItem(f, (s.*pass.table).raw, viewing, camera);
  }
  *gref<be<uint32_t>>(out) = camera;
}

// Destroys the game object of every camera of the table (a value that is not a camera raises the
// invalid-cast exception and leaves the table as it is), then empties it.
void ReleaseCameras(Frame& f, uint32_t table) {
  // The entries stay in the table during the walk, since changing a Hashtable makes its enumerator
  // invalid. They are removed together at the end.
  const uint32_t walk = stub::Hashtable_GetEnumerator(f, table);
  while (stub::HashtableEnumerator_MoveNext(f, walk)) {
    const uint32_t camera = managed::CastClass(stub::HashtableEnumerator_GetValue(f, walk),
                                               SlotClass(f, kClassCamera));
    // The whole game object is destroyed, not just the camera, so its sky and flare components go
    // with it.
    stub::Object_DestroyImmediate(f, stub::Component_get_gameObject(f, camera));
  }
  // The class library's table walk holds nothing to give back: it is not disposable.
  stub::Hashtable_Clear(f, table);
}

// A sky component of the camera's object, none when it has none.
uint32_t SkyOf(Frame& f, uint32_t camera) {
  const ClassHandle sky = SlotClass(f, kClassSkybox);
  return managed::AsInstance(stub::Component_GetComponent(f, camera, sky), sky);
}

}  // namespace

// Both outputs are set to 0 before any object is made, so the caller can tell which passes have a
// camera. For mode 1 the reflection word is filled and the refraction word stays 0.
void WaterReflectRefract_EnsurePassObjects(Frame& f, gref<WaterReflectRefract> self,
                                           uint32_t camera, uint32_t reflection_out,
                                           uint32_t refraction_out) {
  const int32_t mode = fn::WaterReflectRefract_EffectiveMode(f, self);
  *gref<be<uint32_t>>(reflection_out) = 0u;
  *gref<be<uint32_t>>(refraction_out) = 0u;
  if (mode >= kReflectOnly) EnsurePass(f, self, camera, reflection_out, kReflection);
  if (mode >= kReflectRefract) EnsurePass(f, self, camera, refraction_out, kRefraction);
}

// Runs in every pass, so a change to the viewing camera reaches the extra camera before its next
// render. A destination of 0 stands for a pass that the mode leaves out.
void WaterReflectRefract_CopyCameraSettings(Frame& f, gref<WaterReflectRefract>, uint32_t source,
                                            uint32_t destination) {
  if (stub::Object_op_Equality(f, destination, 0)) return;
  stub::Camera_set_clearFlags(f, destination, stub::Camera_get_clearFlags(f, source));
  stub::Camera_set_backgroundColor(f, destination, stub::Camera_get_backgroundColor(f, source));
  // The sky component matters only when the viewing camera clears with the sky. With another clear
  // mode the extra camera's component is left as it was.
  if (stub::Camera_get_clearFlags(f, source) == kWrrSkyClear) {
    const uint32_t sky = SkyOf(f, source);
    const uint32_t own = SkyOf(f, destination);
    // Without a sky component or a material on it, the viewing camera shows the scene's general
    // sky. Switching the extra camera's component off makes it do the same.
    if (!stub::Object_op_Implicit(f, sky) ||
        !stub::Object_op_Implicit(f, stub::Skybox_get_material(f, sky))) {
      stub::Behaviour_set_enabled(f, own, false);
    } else {
      stub::Behaviour_set_enabled(f, own, true);
      stub::Skybox_set_material(f, own, stub::Skybox_get_material(f, sky));
    }
  }
  stub::Camera_set_farClipPlane(f, destination, stub::Camera_get_farClipPlane(f, source));
  stub::Camera_set_nearClipPlane(f, destination, stub::Camera_get_nearClipPlane(f, source));
  stub::Camera_set_orthographic(f, destination, stub::Camera_get_orthographic(f, source));
  stub::Camera_set_fieldOfView(f, destination, stub::Camera_get_fieldOfView(f, source));
  // The target is square while the screen usually is not, so the aspect is copied and not left to
  // follow the texture. AimExtraCamera later replaces the projection matrix itself.
  stub::Camera_set_aspect(f, destination, stub::Camera_get_aspect(f, source));
  stub::Camera_set_orthographicSize(f, destination, stub::Camera_get_orthographicSize(f, source));
}

// After this the target fields are null and the tables are empty but still usable, so the next
// pass makes its objects anew. The recorded target sizes can stay, because a missing target is
// enough to have it made again.
void WaterReflectRefract_ReleasePassObjects(Frame& f, gref<WaterReflectRefract> self) {
  if (stub::Object_op_Implicit(f, self->reflectionTarget.raw)) {
    stub::Object_DestroyImmediate(f, self->reflectionTarget.raw);
    self->reflectionTarget = gref<Object>(0u);
  }
  if (stub::Object_op_Implicit(f, self->refractionTarget.raw)) {
    stub::Object_DestroyImmediate(f, self->refractionTarget.raw);
    self->refractionTarget = gref<Object>(0u);
  }
  ReleaseCameras(f, self->reflectionCameraTable.raw);
  ReleaseCameras(f, self->refractionCameraTable.raw);
}

// Turns the material's wave speed and scale into offsets for the current time, and writes them
// both as vectors and as two matrices. The offsets come from the absolute time, not from a running
// sum, so a skipped frame causes no drift.
void WaterReflectRefract_AnimateWaves(Frame& f, gref<WaterReflectRefract> self) {
  const uint32_t renderer = stub::Component_get_renderer(f, self.address);
  if (!stub::Object_op_Implicit(f, renderer)) return;
  const uint32_t m = stub::Renderer_get_sharedMaterial(f, renderer);
  if (!stub::Object_op_Implicit(f, m)) return;
  // Reads one of eleven consecutive constants: 0 and 1 scale the second wave, 2 divides the time,
  // 3 to 6 are the wrap lengths, and 7 to 10 are the z parts of the two matrices.
  auto k = [&](uint32_t i) { return SlotFloat(f, kWrrWaves + i); };
  const Vector4 speed = stub::Material_GetVector(f, m, SlotString(f, kWrrWaveSpeed));
  const float s = stub::Material_GetFloat(f, m, SlotString(f, kWrrWaveScale));
  // The first wave uses the plain scale on both axes (x and y); the second wave has a factor of
  // its own for each axis (z and w).
  const Vector4 scale =
      FilterVector(f, s, s, ToSingle(Widen(s) * Widen(k(0))), ToSingle(Widen(s) * Widen(k(1))));
  const double t = Widen(stub::Time_get_time(f)) / Widen(k(2));
  const float speeds[4] = {speed.x, speed.y, speed.z, speed.w};
  const float scales[4] = {scale.x, scale.y, scale.z, scale.w};
  float offsets[4];
  for (uint32_t i = 0; i < 4; ++i) {
    // The product stays in double precision until it is wrapped, and only the small remainder is
    // rounded to single. A product of 2.25 with a wrap length of 1 gives 0.25, so the offset does
    // not lose precision as the time grows.
    offsets[i] = ToSingle(stub::Runtime_DoubleRemainder(
        f, Widen(speeds[i]) * Widen(scales[i]) * t, Widen(k(3 + i))));
  }
  const Vector4 offset{offsets[0], offsets[1], offsets[2], offsets[3]};
  stub::Material_SetVector(f, m, SlotString(f, kWrrWaveOffset), offset);
  stub::Material_SetVector(f, m, SlotString(f, kWrrWaveScale4), scale);
  const Vector3 size = stub::Bounds_get_size(f, f.AllocValue(stub::Renderer_get_bounds(f, renderer)));
  auto times = [](float a, float b) { return ToSingle(Widen(a) * Widen(b)); };
  // The first matrix takes the x and y parts of offset and scale, the second the z and w parts.
  // The scale is multiplied by the surface's x and z extents: a width of 10 with a scale of 0.5
  // gives 5.
  stub::Material_SetMatrix(
      f, m, SlotString(f, kWrrWaveMatrix1),
      stub::Matrix4x4_TRS(f, Vector3{offset.x, offset.y, k(7)}, stub::Quaternion_get_identity(f),
                          Vector3{times(size.x, scale.x), times(size.z, scale.y), k(8)}));
  stub::Material_SetMatrix(
      f, m, SlotString(f, kWrrWaveMatrix2),
      stub::Matrix4x4_TRS(f, Vector3{offset.z, offset.w, k(9)}, stub::Quaternion_get_identity(f),
                          Vector3{times(size.x, scale.z), times(size.z, scale.w), k(10)}));
}

// Gives the smaller of the two: supported 1 and requested 2 give 1. It only reads the fields, so
// its answer is as recent as the last stored supportedMode.
int32_t WaterReflectRefract_EffectiveMode(Frame&, gref<WaterReflectRefract> self) {
  const int32_t supported = self->supportedMode, requested = self->requestedMode;
  return supported < requested ? supported : requested;
}

// Returns the mode without storing it; RenderPasses writes it to supportedMode.
int32_t WaterReflectRefract_DetectSupportedMode(Frame& f, gref<WaterReflectRefract> self) {
  if (!stub::SystemInfo_get_supportsRenderTextures(f)) return kFlat;
  const uint32_t renderer = stub::Component_get_renderer(f, self.address);
  if (!stub::Object_op_Implicit(f, renderer)) return kFlat;
  const uint32_t m = stub::Renderer_get_sharedMaterial(f, renderer);
  if (!stub::Object_op_Implicit(f, m)) return kFlat;
  // The false keeps the lookup to the material's own shader, without its fallbacks. A tag that
  // matches neither of the two names below counts as flat.
  const StringRef tag = stub::Material_GetTag(f, m, SlotString(f, kWrrModeTag), false);
  if (stub::String_OpEquality(f, tag, SlotString(f, kWrrRefractiveTag))) return kReflectRefract;
  if (stub::String_OpEquality(f, tag, SlotString(f, kWrrReflectiveTag))) return kReflectOnly;
  return kFlat;
}
