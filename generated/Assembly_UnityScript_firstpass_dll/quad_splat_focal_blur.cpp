// QuadSplatFocalBlur: its class (defaults, materials, start, enable, disable, dividers), its
// pass operations (focal depth, work textures, shrink, blurs), its quad splats and its render.
#include "quad_splat_focal_blur.h"

#include "engine_stubs.h"
#include "focal_blur_single_material.h"
#include "quad_mesh_cache.h"
#include "screen_effect_draw.h"
#include "screen_effect_stubs.h"

namespace {

using script::ToSingle;
using script::Widen;

// Renders a depth-dependent focal blur from a source texture to a destination, with optional quad
// splats. Render refreshes the materials, works out focal depth and ranges, and runs a background
// stage: shrink to medium and low textures, blur, combine, composite. When a foreground stage is
// wanted, that composite goes to a full-size texture and back into the source, and a second round
// of blurs writes the destination. The steps share the work texture fields, which are filled
// before the first shrink and released at the end, and aspectRatio and offsetScale, which Render
// must set before a blur reads them.
gref<QuadSplatFocalBlurStatics> StaticsOf(Frame& f) {
  return script::Statics<QuadSplatFocalBlurStatics>(f, SlotClass(f, kFpClassQuadSplatFocalBlur));
}

uint32_t Ref(const bref<Object>& field) { return field.get().address; }

// Releases the work texture of a field when it holds a live object.
void FreeIfLive(Frame& f, const bref<Object>& field) {
  if (stub::Object_op_Implicit(f, Ref(field))) stub::RenderTexture_ReleaseTemporary(f, Ref(field));
}

// The blur offset vector (x, y, 0, 0) on blurMaterial, then one blit through it with the pass.
void OffsetBlit(Frame& f, gref<QuadSplatFocalBlur> self, float x, float y, uint32_t from,
                uint32_t to, int32_t pass) {
  // The vector stays on the shared material after the blit, so each blit has to set its own first.
  const uint32_t blur = Ref(self->blurMaterial);
  EffectSetVector(f, blur, kFxOffsetsName, x, y, 0.0f, 0.0f);
  stub::Graphics_BlitPass(f, from, to, blur, pass);
}

// v = spread × offsetScale, h = (spread / aspectRatio) × offsetScale.
float Vertical(gref<QuadSplatFocalBlur> self, float spread) {
  // Computed in double and rounded to single once, at the end.
  return ToSingle(Widen(spread) * Widen(self->offsetScale));
}
float Horizontal(gref<QuadSplatFocalBlur> self, float spread) {
  return ToSingle(Widen(spread) / Widen(self->aspectRatio) * Widen(self->offsetScale));
}

uint32_t Camera(Frame& f, gref<QuadSplatFocalBlur> self) {
  return stub::Component_get_camera(f, self);
}

}  // namespace

// --- The class ---

void QuadSplatFocalBlur_ctor(Frame& f, gref<QuadSplatFocalBlur> self) {
  fn::ScreenEffectBase_ctor(f, self.address);
  // Render wants more than one layer before it considers the foreground stage, so it is off by
  // default.
  self->blurLayers = 1;
  // Mode 4 halves the medium textures and quarters the low one.
  self->resolutionMode = 4;
  self->simpleFocus = true;
  self->focalDistance = SlotFloat(f, kQsfFocalDistanceDefault);
  self->focalSize = SlotFloat(f, kQsfFocalSizeDefault);
  self->manualNearRange = SlotFloat(f, kQsfManualNearDefault);
  self->manualFarRange = SlotFloat(f, kQsfManualFarDefault);
  self->nearRange = SlotFloat(f, kQsfNearRangeDefault);
  self->farRange = SlotFloat(f, kQsfFarRangeDefault);
  self->focalDepth = SlotFloat(f, kQsfFocalDepthDefault);
  self->blurIterations = 2;
  self->blurSpread = SlotFloat(f, kQsfBlurSpreadDefault);
  self->focalFloatParam = SlotFloat(f, kQsfFocalFloatDefault);
  // Bit 0 alone: splats in the background stage, none in the foreground stage.
  self->splatLayers = 1;
  // Render overwrites this and offsetScale before its blurs, so these defaults matter only to a
  // blur called outside it.
  self->aspectRatio = SlotFloat(f, kQsfAspectDefault);
  self->offsetScale = SlotFloat(f, kQsfOffsetScaleDefault);
  self->quadSplatSupported = true;
  self->splatScale = SlotFloat(f, kQsfSplatScaleDefault);
  self->splatFloatParam = SlotFloat(f, kQsfSplatFloatDefault);
  self->splatVectorX = SlotFloat(f, kQsfSplatVectorXDefault);
  self->splatVectorY = SlotFloat(f, kQsfSplatVectorYDefault);
  self->splatDivider = 1;
}

void QuadSplatFocalBlur_cctor(Frame& f) {
  const gref<QuadSplatFocalBlurStatics> statics = StaticsOf(f);
  // Both values are per class, not per instance: ShrinkInto reads the pass, Render and DrawSplats
  // the spread factor.
  statics->shrinkPass = kQsfShrinkPass;
  statics->splatSpreadFactor = SlotFloat(f, kQsfSplatSpreadFactor);
}

void QuadSplatFocalBlur_ScriptBody(Frame&, gref<QuadSplatFocalBlur>) {}

// QuadSplatFocalBlur::CreateMaterials: the blur and main materials; the splat shader's support
// stored; the splat material only with quad splats on, supported and a live splat shader.
void QuadSplatFocalBlur_CreateMaterials(Frame& f, gref<QuadSplatFocalBlur> self) {
  self->blurMaterial = gref<Object>(
      EffectMaterial(f, self.address, Ref(self->blurShader), Ref(self->blurMaterial)));
  self->mainMaterial = gref<Object>(
      EffectMaterial(f, self.address, Ref(self->mainShader), Ref(self->mainMaterial)));
  self->quadSplatSupported = stub::Shader_get_isSupported(f, Ref(self->splatShader));
  // When this fails, splatMaterial keeps what it held before; DrawSplats makes its own test of the
  // material.
  if (self->quadSplat && self->quadSplatSupported &&
      stub::Object_op_Implicit(f, Ref(self->splatShader))) {
    self->splatMaterial = gref<Object>(
        EffectMaterial(f, self.address, Ref(self->splatShader), Ref(self->splatMaterial)));
  }
}

// The materials are made before the support check, whose verdict is the result, so they are
// requested even when it then fails.
bool QuadSplatFocalBlur_Start(Frame& f, gref<QuadSplatFocalBlur> self) {
  script::CallVirtual(f, self, kSlotQsfCreateMaterials);
  return EffectSupportCheck(f, self.address, true);
}

// QuadSplatFocalBlur::Enable: bit value 1 into the camera's depth-texture mode.
void QuadSplatFocalBlur_Enable(Frame& f, gref<QuadSplatFocalBlur> self) {
  // The bit is or-ed into the current mode, so bits set for other effects on the same camera
  // survive.
  const int32_t mode = stub::Camera_get_depthTextureMode(f, Camera(f, self));
  stub::Camera_set_depthTextureMode(f, Camera(f, self), mode | 1);
}

// QuadSplatFocalBlur::Disable: the quad mesh cache emptied; nothing else.
void QuadSplatFocalBlur_Disable(Frame& f, gref<QuadSplatFocalBlur>) {
  // The cache is static, so this empties it for other users as well; the next request finds no
  // array and builds again.
  stub::QuadMeshCache_Cleanup(f);
}

// Together with LowDivider this gives medium and low dividers of 1 and 2 in mode 2, 2 and 2 in
// mode 3, 2 and 4 in mode 4, and 1 and 1 in any other mode.
int32_t QuadSplatFocalBlur_MediumDivider(Frame&, gref<QuadSplatFocalBlur> self) {
  return self->resolutionMode == 3 || self->resolutionMode == 4 ? 2 : 1;
}

// Takes the medium divider, so the two doublings multiply: in mode 4 a source 1280 wide gives a
// medium width of 640 and a low width of 320.
int32_t QuadSplatFocalBlur_LowDivider(Frame& f, gref<QuadSplatFocalBlur> self, int32_t divider) {
  return self->resolutionMode == 2 || self->resolutionMode == 4 ? EffectMul(f, divider, 2)
                                                                : divider;
}

// --- The passes ---

float QuadSplatFocalBlur_DistanceToViewportDepth(Frame& f, gref<QuadSplatFocalBlur> self,
                                                 float distance) {
  // Places a point straight ahead of the camera at the distance less the near clip, and divides
  // its viewport z, a world-unit depth, by the clip range. With near 1 and far 101, a distance of
  // 11 gives 10 / 100 = 0.1; the near plane maps to 0 and the far plane to 1.
  const uint32_t camera = Camera(f, self);
  const float offset =
      ToSingle(Widen(distance) - Widen(stub::Camera_get_nearClipPlane(f, camera)));
  const uint32_t transform = stub::Component_get_transform(f, camera);
  const Vector3 along = stub::Vector3_op_MultiplyFloatVector(
      f, offset, stub::Transform_get_forward(f, transform));
  const Vector3 point =
      stub::Vector3_op_Addition(f, along, stub::Transform_get_position(f, transform));
  const float depth = stub::Camera_WorldToViewportPoint(f, camera, point).z;
  const double far = Widen(stub::Camera_get_farClipPlane(f, camera));
  return ToSingle(Widen(depth) / (far - Widen(stub::Camera_get_nearClipPlane(f, camera))));
}

// QuadSplatFocalBlur::PrepareWorkTextures: the splat textures (with quad splats on) are the
// source's size divided by splatDivider × the medium divider, both the same size.
void QuadSplatFocalBlur_PrepareWorkTextures(Frame& f, gref<QuadSplatFocalBlur> self,
                                            uint8_t with_full_size, uint32_t source,
                                            int32_t medium_divider, int32_t low_divider) {
  const auto w = [&] { return stub::RenderTexture_get_width(f, source); };
  const auto h = [&] { return stub::RenderTexture_get_height(f, source); };
  // Cleared first, so that without a foreground stage neither the filter step below nor the
  // release meets a texture from an earlier frame.
  self->fullSizeTexture = gref<Object>(nullptr);
  if (with_full_size) {
    self->fullSizeTexture = gref<Object>(stub::RenderTexture_GetTemporary(f, w(), h(), 0));
  }
  self->mediumTexture = gref<Object>(stub::RenderTexture_GetTemporary(
      f, EffectDiv(f, w(), medium_divider), EffectDiv(f, h(), medium_divider), 0));
  // Same size as the medium texture, because the combining pass reads that one while writing this
  // one.
  self->mediumResultTexture = gref<Object>(stub::RenderTexture_GetTemporary(
      f, EffectDiv(f, w(), medium_divider), EffectDiv(f, h(), medium_divider), 0));
  self->lowTexture = gref<Object>(stub::RenderTexture_GetTemporary(
      f, EffectDiv(f, w(), low_divider), EffectDiv(f, h(), low_divider), 0));
  // Both splat fields are reset even with splats off, for the same reason as the full-size one:
  // the release goes by what the fields hold.
  self->splatTargetTexture = gref<Object>(nullptr);
  self->splatSourceTexture = gref<Object>(nullptr);
  if (self->quadSplat) {
    const int32_t width = w();
    // Splat size follows the medium size: a 1280 × 720 source with medium divider 2 and
    // splatDivider 1 gives 640 × 360, hence 230400 quads to draw. Raising splatDivider to 2 cuts
    // that to a quarter.
    const int32_t divider = EffectMul(f, self->splatDivider, medium_divider);
    const int32_t sw = EffectDiv(f, width, divider);
    const int32_t sh = EffectDiv(f, h(), divider);
    self->splatSourceTexture = gref<Object>(stub::RenderTexture_GetTemporary(f, sw, sh, 0));
    self->splatTargetTexture = gref<Object>(stub::RenderTexture_GetTemporary(f, sw, sh, 0));
  }
  // Temporary textures come from a pool and may carry settings of an earlier use, so the mode is
  // set each time. The splat textures are left out; DrawSplats sets the mode of the one it
  // samples.
  stub::Texture_set_filterMode(f, source, 1);
  stub::Texture_set_filterMode(f, Ref(self->mediumResultTexture), 1);
  stub::Texture_set_filterMode(f, Ref(self->mediumTexture), 1);
  stub::Texture_set_filterMode(f, Ref(self->lowTexture), 1);
  if (stub::Object_op_Implicit(f, Ref(self->fullSizeTexture))) {
    stub::Texture_set_filterMode(f, Ref(self->fullSizeTexture), 1);
  }
}

// The fields keep their references after the release. PrepareWorkTextures writes all six again, so
// nothing should read them between this call and the next preparation.
void QuadSplatFocalBlur_FreeWorkTextures(Frame& f, gref<QuadSplatFocalBlur> self) {
  FreeIfLive(f, self->fullSizeTexture);
  FreeIfLive(f, self->mediumResultTexture);
  FreeIfLive(f, self->mediumTexture);
  FreeIfLive(f, self->lowTexture);
  FreeIfLive(f, self->splatTargetTexture);
  FreeIfLive(f, self->splatSourceTexture);
}

void QuadSplatFocalBlur_ShrinkInto(Frame& f, gref<QuadSplatFocalBlur> self, uint32_t from,
                                   uint32_t to) {
  // The step is derived from the target's size, not the input's, so it grows as the target gets
  // smaller.
  const float x = ToSingle(Widen(SlotFloat(f, kQsfShrinkXNumerator)) /
                           (static_cast<float>(stub::RenderTexture_get_width(f, to)) *
                            Widen(SlotFloat(f, kQsfShrinkXFactor))));
  const float y = ToSingle(Widen(SlotFloat(f, kQsfShrinkYNumerator)) /
                           (static_cast<float>(stub::RenderTexture_get_height(f, to)) *
                            Widen(SlotFloat(f, kQsfShrinkYFactor))));
  const uint32_t main = Ref(self->mainMaterial);
  // This replaces the source-sized vector that Render put on mainMaterial, and it stays: later
  // passes of that material see the size of the last shrink target.
  EffectSetVector(f, main, kQsfTargetSizeName, x, y, 0.0f, 0.0f);
  stub::Graphics_BlitPass(f, from, to, main, StaticsOf(f)->shrinkPass);
}

void QuadSplatFocalBlur_FourDirectionBlur(Frame& f, gref<QuadSplatFocalBlur> self, uint32_t from,
                                          uint32_t to, int32_t pass, float spread,
                                          uint32_t scratch) {
  // Four blits bounce between scratch and the target: vertical, horizontal, then the two
  // diagonals. The even number leaves the result in the target. The input is read only by the
  // first blit, so it may be the target itself, but scratch must be a different texture from both.
  const float v = Vertical(self, spread), h = Horizontal(self, spread);
  OffsetBlit(f, self, 0.0f, v, from, scratch, pass);
  OffsetBlit(f, self, h, 0.0f, scratch, to, pass);
  OffsetBlit(f, self, h, v, to, scratch, pass);
  OffsetBlit(f, self, h, ToSingle(-Widen(v)), scratch, to, pass);
}

void QuadSplatFocalBlur_SeparableBlur(Frame& f, gref<QuadSplatFocalBlur> self, uint32_t from,
                                      uint32_t to, int32_t iterations, int32_t pass,
                                      float spread) {
  // The iteration count picks one of three strengths: up to 1 gives two blits, 2 gives the four
  // directions, and 3 or more adds one further vertical and horizontal pair. Values above 3 change
  // nothing more.
  const float v = Vertical(self, spread), h = Horizontal(self, spread);
  // Scratch takes the target's size, so a smaller target already reduces the image in the first
  // blit. It also lets input and target be the same texture.
  const uint32_t scratch = stub::RenderTexture_GetTemporary2(
      f, stub::RenderTexture_get_width(f, to), stub::RenderTexture_get_height(f, to));
  if (iterations > 1) {
    script::CallVirtual(f, self, kSlotQsfFourDirectionBlur, from, to, pass, spread, scratch);
    if (iterations > 2) {
      // Starts from the target, not the input, since the four-direction blur has already left its
      // result there.
      OffsetBlit(f, self, 0.0f, v, to, scratch, pass);
      OffsetBlit(f, self, h, 0.0f, scratch, to, pass);
    }
  } else {
    OffsetBlit(f, self, 0.0f, v, from, scratch, pass);
    OffsetBlit(f, self, h, 0.0f, scratch, to, pass);
  }
  stub::RenderTexture_ReleaseTemporary(f, scratch);
}

void QuadSplatFocalBlur_SeparableBlurWithTap(Frame& f, gref<QuadSplatFocalBlur> self,
                                             uint32_t from, uint32_t to, int32_t iterations,
                                             int32_t pass, float spread) {
  // Binds the input as an extra texture that the chosen pass can sample beside the one being
  // blurred. The binding outlives the call. The blur is then called directly, not through its
  // virtual slot.
  stub::Material_SetTexture(f, Ref(self->blurMaterial), SlotString(f, kQsfTapName), from);
  QuadSplatFocalBlur_SeparableBlur(f, self, from, to, iterations, pass, spread);
}

// --- The quad splats ---

void QuadSplatFocalBlur_DrawSplats(Frame& f, gref<QuadSplatFocalBlur> self, uint32_t splat_source,
                                   uint32_t splat_target, uint32_t final_target) {
  const uint32_t splat = Ref(self->splatMaterial);
  // Leaves before any render state is touched, so without a splat material the final target keeps
  // its content.
  if (!stub::Object_op_Implicit(f, splat)) return;
  const int32_t width = stub::RenderTexture_get_width(f, splat_target);
  // One quad per texel of the splat target; the cache rebuilds only when the count changes or a
  // mesh has died.
  const uint32_t meshes =
      stub::QuadMeshCache_GetMeshes(f, width, stub::RenderTexture_get_height(f, splat_target));
  stub::RenderTexture_set_active(f, splat_target);
  const uint32_t clear = f.AllocValue(Colour{});
  stub::Color_ctor(f, clear, 0.0f, 0.0f, 0.0f, 0.0f);
  // Clears colour but not depth. The target is a pooled texture, and old content would otherwise
  // show wherever no splat lands.
  stub::GL_Clear(f, false, true, *gref<Colour>(clear));
  // The identity matrix lets the unit-square positions of the meshes through unchanged; the
  // matching pop after the loop gives the caller its matrix back.
  stub::GL_PushMatrix(f);
  stub::GL_LoadIdentity(f);
  // Mode 0 holds only for this draw; the last line sets 1 again for later readers.
  stub::Texture_set_filterMode(f, splat_source, 0);
  const float aspect = ToSingle(
      Widen(SlotFloat(f, kQsfSplatAspectWidth)) *
      static_cast<float>(stub::RenderTexture_get_width(f, splat_source)) /
      (Widen(SlotFloat(f, kQsfSplatAspectHeight)) *
       static_cast<float>(stub::RenderTexture_get_height(f, splat_source))));
  // The base radius is a share of the texture width, so it shrinks as the splat source gets wider.
  float radius = ToSingle(Widen(SlotFloat(f, kQsfRadiusNumerator)) /
                          (Widen(SlotFloat(f, kQsfRadiusFactor)) *
                           static_cast<float>(stub::RenderTexture_get_width(f, splat_source))));
  // Adds the blur-dependent part: with spread 2, splatScale 1, a spread factor of 1 and
  // offsetScale 0.01 the radius grows by 0.02.
  radius = ToSingle(Widen(radius) +
                    Widen(self->offsetScale) *
                        (Widen(StaticsOf(f)->splatSpreadFactor) *
                         (Widen(self->blurSpread) * Widen(self->splatScale))));
  stub::Material_SetTexture(f, splat, SlotString(f, kQsfSplatSourceName), splat_source);
  stub::Material_SetTexture(f, splat, SlotString(f, kSedTextureName), Ref(self->splatTexture));
  // The vertical parts are multiplied by the aspect to offset the wider horizontal axis: radius
  // 0.01 and aspect 2 give 0.01 across and 0.02 down.
  EffectSetVector(f, splat, kQsfSplatSizeName, radius, ToSingle(Widen(radius) * Widen(aspect)),
                  SlotFloat(f, kQsfSplatSizeZ),
                  ToSingle(Widen(SlotFloat(f, kQsfSplatSizeW)) * Widen(aspect)));
  stub::Material_SetFloat(f, splat, SlotString(f, kQsfSplatFloatName), self->splatFloatParam);
  // Must follow the setters above and precede the loop: DrawMeshNow uses whatever pass was
  // activated last.
  stub::Material_SetPass(f, splat, 0);
  for (int32_t i = 0; i < static_cast<int32_t>(managed::ArrayLength(meshes)); ++i) {
    EffectIndexCheck(f, meshes, i);
    const uint32_t mesh = Array<gref<Object>>(meshes)->at(static_cast<uint32_t>(i)).address;
    if (stub::Object_op_Implicit(f, mesh)) {
      stub::Graphics_DrawMeshNow(f, mesh, stub::Matrix4x4_get_identity(f));
    }
  }
  stub::GL_PopMatrix(f);
  // Only here does the result reach the final target; the loop drew into the splat target alone.
  stub::Graphics_BlitPass(f, splat_target, final_target, Ref(self->mainMaterial), 8);
  stub::Texture_set_filterMode(f, splat_source, 1);
}

// --- The render ---

void QuadSplatFocalBlur_Render(Frame& f, gref<QuadSplatFocalBlur> self, uint32_t source,
                               uint32_t destination) {
  // Done on each render, which also refreshes quadSplatSupported for the test below.
  script::CallVirtual(f, self, kSlotQsfCreateMaterials);
  // Written as a negated comparison so that NaN is reset to 0 along with negative sizes.
  if (!(self->focalSize >= 0.0f)) self->focalSize = 0.0f;
  // Writes the field itself: once support is missing, splats stay off until something sets
  // quadSplat again.
  if (self->quadSplat) self->quadSplat = static_cast<bool>(self->quadSplatSupported);
  const float spread_factor =
      self->quadSplat ? StaticsOf(f)->splatSpreadFactor.get() : SlotFloat(f, kQsfPlainSpread);
  bool foreground = self->blurLayers > 1;
  const double far_clip = Widen(stub::Camera_get_farClipPlane(f, Camera(f, self)));
  // Turns the falloff from world units into a share of the clip range: 10 units with near 1 and
  // far 101 become 0.1.
  const float falloff = ToSingle(Widen(self->falloffDistance) /
                                 (far_clip - Widen(stub::Camera_get_nearClipPlane(f, Camera(f, self)))));

  // The focal depth: the live transform's viewport depth over the far clip distance, or the
  // distance field's depth.
  const auto focal_depth = [&](float distance) {
    if (stub::Object_op_Implicit(f, Ref(self->focalTransform))) {
      const Vector3 at = stub::Transform_get_position(f, Ref(self->focalTransform));
      const float depth = stub::Camera_WorldToViewportPoint(f, Camera(f, self), at).z;
      return ToSingle(Widen(depth) / Widen(stub::Camera_get_farClipPlane(f, Camera(f, self))));
    }
    return script::CallVirtual<float>(f, self, kSlotQsfDistanceToViewportDepth, distance);
  };
  if (self->simpleFocus) {
    // The depth has to come first, since the ranges scale with it: focalSize 0.5 at depth 0.2
    // gives 0.1 on both sides.
    self->focalDepth = focal_depth(self->focalDistance);
    self->nearRange = ToSingle(Widen(self->focalSize) * Widen(self->focalDepth));
    self->farRange = self->nearRange.get();
  } else {
    self->focalDepth = focal_depth(self->manualFocalDistance);
    self->nearRange = self->manualNearRange.get();
    self->farRange = self->manualFarRange.get();
  }
  if (foreground) {
    const double margin = Widen(
        SlotFloat(f, self->simpleFocus ? kQsfSimpleForegroundMargin : kQsfManualForegroundMargin));
    const double near = Widen(stub::Camera_get_nearClipPlane(f, Camera(f, self)));
    // Drops the foreground stage when the focus lies within the margin of the near plane. This
    // must be settled before the textures are prepared, because it decides whether a full-size one
    // is requested.
    foreground = Widen(self->focalDistance) > ToSingle(near + margin);
  }
  const auto w = [&] { return static_cast<float>(stub::RenderTexture_get_width(f, source)); };
  const auto h = [&] { return static_cast<float>(stub::RenderTexture_get_height(f, source)); };
  // Aspect and offset scale are set ahead of the first blur, which derives its horizontal and
  // vertical steps from them.
  self->aspectRatio = ToSingle(w() * Widen(SlotFloat(f, kQsfAspectWidth)) /
                               (h() * Widen(SlotFloat(f, kQsfAspectHeight))));
  self->offsetScale = SlotFloat(f, kQsfOffsetScale);
  const uint32_t main = Ref(self->mainMaterial);
  stub::Material_SetFloat(f, main, SlotString(f, kQsfFocalFloatName), self->focalFloatParam);
  // Simple focus passes a quotient with the range as divisor, so a wider range gives a smaller
  // value; manual focus passes the field as it stands.
  const float x = self->simpleFocus
                      ? ToSingle(Widen(SlotFloat(f, kQsfNearNumerator)) / Widen(self->nearRange))
                      : self->nearRange.get();
  const float y = self->simpleFocus
                      ? ToSingle(Widen(SlotFloat(f, kQsfFarNumerator)) / Widen(self->farRange))
                      : self->farRange.get();
  // One vector carries four values in this order: near term, far term, scaled falloff, focal
  // depth.
  EffectSetVector(f, main, kQsfFocalVectorName, x, y,
                  ToSingle(Widen(SlotFloat(f, kQsfFalloffFactor)) * Widen(falloff)),
                  self->focalDepth);
  const float size_x = ToSingle(Widen(SlotFloat(f, kQsfSizeXNumerator)) /
                                (w() * Widen(SlotFloat(f, kQsfSizeXFactor))));
  const float size_y = ToSingle(Widen(SlotFloat(f, kQsfSizeYNumerator)) /
                                (h() * Widen(SlotFloat(f, kQsfSizeYFactor))));
  EffectSetVector(f, main, kQsfTargetSizeName, size_x, size_y, 0.0f, 0.0f);
  const int32_t m = script::CallVirtual<int32_t>(f, self, kSlotQsfMediumDivider);
  const int32_t l = script::CallVirtual<int32_t>(f, self, kSlotQsfLowDivider, m);
  script::CallVirtual(f, self, kSlotQsfPrepareWorkTextures, static_cast<uint8_t>(foreground),
                      source, m, l);
  // Source is written in place, so the shrink and the composite below read this pass's output. It
  // has to run before the first shrink, which also replaces the size vector set above.
  stub::Graphics_BlitPass(f, source, source, main, 3);

  const auto medium = [&] { return Ref(self->mediumTexture); };
  const auto low = [&] { return Ref(self->lowTexture); };
  const auto splat_source = [&] { return Ref(self->splatSourceTexture); };
  const float spread = self->blurSpread;
  // Used for the low blur only when splats are drawn in that stage; otherwise the plain spread
  // applies.
  const float splat_spread = ToSingle(Widen(spread) * Widen(spread_factor));
  // Background stage.
  script::CallVirtual(f, self, kSlotQsfShrinkInto, source, medium());
  // Input and target may be the same because the blur goes through its own scratch texture.
  script::CallVirtual(f, self, kSlotQsfSeparableBlur, medium(), medium(), 1, 4, spread);
  // Bit 0 of splatLayers governs this stage and bit 1 the foreground one, so 3 draws splats in
  // both.
  const bool back_splats = self->quadSplat && (self->splatLayers & 1) != 0;
  if (back_splats) {
    EffectSetVector(f, main, kQsfSplatSourceVectorName, self->splatVectorX, self->splatVectorY,
                    SlotFloat(f, kQsfSplatVectorZ), 0.0f);
    // The blurred medium image feeds two textures: one for the splats to sample, and the low one,
    // filled here by pass 10 instead of a shrink.
    stub::Graphics_BlitPass(f, medium(), splat_source(), main, 11);
    stub::Graphics_BlitPass(f, medium(), low(), main, 10);
    script::CallVirtual(f, self, kSlotQsfSeparableBlur, low(), low(),
                        self->blurIterations.get(), 0, splat_spread);
  } else {
    script::CallVirtual(f, self, kSlotQsfShrinkInto, medium(), low());
    script::CallVirtual(f, self, kSlotQsfSeparableBlur, low(), low(),
                        self->blurIterations.get(), 0, spread);
  }
  const uint32_t blur = Ref(self->blurMaterial);
  stub::Material_SetTexture(f, blur, SlotString(f, kQsfLowName), low());
  stub::Material_SetTexture(f, blur, SlotString(f, kQsfMediumName), medium());
  // No source is given: the pass gets its input from the low and medium textures just bound.
  stub::Graphics_BlitPass(f, 0, Ref(self->mediumResultTexture), blur, 3);
  if (back_splats) {
    // The splats go into the combined result now, before the composite samples it.
    script::CallVirtual(f, self, kSlotQsfDrawSplats, splat_source(),
                        Ref(self->splatTargetTexture), Ref(self->mediumResultTexture));
  }
  stub::Material_SetTexture(f, main, SlotString(f, kQsfMediumResultName),
                            Ref(self->mediumResultTexture));
  stub::Material_SetTexture(f, main, SlotString(f, kQsfMediumName), medium());
  // Without a foreground stage this is the final image; otherwise it waits in the full-size
  // texture, since source is still being read.
  stub::Graphics_BlitPass(f, source, foreground ? Ref(self->fullSizeTexture) : destination, main,
                          self->alternateComposite ? 2 : 0);
  if (foreground) {
    // Foreground stage.
    stub::Graphics_BlitPass(f, Ref(self->fullSizeTexture), source, main, 5);
    script::CallVirtual(f, self, kSlotQsfShrinkInto, source, medium());
    script::CallVirtual(f, self, kSlotQsfSeparableBlurWithTap, medium(), medium(), 1, 2, spread);
    const bool front_splats = self->quadSplat && (self->splatLayers & 2) != 0;
    if (front_splats) {
      EffectSetVector(f, main, kQsfSplatSourceVectorName,
                      ToSingle(Widen(SlotFloat(f, kQsfForegroundSplatX)) *
                               Widen(self->splatVectorX)),
                      self->splatVectorY, 0.0f, 0.0f);
      stub::Graphics_BlitPass(f, medium(), splat_source(), main, 11);
      stub::Graphics_BlitPass(f, medium(), low(), main, 10);
      script::CallVirtual(f, self, kSlotQsfSeparableBlurWithTap, low(), low(),
                          self->blurIterations.get(), 1, splat_spread);
    } else {
      // No shrink in this branch: blurring from medium into low reduces the size on the way.
      script::CallVirtual(f, self, kSlotQsfSeparableBlurWithTap, medium(), low(),
                          self->blurIterations.get(), 1, spread);
    }
    // Overwrites the background's combined result, which is no longer needed because its composite
    // is already in source.
    stub::Graphics_Blit(f, low(), Ref(self->mediumResultTexture));
    stub::Material_SetTexture(f, main, SlotString(f, kQsfForegroundName),
                              Ref(self->mediumResultTexture));
    stub::Graphics_BlitPass(f, source, destination, main, self->alternateComposite ? 1 : 4);
    if (front_splats) {
      // Comes after the composite, which would otherwise paint over the splats in the destination.
      script::CallVirtual(f, self, kSlotQsfDrawSplats, splat_source(),
                          Ref(self->splatTargetTexture), destination);
    }
  }
  // Both branches arrive here with no early return, so the temporaries taken for this frame go
  // back to the pool after their last use.
  script::CallVirtual(f, self, kSlotQsfFreeWorkTextures);
}
