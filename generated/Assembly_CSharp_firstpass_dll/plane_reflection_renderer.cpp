// PlaneReflectionRenderer: its constructor, its material, its keywords, its reflection once per
// viewing camera per frame, its reflection camera and texture; its reflection maths.
#include "plane_reflection_renderer.h"

#include "class_library_stubs.h"
#include "engine_stubs.h"
#include "player/managed/object.h"
#include "player/managed/box.h"
#include "player/managed/class.h"
#include "player/managed/exception.h"
#include "player/managed/math.h"
#include "reflection_maths.h"
#include "reflection_stubs.h"
#include "screen_filter_helpers.h"
#include "water_shader_level.h"

using script::ToSingle;
using script::Widen;

// Draws the scene as mirrored in this object's plane into a texture and gives that texture to the
// water material. PrepareForCamera drives the work for one viewing camera: RenderReflectionOnce
// looks the camera up in renderedCameras, makes the shared reflection camera when there is none,
// and has RenderReflection aim and render it. ClearRenderedCameras must run between frames, or a
// camera already served gets no new reflection. The water material comes from
// AcquireWaterMaterial; until that has found one, reflections are rendered but bound to nothing.
void PlaneReflectionRenderer_ctor(Frame& f, gref<PlaneReflectionRenderer> self) {
  self->backdropColour = stub::Color_get_grey(f);
  self->textureName = SlotString(f, kPrrDefaultTextureName);
  self->planeShift = SlotFloat(f, kPrrDefaultPlaneShift);
  self->cameraPosition = stub::Vector3_get_zero(f);
  stub::MonoBehaviour_ctor(f, self.address);
}

// The field changes only when a level is found, so a material taken earlier stays in place
// otherwise.
void PlaneReflectionRenderer_AcquireWaterMaterial(Frame& f, gref<PlaneReflectionRenderer> self) {
  const uint32_t level = managed::CastClass(
      stub::GameObject_GetComponent(f, stub::Component_get_gameObject(f, self.address),
                                    SlotClass(f, kClassWaterShaderLevel)),
      SlotClass(f, kClassWaterShaderLevel));
  // An object without a shader level leaves no material: every user tests it first.
  if (level) self->waterMaterial = gref<WaterShaderLevel>(level)->surfaceMaterial.get();
}

// Its own reflection camera is never served: its render would mirror the camera that is drawing
// (and so move it in the middle of its own render) and render it inside itself.
void PlaneReflectionRenderer_PrepareForCamera(Frame& f, gref<PlaneReflectionRenderer> self,
                                              uint32_t, uint32_t camera) {
  if (!stub::Object_op_Implicit(f, camera)) return;
  if (stub::Object_op_Equality(f, camera, self->mirrorCamera.raw)) return;
  fn::PlaneReflectionRenderer_RenderReflectionOnce(f, self, camera);
  // Tested after the render call, because the first call is what makes the reflection camera.
  if (stub::Object_op_Implicit(f, self->mirrorCamera.raw) &&
      stub::Object_op_Implicit(f, self->waterMaterial.raw)) {
    // Bound on every call, also when the camera was already served and nothing was rendered.
    stub::Material_SetTexture(f, self->waterMaterial.raw, self->textureName.get(),
                              stub::Camera_get_targetTexture(f, self->mirrorCamera.raw));
  }
}

void PlaneReflectionRenderer_ClearRenderedCameras(Frame& f, gref<PlaneReflectionRenderer> self) {
  // The table is made by the first reflection, so a clear may come before there is one.
  if (self->renderedCameras.raw) stub::Hashtable_Clear(f, self->renderedCameras.raw);
}

// Shader keywords are global state, so this affects every material whose shader uses them. The two
// are switched as a pair to leave just one of them on.
void PlaneReflectionRenderer_EnableReflectionKeyword(Frame& f, gref<PlaneReflectionRenderer>) {
  stub::Shader_EnableKeyword(f, SlotString(f, kPrrReflectKeyword));
  stub::Shader_DisableKeyword(f, SlotString(f, kPrrFlatKeyword));
}

void PlaneReflectionRenderer_DisableReflectionKeyword(Frame& f, gref<PlaneReflectionRenderer>) {
  stub::Shader_EnableKeyword(f, SlotString(f, kPrrFlatKeyword));
  stub::Shader_DisableKeyword(f, SlotString(f, kPrrReflectKeyword));
}

void PlaneReflectionRenderer_RenderReflectionOnce(Frame& f, gref<PlaneReflectionRenderer> self,
                                                  uint32_t camera) {
  if (!self->renderedCameras.raw) {
    const uint32_t table = managed::New<Object>(SlotClass(f, kClassHashtable)).address;
    stub::Hashtable_Ctor(f, table);
    self->renderedCameras = gref<Object>(table);
  }
  const uint32_t served = self->renderedCameras.raw;
  // A new camera is entered as false first, so the lookup below always has a boxed boolean to
  // unbox.
  if (!stub::Hashtable_ContainsKey(f, served, camera)) {
    stub::Hashtable_Add(f, served, camera, managed::BoxBoolean(false));
  }
  if (managed::UnboxBoolean(stub::Hashtable_GetItem(f, served, camera))) return;
  // One reflection camera serves all viewing cameras: it is named after the first one, and a
  // texture made with it takes its size from that one. It is made again only if it has been
  // destroyed.
  if (!stub::Object_op_Implicit(f, self->mirrorCamera.raw)) {
    self->mirrorCamera = gref<Object>(fn::PlaneReflectionRenderer_GetReflectionCamera(f, self, camera));
  }
  fn::PlaneReflectionRenderer_RenderReflection(f, self, camera, self->mirrorCamera.raw);
  // Marked only once the render has returned: if it raises, the entry stays false and the next
  // call tries again. A render that ends early without drawing still counts as served.
  stub::Hashtable_SetItem(f, served, camera, managed::BoxBoolean(true));
}

uint32_t PlaneReflectionRenderer_GetReflectionCamera(Frame& f, gref<PlaneReflectionRenderer> self,
                                                     uint32_t camera) {
  // The name joins this object's name and the viewing camera's, so the object made for a pair can
  // be found again by name.
  const StringRef name = stub::String_Concat3(
      f, stub::Object_get_name(f, stub::Component_get_gameObject(f, self.address)),
      SlotString(f, kPrrNameInfix), stub::Object_get_name(f, camera));
  const ClassHandle camera_class = SlotClass(f, kClassCamera);
  uint32_t object = stub::GameObject_Find(f, name);
  if (!stub::Object_op_Implicit(f, object)) {
    // The constructor takes its component types as an array; this one holds the camera class
    // alone.
    const uint32_t types = stub::Runtime_NewArray(f, SlotClass(f, kClassTypeWord), 1);
    *gref<be<uint32_t>>(managed::ArrayElementAddress(types, 0)) = camera_class;
    object = stub::GameObject_CreateWithComponents(f, name, types);
  }
  // An object found by name need not carry a camera, so one is added when it is missing.
  if (!stub::Object_op_Implicit(f, stub::GameObject_GetComponent(f, object, camera_class))) {
    stub::GameObject_AddComponent(f, object, camera_class);
  }
  const uint32_t reflection = stub::GameObject_GetComponent(f, object, camera_class);
  stub::Camera_set_backgroundColor(f, reflection, self->backdropColour);
  stub::Camera_set_clearFlags(f, reflection, self->mirrorSky ? kPrrSkyClear : kPrrColourClear);
  // This turns the background black again; RenderReflection puts the backdrop colour back before
  // it draws.
  fn::PlaneReflectionRenderer_InitReflectionCamera(f, self, reflection, self->mirrorLayers);
  // A camera that already has a target keeps it, so an object found by name does not get a second
  // texture.
  if (!stub::Object_op_Implicit(f, stub::Camera_get_targetTexture(f, reflection))) {
    stub::Camera_set_targetTexture(
        f, reflection, fn::PlaneReflectionRenderer_CreateReflectionTexture(f, self, camera));
  }
  return reflection;
}

namespace {

// The mask without the excluded layer's bit (a name that names no layer, -1, clears bit 31).
int32_t WithoutExcludedLayer(Frame& f, int32_t mask) {
  const int32_t layer = stub::LayerMask_NameToLayer(f, SlotString(f, kPrrExcludedLayer));
  // Layer 4, for example, turns a mask of 0xFF into 0xEF. Taking the layer modulo 32 keeps the
  // shift within the word.
  return static_cast<int32_t>(static_cast<uint32_t>(mask) &
                              ~(1u << (static_cast<uint32_t>(layer) & 31u)));
}

// The viewing camera's angles with the first turned the other way, on the reflection camera.
void MirrorAngles(Frame& f, uint32_t from, uint32_t to) {
  // Angles of (30, 45, 0) become (-30, 45, 0): a view tilted down at the water turns into one
  // tilted up by as much.
  const Vector3 e = stub::Transform_get_eulerAngles(f, from);
  stub::Transform_set_eulerAngles(f, to, Vector3{ToSingle(-Widen(e.x)), e.y, e.z});
}

uint32_t SkyOf(Frame& f, uint32_t component) {
  const ClassHandle sky = SlotClass(f, kClassSkybox);
  return managed::CastClass(stub::Component_GetComponent(f, component, sky), sky);
}

}  // namespace

void PlaneReflectionRenderer_InitReflectionCamera(Frame& f, gref<PlaneReflectionRenderer>,
                                                  uint32_t camera, int32_t mask) {
  stub::Camera_set_cullingMask(f, camera, WithoutExcludedLayer(f, mask));
  stub::Camera_set_backgroundColor(f, camera, stub::Color_get_black(f));
  // A disabled camera is not drawn by the engine on its own; it renders only through the explicit
  // call in RenderReflection.
  stub::Behaviour_set_enabled(f, camera, false);
}

uint32_t PlaneReflectionRenderer_CreateReflectionTexture(Frame& f, gref<PlaneReflectionRenderer>,
                                                         uint32_t camera) {
  // Width and height are scaled each by a factor of its own from the viewing camera's size at this
  // moment; a later change of that size does not alter the texture.
  const int32_t w = managed::SaturatingToInt32(ToSingle(
      Widen(SlotFloat(f, kPrrWidthFactor)) * Widen(stub::Camera_get_pixelWidth(f, camera))));
  const int32_t h = managed::SaturatingToInt32(ToSingle(
      Widen(SlotFloat(f, kPrrHeightFactor)) * Widen(stub::Camera_get_pixelHeight(f, camera))));
  const uint32_t texture = stub::RenderTexture_New(f, w, h, kPrrTextureDepth);
  stub::Object_set_hideFlags(f, texture, kPrrTextureHideFlags);
  return texture;
}

void PlaneReflectionRenderer_RenderReflection(Frame& f, gref<PlaneReflectionRenderer> self,
                                              uint32_t camera, uint32_t reflection) {
  if (!stub::Object_op_Implicit(f, reflection)) return;
  const uint32_t material = self->waterMaterial.raw;
  // A material without the texture property could not show the result, so the render is skipped.
  // Having no material at all does not stop it.
  if (stub::Object_op_Implicit(f, material) &&
      !stub::Material_HasProperty(f, material, self->textureName.get())) {
    return;
  }
  stub::Camera_set_cullingMask(f, reflection, WithoutExcludedLayer(f, self->mirrorLayers));
  // The reset sets a black background and a plain colour clear, so the two settings after it must
  // stay after it or they would be lost.
  fn::PlaneReflectionRenderer_ResetCameraSettings(f, self, reflection);
  stub::Camera_set_backgroundColor(f, reflection, self->backdropColour);
  stub::Camera_set_clearFlags(f, reflection, self->mirrorSky ? kPrrSkyClear : kPrrColourClear);
  // Only a skybox component on the viewing camera itself is copied; its material is taken again at
  // each render, so a changed sky is followed.
  if (self->mirrorSky &&
      stub::Object_op_Implicit(
          f, stub::Component_GetComponent(f, camera, SlotClass(f, kClassSkybox)))) {
    const uint32_t object = stub::Component_get_gameObject(f, reflection);
    uint32_t own = SkyOf(f, reflection);
    if (!stub::Object_op_Implicit(f, own)) {
      own = managed::CastClass(stub::GameObject_AddComponent(f, object, SlotClass(f, kClassSkybox)),
                               SlotClass(f, kClassSkybox));
    }
    stub::Skybox_set_material(f, own, stub::Skybox_get_material(f, SkyOf(f, camera)));
  }
  // Mirroring turns the winding of every triangle round, so without this the front faces would be
  // culled and the back faces drawn.
  stub::GL_SetRevertBackfacing(f, true);
  // Culling comes back to normal also when an operation raises: no later draw of the frame is
  // culled inside out.
  try {
    const uint32_t surface = stub::Component_get_transform(f, self.address);
    const uint32_t eye = stub::Component_get_transform(f, camera);
    const uint32_t placed = stub::Component_get_transform(f, reflection);
    MirrorAngles(f, eye, placed);
    stub::Transform_set_position(f, placed, stub::Transform_get_position(f, eye));
    const Vector3 point = stub::Transform_get_position(f, surface);
    const Vector3 normal = stub::Transform_get_up(f, surface);
    // The plane is written as normal · p + d = 0. With the normal (0, 1, 0), a surface at height 2
    // and a shift of 0.1, d is -2.1, so the mirror lies at height 2.1: a positive shift moves it
    // along the normal.
    const float d = ToSingle(-Widen(stub::Vector3_Dot(f, normal, point)) - Widen(self->planeShift));
    const Vector4 plane = FilterVector(f, normal.x, normal.y, normal.z, d);
    const Matrix4x4 mirror =
        fn::PlaneReflectionRenderer_MirrorMatrix(f, stub::Matrix4x4_get_zero(f), plane);
    self->cameraPosition = stub::Transform_get_position(f, eye);
    // With the mirror at height 2.1, an eye at height 5 is reflected to 2 × 2.1 - 5 = -0.8.
    const Vector3 mirrored =
        stub::Matrix4x4_MultiplyPoint(f, f.AllocValue(mirror), self->cameraPosition);
    // The right-hand factor acts first: a world point is mirrored and then taken into the viewing
    // camera's space. Swapping the two would mirror in view space with a world-space plane.
    stub::Camera_set_worldToCameraMatrix(
        f, reflection,
        stub::Matrix4x4_op_Multiply(f, stub::Camera_get_worldToCameraMatrix(f, camera), mirror));
    // Asked for after the view matrix above is set, since the plane is needed in the reflection
    // camera's own space.
    const Vector4 clip = fn::PlaneReflectionRenderer_CameraClipPlane(
        f, self, reflection, point, normal, SlotFloat(f, kPrrReflectionSide));
    // Starts from the viewing camera's projection each time, not from the reflection camera's last
    // one, so the slanted near planes do not pile up. That near plane cuts away what lies behind
    // the water surface.
    stub::Camera_set_projectionMatrix(
        f, reflection,
        fn::PlaneReflectionRenderer_ObliqueClipProjection(
            f, stub::Camera_get_projectionMatrix(f, camera), clip));
    // The explicit view matrix set above stays in force whatever the transform says; this gives
    // the transform itself the mirrored position for the render.
    stub::Transform_set_position(f, placed, mirrored);
    MirrorAngles(f, eye, placed);
    stub::Camera_Render(f, reflection);
  } catch (const managed::ManagedException&) {
    stub::GL_SetRevertBackfacing(f, false);
    // Passing the exception on also keeps RenderReflectionOnce from marking the camera as served.
    throw;
  }
  stub::GL_SetRevertBackfacing(f, false);
}

void PlaneReflectionRenderer_ResetCameraSettings(Frame& f, gref<PlaneReflectionRenderer>,
                                                 uint32_t camera) {
  stub::Camera_set_depthTextureMode(f, camera, 0);
  stub::Camera_set_backgroundColor(f, camera, stub::Color_get_black(f));
  stub::Camera_set_clearFlags(f, camera, kPrrColourClear);
  stub::Camera_set_renderingPath(f, camera, kPrrForwardPath);
}

// The maths, each by this class's constants and forms: the matrices by value, the changed copy
// returned.
float PlaneReflectionRenderer_SignOf(Frame& f, float value) {
  return reflection::SignOf(f, kPrrMaths, value);
}

Vector4 PlaneReflectionRenderer_CameraClipPlane(Frame& f, gref<PlaneReflectionRenderer> self,
                                                uint32_t camera, Vector3 point, Vector3 normal,
                                                float side) {
  // The same planeShift also moved the mirror plane in RenderReflection; a change to how one uses
  // it has to be matched in the other.
  return reflection::CameraClipPlane(f, camera, point, normal, side, self->planeShift);
}

Matrix4x4 PlaneReflectionRenderer_ObliqueClipProjection(Frame& f, Matrix4x4 projection,
                                                        Vector4 clip) {
  // The shared routine changes the matrix in place through a guest address, so it is given a copy
  // in this frame and the caller's projection stays as it was.
  const uint32_t copy = f.AllocValue(projection);
  // The sign is taken through this class's own SignOf method, so both use the same constants.
  reflection::ObliqueClipProjection(f, kPrrMaths, copy, clip, [](Frame& g, float v) {
    return fn::PlaneReflectionRenderer_SignOf(g, v);
  });
  return *gref<Matrix4x4>(copy);
}

Matrix4x4 PlaneReflectionRenderer_MirrorMatrix(Frame& f, Matrix4x4 matrix, Vector4 plane) {
  const uint32_t copy = f.AllocValue(matrix);
  reflection::MirrorMatrix(f, kPrrMaths, copy, plane);
  return *gref<Matrix4x4>(copy);
}
