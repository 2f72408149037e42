// FocalBlurEffect: its defaults, its focus texture and own materials, the camera's depth bit, and
// the render: the depths, the focus draw, the pre-pass layer, the main blur and the composite.
#include "focal_blur_effect.h"

#include "blur_composite_effect.h"
#include "engine_stubs.h"
#include "focal_blur_single_material.h"
#include "screen_effect_stubs.h"

namespace {

using script::ToSingle;
using script::Widen;

using Self = gref<FocalBlurEffect>;

uint32_t Ref(const bref<Object>& field) { return field.get().address; }

uint32_t CameraOf(Frame& f, Self self) { return stub::Component_get_camera(f, self.address); }

// A depth along the camera's view as a fraction of its far clip distance.
float OfFarClip(Frame& f, Self self, float depth) {
  // The division runs in double and is rounded to float once, at the end: a depth of 25 with a far
  // clip distance of 100 gives 0.25. The far clip distance is read from the camera on each call,
  // so a change to it takes effect at once.
  return ToSingle(Widen(depth) / Widen(stub::Camera_get_farClipPlane(f, CameraOf(f, self))));
}

// The view depth of the point `distance` in front of the camera.
float ViewDepth(Frame& f, Self self, float distance) {
  // The point is the camera's position plus its unit forward vector times the distance, so its
  // viewport z comes back as that distance in world units. With a far clip distance of 1000, a
  // distance of 10 gives 0.01.
  const uint32_t camera = CameraOf(f, self);
  const uint32_t transform = stub::Component_get_transform(f, CameraOf(f, self));
  const Vector3 along = stub::Vector3_op_MultiplyVectorFloat(
      f, stub::Transform_get_forward(f, transform), distance);
  const Vector3 point =
      stub::Vector3_op_Addition(f, along, stub::Transform_get_position(f, transform));
  return OfFarClip(f, self, stub::Camera_WorldToViewportPoint(f, camera, point).z);
}

void Sampling(Frame& f, std::initializer_list<uint32_t> textures, int32_t setting) {
  for (const uint32_t t : textures) stub::Texture_set_filterMode(f, t, setting);
}

// One pair of blur passes through the material: vertical from `from` into `mid`, horizontal from
// `mid` into `to`, the spread over the size of `sized` and w as the offsets' fourth component.
void BlurPair(Frame& f, uint32_t material, float spread, float w, uint32_t sized, uint32_t from,
              uint32_t mid, uint32_t to) {
  // The step goes into y alone, so this pass spreads vertically. It is a fraction of the image: a
  // spread of 3 over a height of 300 gives 0.01. The size comes from `sized` even when `from` is
  // larger, so the pairs of one stage keep the same step.
  EffectSetVector(f, material, kFxOffsetsName, 0.0f,
                  ToSingle(Widen(spread) /
                           static_cast<float>(stub::RenderTexture_get_height(f, sized))),
                  0.0f, w);
  stub::Graphics_BlitMaterial(f, from, mid, material);
  // Both passes read the same material property, so it has to be overwritten between the two
  // draws; the step now goes into x and is measured against the width.
  EffectSetVector(f, material, kFxOffsetsName,
                  ToSingle(Widen(spread) /
                           static_cast<float>(stub::RenderTexture_get_width(f, sized))),
                  0.0f, 0.0f, w);
  stub::Graphics_BlitMaterial(f, mid, to, material);
}

// A blur stage of blurIterations pairs ending in `into` (with `scratch` between), the pair's
// material and fourth component chosen anew for each pair. In the direct mode the first pair
// reads the source itself and the loop runs the remaining count − 1; otherwise the source is
// copied into `into` first and the loop runs the whole count.
template <typename PairOf>
void BlurStage(Frame& f, Self self, uint32_t source, uint32_t into, uint32_t scratch,
               uint32_t sized, PairOf pair_of) {
  // Counting happens in a local, so the setting itself survives the subtraction below. The render
  // has already raised the field to at least 1, so the direct mode's remainder is never negative:
  // 2 iterations become one pair from the source and one pair in the loop, and 1 leaves the loop
  // nothing to do.
  int32_t count = self->blurIterations;
  if (self->resolutionMode == kFbeDirectMode) {
    const auto [material, w] = pair_of();
    BlurPair(f, material, self->blurSpread, w, sized, source, scratch, into);
    count = EffectSub(f, count, 1);
  } else {
    // The copy also rescales the source to the size of `into`, and it gives the loop something
    // defined to read, since a temporary starts with undefined contents.
    stub::Graphics_Blit(f, source, into);
  }
  // Each pair starts and ends in `into`, so the result is there whatever the count, and `scratch`
  // holds only the half-finished vertical pass.
  for (int32_t i = 0; i < count; i = EffectAdd(f, i, 1)) {
    const auto [material, w] = pair_of();
    BlurPair(f, material, self->blurSpread, w, sized, into, scratch, into);
  }
}

void SetFloat(Frame& f, uint32_t material, uint32_t name, float value) {
  stub::Material_SetFloat(f, material, SlotString(f, name), value);
}

}  // namespace

// Only tunable defaults are set, after the base constructor. The default for farDepth lasts until
// the first render, which computes the field before reading it.
void FocalBlurEffect_ctor(Frame& f, Self self) {
  fn::ScreenEffectBase_ctor(f, self.address);
  self->resolutionMode = kFbeResolutionModeDefault;
  self->qualityLevel = kFbeQualityLevelDefault;
  self->farDistance = SlotFloat(f, kFbeFarDistanceDefault);
  self->farDepth = SlotFloat(f, kFbeFarDepthDefault);
  self->focusFactor = SlotFloat(f, kFbeFocusFactorDefault);
  self->focusScale = SlotFloat(f, kFbeFocusScaleDefault);
  self->autoFocusSpeed = SlotFloat(f, kFbeAutoFocusSpeedDefault);
  self->blurIterations = kFbeBlurIterationsDefault;
  self->prePassIterations = kFbePrePassIterationsDefault;
  self->blurSpread = SlotFloat(f, kFbeBlurSpreadDefault);
  self->prePassSpread = SlotFloat(f, kFbePrePassSpreadDefault);
  self->prePassParameterA = SlotFloat(f, kFbePrePassParameterADefault);
  self->prePassParameterB = SlotFloat(f, kFbePrePassParameterBDefault);
}

void FocalBlurEffect_ScriptBody(Frame&, Self) {}

// FocalBlurEffect::CheckResources: the focus texture made when it is not live and hidden at every
// check; the nine materials; then the depth format. A rejected shader or no depth format
// switches the effect off.
void FocalBlurEffect_CheckResources(Frame& f, Self self) {
  // The engine's conversion to bool is false for a destroyed object as well as for null, so a
  // texture that has been lost is made again at the next check. It must be stored in the field
  // before the flags are set, because that call reads the field.
  if (!stub::Object_op_Implicit(f, Ref(self->focusTexture))) {
    const uint32_t texture = stub::Runtime_NewObject(f, SlotClass(f, kFbeClassRenderTexture));
    stub::RenderTexture_ctor(f, texture, 1, 1, 0);
    self->focusTexture = gref<Object>(texture);
  }
  stub::Object_set_hideFlags(f, Ref(self->focusTexture), kSebOwnMaterialHideFlags);
  FocalBlurEffect& e = *self;
  if (!EffectMakeOwnMaterials(f, self.address,
                              {{&e.focusUpdateShader, &e.focusUpdateMaterial},
                               {&e.focusBlurShader, &e.focusBlurMaterial},
                               {&e.blurShader, &e.blurMaterial},
                               {&e.compositeShader, &e.compositeMaterial},
                               {&e.focusShader, &e.focusMaterial},
                               {&e.autoFocusShader, &e.autoFocusMaterial},
                               {&e.prePassCompositeShader, &e.prePassCompositeMaterial},
                               {&e.prePassDownsampleShader, &e.prePassDownsampleMaterial},
                               {&e.prePassBlurShader, &e.prePassBlurMaterial}})) {
    return;
  }
  if (!stub::SystemInfo_SupportsRenderTextureFormat(f, kSebDepthFormat)) {
    stub::Behaviour_set_enabled(f, self.address, false);
  }
}

// The call goes through the virtual slot, so an override of the check is honoured. The render
// repeats it every frame.
void FocalBlurEffect_Start(Frame& f, Self self) {
  script::CallVirtual(f, self, kSlotFbeCheckResources);
}

// FocalBlurEffect::OnEnable: the depth bit ORed into the camera's depth-texture mode.
void FocalBlurEffect_OnEnable(Frame& f, Self self) {
  // ORing keeps the bits that other effects on the same camera have asked for: a mode of 2 becomes
  // 3, and a mode of 1 stays 1.
  const uint32_t camera = CameraOf(f, self);
  stub::Camera_set_depthTextureMode(
      f, camera, stub::Camera_get_depthTextureMode(f, CameraOf(f, self)) | kFbeDepthBit);
}

// The check comes first because everything after it reads the materials and the focus texture it
// makes. From there on `source` is both input and work image: the focus draw and the pre-pass
// write into it, and the later passes read the changed picture.
void FocalBlurEffect_Render(Frame& f, Self self, uint32_t source, uint32_t destination) {
  script::CallVirtual(f, self, kSlotFbeCheckResources);
  if (self->prePassIterations < 1) self->prePassIterations = 1;
  if (self->blurIterations < 1) self->blurIterations = 1;
  // Every mode other than 1 and 2, negative ones included, falls back to the divisor of mode 0.
  const float divisor = SlotFloat(f, self->resolutionMode == 1   ? kFbeMode1Divisor
                                     : self->resolutionMode == 2 ? kFbeMode2Divisor
                                                                 : kFbeMode0Divisor);

  // The depths and the focus draw.
  uint32_t focus = Ref(self->focusMaterial);
  // A live target wins over auto focus, and auto focus wins over the fixed distance. The depth of
  // a target behind the camera is negative, and nothing here clamps it.
  if (stub::Object_op_Implicit(f, Ref(self->focusTarget))) {
    const uint32_t camera = CameraOf(f, self);
    const Vector3 viewport = stub::Camera_WorldToViewportPoint(
        f, camera, stub::Transform_get_position(f, Ref(self->focusTarget)));
    self->focalDepth = OfFarClip(f, self, viewport.z);
  } else if (self->autoFocus) {
    // This branch swaps the material for the focus draw and leaves focalDepth at its previous
    // value, which the passes below still receive.
    focus = Ref(self->autoFocusMaterial);
    // Scaling by the frame time makes the speed a rate per second: a speed of 2 in a frame of 0.02
    // seconds sends 0.04.
    SetFloat(f, Ref(self->focusUpdateMaterial), kFbeAutoFocusRateName,
             ToSingle(Widen(self->autoFocusSpeed) * Widen(stub::Time_get_deltaTime(f))));
    stub::Graphics_BlitMaterial(f, Ref(self->focusTexture), Ref(self->focusTexture),
                                Ref(self->focusUpdateMaterial));
  } else {
    self->focalDepth = ViewDepth(f, self, self->focalDistance);
  }
  const float far_clip = stub::Camera_get_farClipPlane(f, CameraOf(f, self));
  // The lowered value is written back to the field, so it stays low even if the far clip distance
  // grows later: 500 against a far clip distance of 300 becomes 300 for good.
  if (self->farDistance > far_clip) self->farDistance = far_clip;
  self->nearDepth = ViewDepth(f, self, self->nearDistance);
  self->farDepth = ViewDepth(f, self, self->farDistance);
  // nearDistance is not limited, so the two can arrive reversed. With near 40, far 20 and a far
  // clip distance of 100 the depths are 0.4 and 0.2, and the far one becomes 0.4 plus the margin.
  // Equal depths are left alone.
  if (self->farDepth < self->nearDepth) {
    self->farDepth =
        ToSingle(Widen(self->nearDepth) + Widen(SlotFloat(f, kFbeDepthMargin)));
  }
  SetFloat(f, focus, kFbeFocalDepthName, self->focalDepth);
  SetFloat(f, focus, kFbeFocusFactorName, self->focusFactor);
  SetFloat(f, focus, kFbeNearDepthName, self->nearDepth);
  SetFloat(f, focus, kFbeFarDepthName, self->farDepth);
  SetFloat(f, focus, kFbeFocusScaleName,
           ToSingle(Widen(self->focusScale) * Widen(SlotFloat(f, kFbeFocusScaleFactor))));
  stub::Material_SetTexture(f, focus, SlotString(f, kFbeFocusTextureName),
                            Ref(self->focusTexture));
  stub::Graphics_BlitMaterial(f, source, source, focus);

  // Each call takes a new temporary of the reduced size without a depth buffer; all three are
  // given back at the end of the render.
  const auto take = [&] {
    const int32_t width =
        EffectDividedSize(f, stub::RenderTexture_get_width(f, source), divisor);
    return stub::RenderTexture_GetTemporary(
        f, width, EffectDividedSize(f, stub::RenderTexture_get_height(f, source), divisor), 0);
  };
  const uint32_t a = take();
  const uint32_t b = take();
  const uint32_t c = take();

  if (self->qualityLevel >= kFbePrePassQuality) {
    // Point sampling keeps neighbouring pixels from being mixed while the layer is extracted. The
    // filter mode belongs to the texture and not to the draw, so it has to be set back afterwards,
    // for the source straight after this one draw.
    Sampling(f, {a, b, c, source}, kFbePointSampling);
    stub::Graphics_BlitMaterial(f, source, b, Ref(self->prePassDownsampleMaterial));
    Sampling(f, {source}, kFbeLinearSampling);
    // The layer goes from b to a and back, so it ends in b. The focal depth travels as the fourth
    // component of the offsets.
    for (int32_t i = 0; i < self->prePassIterations; i = EffectAdd(f, i, 1)) {
      BlurPair(f, Ref(self->prePassBlurMaterial), self->prePassSpread, self->focalDepth, b, b, a,
               b);
    }
    Sampling(f, {a, b, c}, kFbeLinearSampling);
    // Here b only lends its size. It still holds the layer, so the blurred copy of the source goes
    // into a, with c between.
    BlurStage(f, self, source, a, c, b,
              [&] { return std::pair{Ref(self->blurMaterial), 0.0f}; });
    Sampling(f, {b}, kFbePointSampling);
    const uint32_t layer = Ref(self->prePassCompositeMaterial);
    SetFloat(f, layer, kFbeFocusFactorName, self->focusFactor);
    SetFloat(f, layer, kFbeFocalDepthName, self->focalDepth);
    SetFloat(f, layer, kFbeNearDepthName, self->nearDepth);
    SetFloat(f, layer, kFbeFarDepthName, self->farDepth);
    SetFloat(f, layer, kFbePrePassAName, self->prePassParameterA);
    SetFloat(f, layer, kFbePrePassBName, self->prePassParameterB);
    stub::Material_SetTexture(f, layer, SlotString(f, kFbeCameraImageName), source);
    stub::Material_SetTexture(f, layer, SlotString(f, kFbeBlurredCopyName), a);
    // The layer is drawn into the source, which frees b for the main blur and lets that blur and
    // the final composite see the result.
    stub::Graphics_BlitMaterial(f, b, source, layer);
    Sampling(f, {a, b, c}, kFbeLinearSampling);
  }

  // The choice depends on quality alone: the focus blur receives the focal depth as its fourth
  // component, while the plain blur receives 0. The result ends in b, overwriting any layer left
  // there.
  BlurStage(f, self, source, b, c, b, [&] {
    return self->qualityLevel >= kFbeFocusBlurQuality
               ? std::pair{Ref(self->focusBlurMaterial), static_cast<float>(self->focalDepth)}
               : std::pair{Ref(self->blurMaterial), 0.0f};
  });

  const uint32_t composite = Ref(self->compositeMaterial);
  SetFloat(f, composite, kFbeFocalDepthName, self->focalDepth);
  stub::Material_SetTexture(f, composite, SlotString(f, kFbeBlurredImageName), b);
  stub::Graphics_BlitMaterial(f, source, destination, composite);
  // The composite reads b, so the temporaries can be released only after that draw. They are taken
  // on every path, so all three are released even when the pre-pass did not run.
  for (const uint32_t t : {a, b, c}) stub::RenderTexture_ReleaseTemporary(f, t);
}
