// TexelOffsetFilter: the offset vector from the source's aspect ratio, one blit.
#include "texel_offset_filter.h"

#include "screen_effect_stubs.h"

// Draws a source texture into a destination through a material that carries one offset vector
// built from the two amounts. Start and Render both make the material through the class table, so
// an override of that step serves both. The result lands in the material field, which Render reads
// only after that call.
void TexelOffsetFilter_ctor(Frame& f, gref<TexelOffsetFilter> self) {
  fn::ScreenEffectBase_ctor(f, self.address);
  self->horizontalAmount = SlotFloat(f, kTofHorizontalDefault);
  self->verticalAmount = SlotFloat(f, kTofVerticalDefault);
}

void TexelOffsetFilter_ScriptBody(Frame&, gref<TexelOffsetFilter>) {}

// The current material is handed back in, so one that already uses the shader is kept instead of
// being made again for each Render.
void TexelOffsetFilter_CreateMaterials(Frame& f, gref<TexelOffsetFilter> self) {
  self->material = gref<Object>(EffectMaterial(f, self.address, self->shader.get().address,
                                               self->material.get().address));
}

void TexelOffsetFilter_Start(Frame& f, gref<TexelOffsetFilter> self) {
  script::CallVirtual(f, self, kSlotTofCreateMaterials);
  // False means no depth is needed; the answer is dropped, and Render does not ask for it.
  EffectSupportCheck(f, self.address, false);
}

// TexelOffsetFilter::Render: the material again; a = (k5d8 × width) / (k5dc × height); the vector
// (k × (a × horizontal), k × vertical, the same two again), each product formed anew.
void TexelOffsetFilter_Render(Frame& f, gref<TexelOffsetFilter> self, uint32_t source,
                              uint32_t destination) {
  script::CallVirtual(f, self, kSlotTofCreateMaterials);
  const float width = static_cast<float>(stub::RenderTexture_get_width(f, source));
  const float height = static_cast<float>(stub::RenderTexture_get_height(f, source));
  // Computed in double and rounded once to float: with equal factors a 1280 × 720 source gives
  // about 1.78.
  const float a = script::ToSingle(script::Widen(SlotFloat(f, kTofWidthFactor)) * width /
                                   (script::Widen(SlotFloat(f, kTofHeightFactor)) * height));
  const double k = script::Widen(SlotFloat(f, kTofScale));
  const auto horizontal = [&] {
    return script::ToSingle(k * (script::Widen(a) * script::Widen(self->horizontalAmount)));
  };
  const auto vertical = [&] {
    return script::ToSingle(k * script::Widen(self->verticalAmount));
  };
  const uint32_t offset = f.AllocValue(Vector4{});
  stub::Vector4_ctor(f, offset, horizontal(), vertical(), horizontal(), vertical());
  const uint32_t material = self->material.get().address;
  stub::Material_SetVector(f, material, SlotString(f, kTofOffsetName), *gref<Vector4>(offset));
  stub::Graphics_BlitMaterial(f, source, destination, material);
}
