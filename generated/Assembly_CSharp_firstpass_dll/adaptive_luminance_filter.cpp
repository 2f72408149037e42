// AdaptiveLuminanceFilter: the reduction chain, the adaptation between the two persistent
// textures and the output pass. Pair 1 serves the first pass, 2 the halving passes, 3 the
// adaptation and 4 the output.
#include "adaptive_luminance_filter.h"

#include <algorithm>

#include "class_library_stubs.h"
#include "engine_stubs.h"
#include "screen_filter_helpers.h"

void AdaptiveLuminanceFilter_ctor(Frame& f, gref<AdaptiveLuminanceFilter> self) {
  self->adaptationRate = SlotFloat(f, kAlfRateDefault);
  self->adaptVectorY = SlotFloat(f, kAlfVectorYDefault);
  self->adaptVectorZ = SlotFloat(f, kAlfVectorZDefault);
  self->adaptedTextures =
      Array<gref<Object>>(stub::Runtime_NewArray(f, SlotClass(f, kClassRenderTexture), 2));
  stub::MonoBehaviour_ctor(f, self.address);
}

uint32_t AdaptiveLuminanceFilter_Material1(Frame& f, gref<AdaptiveLuminanceFilter> self) {
  return PairMaterial(f, self->material1, self->shader1.raw);
}
uint32_t AdaptiveLuminanceFilter_Material2(Frame& f, gref<AdaptiveLuminanceFilter> self) {
  return PairMaterial(f, self->material2, self->shader2.raw);
}
uint32_t AdaptiveLuminanceFilter_Material3(Frame& f, gref<AdaptiveLuminanceFilter> self) {
  return PairMaterial(f, self->material3, self->shader3.raw);
}
uint32_t AdaptiveLuminanceFilter_Material4(Frame& f, gref<AdaptiveLuminanceFilter> self) {
  return PairMaterial(f, self->material4, self->shader4.raw);
}

// Off without image effects, or at the first shader (3, 4, 1, 2) the platform does not support.
void AdaptiveLuminanceFilter_Start(Frame& f, gref<AdaptiveLuminanceFilter> self) {
  if (!stub::SystemInfo_get_supportsImageEffects(f) ||
      !stub::Shader_get_isSupported(f, self->shader3.raw) ||
      !stub::Shader_get_isSupported(f, self->shader4.raw) ||
      !stub::Shader_get_isSupported(f, self->shader1.raw) ||
      !stub::Shader_get_isSupported(f, self->shader2.raw)) {
    stub::Behaviour_set_enabled(f, self.address, false);
  }
}

// A missing (or destroyed) persistent texture is made anew, hidden; a live one is kept.
void AdaptiveLuminanceFilter_Enable(Frame& f, gref<AdaptiveLuminanceFilter> self) {
  const Array<gref<Object>> textures = self->adaptedTextures.get();
  for (int32_t i = 0; i < 2; ++i) {
    if (!stub::Object_op_Implicit(f, textures->at(i).address)) {
      textures->set(i, gref<Object>(stub::RenderTexture_New(f, kAlfAdaptedSize, kAlfAdaptedSize,
                                                            kAlfAdaptedDepth)));
      stub::Object_set_hideFlags(f, textures->at(i).address, kFilterHideFlags);
    }
  }
}

// Both textures destroyed and their places cleared; the live materials destroyed, their fields
// kept; the shaders and the current index stay.
void AdaptiveLuminanceFilter_Disable(Frame& f, gref<AdaptiveLuminanceFilter> self) {
  const Array<gref<Object>> textures = self->adaptedTextures.get();
  for (int32_t i = 0; i < 2; ++i) {
    stub::Object_DestroyImmediate(f, textures->at(i).address);
    textures->set(i, gref<Object>(0u));
  }
  for (bref<Object>* m : {&self->material1, &self->material2, &self->material3, &self->material4}) {
    if (stub::Object_op_Implicit(f, m->raw)) stub::Object_DestroyImmediate(f, m->raw);
  }
}

void AdaptiveLuminanceFilter_Render(Frame& f, gref<AdaptiveLuminanceFilter> self, uint32_t source,
                                    uint32_t destination) {
  const FilterSize full = SizeOf(f, source);
  uint32_t t = stub::RenderTexture_GetTemporary2(f, full.width, full.height);
  stub::Graphics_BlitMaterial(f, source, t, fn::AdaptiveLuminanceFilter_Material1(f, self));
  while (stub::RenderTexture_get_width(f, t) > 1 || stub::RenderTexture_get_height(f, t) > 1) {
    const FilterSize half = SizeOf(f, t, 2);
    const uint32_t n =
        stub::RenderTexture_GetTemporary2(f, std::max(1, half.width), std::max(1, half.height));
    stub::Graphics_BlitMaterial(f, t, n, fn::AdaptiveLuminanceFilter_Material2(f, self));
    stub::RenderTexture_ReleaseTemporary(f, t);
    t = n;
  }
  fn::AdaptiveLuminanceFilter_Adapt(f, self, t);
  stub::Material_SetTexture(f, fn::AdaptiveLuminanceFilter_Material4(f, self),
                            SlotString(f, kAlfAdaptedName),
                            self->adaptedTextures.get()->at(self->currentIndex).address);
  stub::Graphics_BlitMaterial(f, source, destination,
                              fn::AdaptiveLuminanceFilter_Material4(f, self));
  stub::RenderTexture_ReleaseTemporary(f, t);
}

// The index flips; the blend weight from the frame time, in single precision at each step; the
// previous value drawn into the other texture with the current one as a property.
void AdaptiveLuminanceFilter_Adapt(Frame& f, gref<AdaptiveLuminanceFilter> self, uint32_t current) {
  const int32_t previous = self->currentIndex;
  self->currentIndex = (previous + 1) % 2;
  const float base =
      script::ToSingle(script::Widen(SlotFloat(f, kAlfB1)) - script::Widen(self->adaptationRate));
  const float exponent = script::ToSingle(script::Widen(SlotFloat(f, kAlfB2)) *
                                          script::Widen(stub::Time_get_deltaTime(f)));
  const float difference = script::ToSingle(script::Widen(SlotFloat(f, kAlfB0)) -
                                            script::Widen(stub::Mathf_Pow(f, base, exponent)));
  const float blend =
      stub::Mathf_ClampFloat(f, difference, SlotFloat(f, kAlfBL), SlotFloat(f, kAlfBH));
  stub::Material_SetTexture(f, fn::AdaptiveLuminanceFilter_Material3(f, self),
                            SlotString(f, kAlfCurrentName), current);
  stub::Material_SetVector(
      f, fn::AdaptiveLuminanceFilter_Material3(f, self), SlotString(f, kAlfVectorName),
      FilterVector(f, blend, self->adaptVectorY, self->adaptVectorZ, SlotFloat(f, kAlfBW)));
  const Array<gref<Object>> textures = self->adaptedTextures.get();
  stub::Graphics_BlitMaterial(f, textures->at(previous).address,
                              textures->at(self->currentIndex).address,
                              fn::AdaptiveLuminanceFilter_Material3(f, self));
}
