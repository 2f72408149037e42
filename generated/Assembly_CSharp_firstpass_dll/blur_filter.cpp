// BlurFilter: the shared material, its support check and the four-tap passes.
#include "blur_filter.h"

#include "class_library_stubs.h"
#include "engine_stubs.h"
#include "screen_filter_helpers.h"

namespace {

// Blurs an image by drawing it into a smaller temporary texture, passing it between two such
// textures with growing tap offsets, and copying the last result to the destination. Every pass
// draws through one material held in the class's statics, which is built on first request from the
// shader text that the static initialiser must already have stored. Because instances share it, a
// disable by one makes the next request build it again.
gref<BlurFilterStatics> Statics(Frame& f) {
  return script::Statics<BlurFilterStatics>(f, SlotClass(f, kClassBlurFilter));
}

// (-o, -o), (-o, +o), (+o, +o), (+o, -o).
constexpr int kBfTapSigns[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};

void MultiTap(Frame& f, uint32_t source, uint32_t destination, float o) {
  const uint32_t material = fn::BlurFilter_SharedMaterial(f);
  stub::Graphics_BlitMultiTap(f, source, destination, material, FourTaps(f, o, kBfTapSigns));
}

}  // namespace

uint32_t FourTaps(Frame& f, float o, const int (&signs)[4][2]) {
  const Array<Vector2> taps(stub::Runtime_NewArray(f, SlotClass(f, kClassVector2), 4));
  for (int32_t i = 0; i < 4; ++i) {
    // Only the sign of an entry counts, and zero counts as positive: with o at 1.5, the pair (-1,
    // 1) gives (-1.5, 1.5).
    const float x = signs[i][0] < 0 ? -o : o;
    const float y = signs[i][1] < 0 ? -o : o;
    taps->set(i, Vector2{x, y});
  }
  return taps.address;
}

void BlurFilter_ctor(Frame& f, gref<BlurFilter> self) {
  self->blurPasses = kBfDefaultPasses;
  self->tapSpread = SlotFloat(f, kBfSpreadDefault);
  stub::MonoBehaviour_ctor(f, self.address);
}

void BlurFilter_StaticInit(Frame& f) { Statics(f)->blurShaderText = SlotString(f, kBfShaderText); }

// BlurFilter::SharedMaterial: made from the text when missing or destroyed; it and its shader
// hidden.
uint32_t BlurFilter_SharedMaterial(Frame& f) {
  const gref<BlurFilterStatics> s = Statics(f);
  // The engine's equality also holds for a destroyed object, which matters because the disable
  // leaves the old reference in the field.
  if (stub::Object_op_Equality(f, s->sharedMaterial.raw, 0)) {
    s->sharedMaterial = gref<Object>(stub::Material_Create(f, s->blurShaderText.get()));
    stub::Object_set_hideFlags(f, s->sharedMaterial.raw, kFilterHideFlags);
    stub::Object_set_hideFlags(f, stub::Material_get_shader(f, s->sharedMaterial.raw),
                               kFilterHideFlags);
  }
  return s->sharedMaterial.raw;
}

// Any instance's disable destroys the shared material (its shader first) for every instance.
void BlurFilter_Disable(Frame& f, gref<BlurFilter>) {
  const gref<BlurFilterStatics> s = Statics(f);
  if (stub::Object_op_Implicit(f, s->sharedMaterial.raw)) {
    // The shader is reached through the material, so it has to go while the material still exists.
    stub::Object_DestroyImmediate(f, stub::Material_get_shader(f, s->sharedMaterial.raw));
    stub::Object_DestroyImmediate(f, s->sharedMaterial.raw);
  }
}

void BlurFilter_Start(Frame& f, gref<BlurFilter> self) {
  if (!stub::SystemInfo_get_supportsImageEffects(f)) {
    stub::Behaviour_set_enabled(f, self.address, false);
    return;
  }
  // This request creates the material if none is live; the early return above avoids that when
  // image effects are unsupported.
  if (!stub::Shader_get_isSupported(
          f, stub::Material_get_shader(f, fn::BlurFilter_SharedMaterial(f)))) {
    stub::Behaviour_set_enabled(f, self.address, false);
  }
}

void BlurFilter_DownsamplePass(Frame& f, gref<BlurFilter>, uint32_t source, uint32_t destination) {
  // A fixed offset: tapSpread does not affect this pass.
  MultiTap(f, source, destination, SlotFloat(f, kBfDownsampleOffset));
}

void BlurFilter_BlurPass(Frame& f, gref<BlurFilter> self, uint32_t source, uint32_t destination,
                         int32_t pass) {
  // The offset grows linearly with the pass number: a base of 0.5 and a spread of 0.6 would give
  // 1.7 at pass 2.
  const float o = script::ToSingle(script::Widen(SlotFloat(f, kBfBaseOffset)) +
                                   script::Widen(self->tapSpread) * static_cast<double>(pass));
  MultiTap(f, source, destination, o);
}

void BlurFilter_Render(Frame& f, gref<BlurFilter> self, uint32_t source, uint32_t destination) {
  const FilterSize first = SizeOf(f, source, kBfSideDivisor);
  const uint32_t a = stub::RenderTexture_GetTemporary(f, first.width, first.height, 0);
  const FilterSize second = SizeOf(f, source, kBfSideDivisor);
  const uint32_t b = stub::RenderTexture_GetTemporary(f, second.width, second.height, 0);
  fn::BlurFilter_DownsamplePass(f, self, source, a);
  // The downsampled image is in a, so the passes start from there; which texture ends up holding
  // the result is known only from the returned handle.
  const uint32_t last =
      AlternatingPasses(a, b, self->blurPasses, [&](uint32_t from, uint32_t to, int32_t i) {
        fn::BlurFilter_BlurPass(f, self, from, to, i);
      });
  // The result is one of the two temporaries, so it must be copied out before they are released.
  stub::Graphics_Blit(f, last, destination);
  stub::RenderTexture_ReleaseTemporary(f, a);
  stub::RenderTexture_ReleaseTemporary(f, b);
}
