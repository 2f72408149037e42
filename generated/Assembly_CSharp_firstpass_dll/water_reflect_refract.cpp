// WaterReflectRefract: its constructor and its per-camera passes; its reflection maths.
#include "water_reflect_refract.h"

#include "class_library_stubs.h"
#include "engine_stubs.h"
#include "player/managed/object.h"
#include "player/managed/exception.h"
#include "reflection_maths.h"
#include "reflection_stubs.h"
#include "screen_filter_helpers.h"

using script::ToSingle;
using script::Widen;

// The two tables are separate objects, so one viewing camera can be a key in both with a different
// extra camera behind it. The supported mode starts at the highest value, which makes
// EffectiveMode return the requested mode until the first pass stores what DetectSupportedMode
// found. The base constructor runs last, after the defaults are set.
void WaterReflectRefract_ctor(Frame& f, gref<WaterReflectRefract> self) {
  const ClassHandle table = SlotClass(f, kClassHashtable);
  const uint32_t reflections = managed::New<Object>(table).address;
  stub::Hashtable_Ctor(f, reflections);
  self->reflectionCameraTable = gref<Object>(reflections);
  const uint32_t refractions = managed::New<Object>(table).address;
  stub::Hashtable_Ctor(f, refractions);
  self->refractionCameraTable = gref<Object>(refractions);
  self->requestedMode = kWrrDefaultMode;
  self->zeroSettingInPasses = true;
  self->targetSize = kWrrDefaultTargetSize;
  self->planeShift = SlotFloat(f, kWrrDefaultPlaneShift);
  self->reflectionMask = kWrrDefaultMask;
  self->refractionMask = kWrrDefaultMask;
  self->supportedMode = kWrrDefaultMode;
  stub::MonoBehaviour_ctor(f, self.address);
}

void WaterReflectRefract_Idle(Frame&, gref<WaterReflectRefract>) {}

namespace {

// Refers to the class's shared static block, not to a copy, so a write through it is seen by the
// other surfaces.
gref<WaterReflectRefractStatics> StaticsOf(Frame& f) {
  return script::Statics<WaterReflectRefractStatics>(f, SlotClass(f, kClassWaterReflectRefract));
}

uint32_t SurfaceMaterial(Frame& f, gref<WaterReflectRefract> self) {
  return stub::Renderer_get_sharedMaterial(f, stub::Component_get_renderer(f, self.address));
}

// The pass's state the callback changes on the engine while it runs: given back also when an
// operation raises, so that no later frame draws with inverted culling, without per-pixel lights
// or with every surface's passes shut off.
struct PassState {
  // Set only after the light count has been put to 0. When an operation raises before that,
  // Restore leaves the count alone and does not write a saved value that was perhaps never read.
  bool zeroed = false;
  int32_t saved = 0;
  void Restore(Frame& f) const {
    if (zeroed) stub::QualitySettings_set_pixelLightCount(f, saved);
    stub::GL_SetRevertBackfacing(f, false);
    StaticsOf(f)->renderingNow = false;
  }
};

// The extra camera's place: the viewing camera's matrix, clip plane and projection, the mask
// without the water's layer and the surface's target.
void AimExtraCamera(Frame& f, gref<WaterReflectRefract> self, uint32_t viewing, uint32_t camera,
                    Vector3 point, Vector3 normal, float side, int32_t mask, uint32_t target) {
  // The clip plane is worked out for the extra camera, not for the viewing one. Both passes
  // therefore set the extra camera's view matrix before they call this.
  const Vector4 clip = fn::WaterReflectRefract_CameraClipPlane(f, self, camera, point, normal, side);
  // The projection is copied into frame memory because the next call changes it in place through
  // its address. The viewing camera keeps its own projection.
  const uint32_t projection = f.AllocValue(stub::Camera_get_projectionMatrix(f, viewing));
  fn::WaterReflectRefract_ObliqueClipProjection(f, projection, clip);
  stub::Camera_set_projectionMatrix(f, camera, *gref<Matrix4x4>(projection));
  // The mask is combined as unsigned bits and turned back to signed. The default -1 (all layers)
  // becomes 0xFFFFFFEF, which is every layer but number 4.
  stub::Camera_set_cullingMask(f, camera,
                               static_cast<int32_t>(static_cast<uint32_t>(mask) & kWrrKeptLayers));
  stub::Camera_set_targetTexture(f, camera, target);
}

// Renders the scene through a view mirrored in the water plane. The order matters: the view matrix
// comes before the clip plane, the inverted culling surrounds the render, and the texture goes to
// the material once it has been drawn.
void ReflectionPass(Frame& f, gref<WaterReflectRefract> self, uint32_t viewing, uint32_t camera,
                    Vector3 point, Vector3 normal) {
  // The plane holds the points x with normal . x + d = 0, moved along the normal by planeShift.
  // With normal (0, 1, 0), point (0, 3, 0) and a shift of 0.5, d is -3.5, so the mirror lies at y
  // = 3.5.
  const float d = ToSingle(-Widen(stub::Vector3_Dot(f, normal, point)) - Widen(self->planeShift));
  const Vector4 plane = FilterVector(f, normal.x, normal.y, normal.z, d);
  // MirrorMatrix fills this matrix through its address.
  const uint32_t mirror = f.AllocValue(stub::Matrix4x4_get_zero(f));
  fn::WaterReflectRefract_MirrorMatrix(f, mirror, plane);
  const uint32_t eye = stub::Component_get_transform(f, viewing);
  const Vector3 old = stub::Transform_get_position(f, eye);
  const Vector3 mirrored = stub::Matrix4x4_MultiplyPoint(f, mirror, old);
  // The mirror stands on the right, so a world point is mirrored first and then taken into the
  // viewing camera's space.
  stub::Camera_set_worldToCameraMatrix(
      f, camera,
      stub::Matrix4x4_op_Multiply(f, stub::Camera_get_worldToCameraMatrix(f, viewing),
                                  *gref<Matrix4x4>(mirror)));
  AimExtraCamera(f, self, viewing, camera, point, normal, SlotFloat(f, kWrrReflectionSide),
                 self->reflectionMask, self->reflectionTarget.raw);
  // A mirrored view turns the winding of every triangle round, so without this the front faces
  // would be culled and the back faces drawn.
  stub::GL_SetRevertBackfacing(f, true);
  const uint32_t placed = stub::Component_get_transform(f, camera);
  stub::Transform_set_position(f, placed, mirrored);
  const Vector3 e = stub::Transform_get_eulerAngles(f, eye);
  // The pitch changes sign while the other two angles stay: (30, 45, 0) becomes (-30, 45, 0).
  stub::Transform_set_eulerAngles(f, placed, Vector3{ToSingle(-Widen(e.x)), e.y, e.z});
  stub::Camera_Render(f, camera);
  // `old` is the viewing camera's position, so after the render the extra camera stands where the
  // viewer is, with the mirrored angles still set.
  stub::Transform_set_position(f, placed, old);
  stub::GL_SetRevertBackfacing(f, false);
  stub::Material_SetTexture(f, SurfaceMaterial(f, self), SlotString(f, kWrrReflectionTexture),
                            self->reflectionTarget.raw);
}

// The view is the viewing camera's own, so the culling stays as it is. Only the clip plane, with
// this pass's side value, the mask and the target differ from what the viewer uses.
void RefractionPass(Frame& f, gref<WaterReflectRefract> self, uint32_t viewing, uint32_t camera,
                    Vector3 point, Vector3 normal) {
  stub::Camera_set_worldToCameraMatrix(f, camera, stub::Camera_get_worldToCameraMatrix(f, viewing));
  AimExtraCamera(f, self, viewing, camera, point, normal, SlotFloat(f, kWrrRefractionSide),
                 self->refractionMask, self->refractionTarget.raw);
  const uint32_t eye = stub::Component_get_transform(f, viewing);
  const uint32_t placed = stub::Component_get_transform(f, camera);
  stub::Transform_set_position(f, placed, stub::Transform_get_position(f, eye));
  stub::Transform_set_rotation(f, placed, stub::Transform_get_rotation(f, eye));
  stub::Camera_Render(f, camera);
  stub::Material_SetTexture(f, SurfaceMaterial(f, self), SlotString(f, kWrrRefractionTexture),
                            self->refractionTarget.raw);
}

// The mode's keyword on and the two others off, in the order flat, reflect, refract.
void SwitchModeKeywords(Frame& f, int32_t mode) {
  // k is both a mode and an offset into the three consecutive keyword slots: for mode 1 the second
  // keyword goes on, the first and third off.
  for (int32_t k = 0; k < 3; ++k) {
    const StringRef keyword = SlotString(f, kWrrKeywords + static_cast<uint32_t>(k));
    if (k == mode) {
      stub::Shader_EnableKeyword(f, keyword);
    } else {
      stub::Shader_DisableKeyword(f, keyword);
    }
  }
}

}  // namespace

// The checks that end the callback early come before any state is changed, so those returns have
// nothing to restore.
void WaterReflectRefract_RenderPasses(Frame& f, gref<WaterReflectRefract> self) {
  if (!stub::Behaviour_get_enabled(f, self.address)) return;
  const uint32_t renderer = stub::Component_get_renderer(f, self.address);
  if (!stub::Object_op_Implicit(f, renderer)) return;
  if (!stub::Object_op_Implicit(f, stub::Renderer_get_sharedMaterial(f, renderer))) return;
  if (!stub::Renderer_get_enabled(f, renderer)) return;
  const uint32_t viewing = stub::Camera_get_current(f);
  if (!stub::Object_op_Implicit(f, viewing)) return;
  // A nested call leaves here without clearing the flag, which belongs to the outer call that is
  // still rendering.
  if (StaticsOf(f)->renderingNow) return;
  StaticsOf(f)->renderingNow = true;
  PassState state;
  try {
    // This has to be stored first, because EffectiveMode, called next and again inside
    // EnsurePassObjects, reads supportedMode.
    self->supportedMode = fn::WaterReflectRefract_DetectSupportedMode(f, self);
    const int32_t mode = fn::WaterReflectRefract_EffectiveMode(f, self);
    // Two adjacent 4-byte words in frame memory: the reflection camera's address goes to offset 0,
    // the refraction camera's to offset 4. A pass that the mode leaves out gives 0.
    const uint32_t cameras = f.AllocValue(std::array<be<uint32_t>, 2>{});
    fn::WaterReflectRefract_EnsurePassObjects(f, self, viewing, cameras, cameras + 4);
    const uint32_t reflection = *gref<be<uint32_t>>(cameras);
    const uint32_t refraction = *gref<be<uint32_t>>(cameras + 4);
    const uint32_t surface = stub::Component_get_transform(f, self.address);
    const Vector3 point = stub::Transform_get_position(f, surface);
    const Vector3 normal = stub::Transform_get_up(f, surface);
    state.saved = stub::QualitySettings_get_pixelLightCount(f);
    if (self->zeroSettingInPasses) {
      stub::QualitySettings_set_pixelLightCount(f, 0);
      state.zeroed = true;
    }
    // In mode 1 the refraction camera is 0 and in mode 0 both are; the copy returns at once for a
    // 0 destination.
    fn::WaterReflectRefract_CopyCameraSettings(f, self, viewing, reflection);
    fn::WaterReflectRefract_CopyCameraSettings(f, self, viewing, refraction);
    // The modes are ordered, so mode 2 runs both passes, mode 1 this one and mode 0 neither.
    if (mode >= kReflectOnly) ReflectionPass(f, self, viewing, reflection, point, normal);
    if (mode >= kReflectRefract) RefractionPass(f, self, viewing, refraction, point, normal);
    if (self->zeroSettingInPasses) stub::QualitySettings_set_pixelLightCount(f, state.saved);
    // The requested mode is not limited, so a value of -1 is also the effective mode: no pass runs
    // and the keywords stay as they were.
    if (mode >= kFlat && mode <= kReflectRefract) SwitchModeKeywords(f, mode);
  } catch (const managed::ManagedException&) {
    // The exception is passed on only after the engine state is given back, including the culling
    // that a raise in the middle of ReflectionPass would leave inverted.
    state.Restore(f);
    throw;
  }
  StaticsOf(f)->renderingNow = false;
}

// The maths, each by this class's constants and forms: the matrices by reference, changed in
// place.
float WaterReflectRefract_SignOf(Frame& f, float value) {
  return reflection::SignOf(f, kWrrMaths, value);
}

// The surface is needed only for its planeShift, so both passes clip with the same shift.
Vector4 WaterReflectRefract_CameraClipPlane(Frame& f, gref<WaterReflectRefract> self,
                                            uint32_t camera, Vector3 point, Vector3 normal,
                                            float side) {
  return reflection::CameraClipPlane(f, camera, point, normal, side, self->planeShift);
}

void WaterReflectRefract_ObliqueClipProjection(Frame& f, uint32_t projection, Vector4 clip) {
  // The sign is taken through this class's own SignOf, handed to the shared maths as a callback.
  reflection::ObliqueClipProjection(f, kWrrMaths, projection, clip, [](Frame& g, float v) {
    return fn::WaterReflectRefract_SignOf(g, v);
  });
}

void WaterReflectRefract_MirrorMatrix(Frame& f, uint32_t matrix, Vector4 plane) {
  reflection::MirrorMatrix(f, kWrrMaths, matrix, plane);
}
