// FlareGlowEffectExtended: its defaults, its own materials from the accepted shaders, the mesh
// draws of the selected objects, and the render: two copies, the glow threshold and blur, the
// flare stage of its mode, and the glow drawn over the copy of the camera image.
#include "flare_glow_effect_extended.h"

#include "blur_composite_effect.h"
#include "engine_stubs.h"
#include "focal_blur_single_material.h"
#include "player/managed/array.h"
#include "player/managed/class.h"
#include "screen_effect_stubs.h"

namespace {

using script::ToSingle;
using script::Widen;

using Self = gref<FlareGlowEffectExtended>;

uint32_t Ref(const bref<Object>& field) { return field.get().address; }

// The temporary of the source's size over the two divisors (the size read anew for each).
uint32_t Take(Frame& f, uint32_t source, uint32_t width_divisor, uint32_t height_divisor) {
  // Each of the four temporaries has its own pair of divisor slots, so their sizes may differ and
  // a draw between them may rescale.
  const int32_t width = EffectDividedSize(f, stub::RenderTexture_get_width(f, source),
                                          SlotFloat(f, width_divisor));
  const int32_t height = EffectDividedSize(f, stub::RenderTexture_get_height(f, source),
                                           SlotFloat(f, height_divisor));
  return stub::RenderTexture_GetTemporary(f, width, height, 0);
}

// blurSpread × the scale's constant over the glow image's height (vertical) or width.
float Vertical(Frame& f, Self self, uint32_t scale, uint32_t glow) {
  // The offset is a fraction of the glow image's height: a blurSpread of 1.5 and a scale of 2 on a
  // height of 150 give 0.02, which is 3 pixels. Only the size of glow is used, not its content.
  return ToSingle(Widen(self->blurSpread) * Widen(SlotFloat(f, scale)) /
                  static_cast<float>(stub::RenderTexture_get_height(f, glow)));
}
float Horizontal(Frame& f, Self self, uint32_t scale, uint32_t glow) {
  // Dividing by the width itself replaces the aspect factor of FlareGlowEffect: equal spread and
  // scale reach the same number of glow pixels across as down.
  return ToSingle(Widen(self->blurSpread) * Widen(SlotFloat(f, scale)) /
                  static_cast<float>(stub::RenderTexture_get_width(f, glow)));
}

void Draw(Frame& f, uint32_t from, uint32_t to, const bref<Object>& material) {
  stub::Graphics_BlitMaterial(f, from, to, Ref(material));
}

// The threshold draw of the flare (weight 0) with the stage's pair of constants.
void FlareThreshold(Frame& f, Self self, uint32_t numerator, uint32_t base, uint32_t from,
                    uint32_t to) {
  // materialH also serves the glow threshold, whose weight is glowIntensity, so the vector and the
  // weight are both set again here.
  FlareThresholdVector(f, Ref(self->materialH), kFxThresholdParamsName, self->flareThreshold,
                       numerator, base);
  stub::Material_SetFloat(f, Ref(self->materialH), SlotString(f, kFxThresholdWeightName), 0.0f);
  Draw(f, from, to, self->materialH);
}

// The two flare draws of mode 1 and the default stage, through F and then G.
void FlareDraws(Frame& f, Self self, uint32_t scale_f, uint32_t scale_g, uint32_t glow,
                uint32_t bright, uint32_t scratch) {
  // F draws scratch into bright with a vertical offset and G draws bright back with a horizontal
  // one, so the result is in scratch, where FlareLoop starts. glow gives the offsets their size
  // and is also a second input texture of F.
  EffectSetVector(f, Ref(self->materialF), kFxOffsetsName, 0.0f, Vertical(f, self, scale_f, glow),
                  0.0f, 0.0f);
  stub::Material_SetTexture(f, Ref(self->materialF), SlotString(f, kFgxGlowImageName), glow);
  stub::Material_SetVector(
      f, Ref(self->materialF), SlotString(f, kFxTintVectorName),
      FlareScaledColour(f, self->tintColorA, {self->tintColorA.a, self->flareIntensity}));
  Draw(f, scratch, bright, self->materialF);
  EffectSetVector(f, Ref(self->materialG), kFxOffsetsName, Horizontal(f, self, scale_g, glow),
                  0.0f, 0.0f, 0.0f);
  stub::Material_SetFloat(f, Ref(self->materialG), SlotString(f, kFxBlendWeightName),
                          self->flareBlend);
  Draw(f, bright, scratch, self->materialG);
}

// flareIterations pairs of horizontal blurs, scratch to bright and back.
void FlareLoop(Frame& f, Self self, uint32_t first, uint32_t second, uint32_t glow,
               uint32_t bright, uint32_t scratch) {
  // The result is in scratch whatever the count, and a count of zero or less leaves the output of
  // FlareDraws untouched. The offset is replaced between the two draws of a round because both use
  // materialD.
  for (int32_t i = 0; i < self->flareIterations; i = EffectAdd(f, i, 1)) {
    EffectSetVector(f, Ref(self->materialD), kFxOffsetsName, Horizontal(f, self, first, glow),
                    0.0f, 0.0f, 0.0f);
    Draw(f, scratch, bright, self->materialD);
    EffectSetVector(f, Ref(self->materialD), kFxOffsetsName, Horizontal(f, self, second, glow),
                    0.0f, 0.0f, 0.0f);
    Draw(f, bright, scratch, self->materialD);
  }
}

// The tint draw: tint0 the zero vector, tint1 to tint4 the colours, each times its own alpha
// first when asked, then times flareIntensity.
void TintDraw(Frame& f, Self self, bool own_alpha, uint32_t from, uint32_t to) {
  const uint32_t material = Ref(self->materialB);
  stub::Material_SetVector(f, material, SlotString(f, kFgxTint0Name),
                           FlareScaledColour(f, Colour{}, {self->flareIntensity}));
  const std::pair<const Colour*, uint32_t> tints[] = {{&self->tintColorA, kFxTint1Name},
                                                      {&self->tintColorB, kFxTint2Name},
                                                      {&self->tintColorC, kFxTint3Name},
                                                      {&self->tintColorD, kFxTint4Name}};
  for (const auto& [colour, name] : tints) {
    // The alpha factor comes from the unscaled colour. With red 0.8, alpha 0.5 and intensity 2,
    // own_alpha gives red 0.8 and alpha 0.5; without it they are 1.6 and 1.
    stub::Material_SetVector(
        f, Ref(self->materialB), SlotString(f, name),
        own_alpha ? FlareScaledColour(f, *colour, {colour->a, self->flareIntensity})
                  : FlareScaledColour(f, *colour, {self->flareIntensity}));
  }
  Draw(f, from, to, self->materialB);
}

void StageDraw(Frame& f, Self self, uint32_t weight, uint32_t from, uint32_t to) {
  stub::Material_SetFloat(f, Ref(self->materialC), SlotString(f, kFxStageWeightName),
                          SlotFloat(f, weight));
  Draw(f, from, to, self->materialC);
}

void CompositeDraw(Frame& f, Self self, float weight, uint32_t from, uint32_t to) {
  stub::Material_SetFloat(f, Ref(self->materialE), SlotString(f, kFxCompositeWeightName), weight);
  Draw(f, from, to, self->materialE);
}

}  // namespace

// The base constructor runs first. The flare stage is switched on here, while flareMode and
// selectionKey get no value.
void FlareGlowEffectExtended_ctor(Frame& f, Self self) {
  fn::ScreenEffectBase_ctor(f, self.address);
  self->blurSpread = SlotFloat(f, kFgxBlurSpreadDefault);
  self->glowIntensity = SlotFloat(f, kFgxGlowIntensityDefault);
  self->glowComposite = SlotFloat(f, kFgxGlowCompositeDefault);
  self->glowThreshold = SlotFloat(f, kFgxGlowThresholdDefault);
  self->glowIterations = kFgxGlowIterationsDefault;
  self->reservedCount = kFgxReservedCountDefault;
  self->flareEnabled = true;
  self->flareIterations = kFgxFlareIterationsDefault;
  self->flareBlend = SlotFloat(f, kFgxFlareBlendDefault);
  self->flareIntensity = SlotFloat(f, kFgxFlareIntensityDefault);
  self->flareThreshold = SlotFloat(f, kFgxFlareThresholdDefault);
  const auto k = [&](uint32_t slot) { return SlotFloat(f, slot); };
  FlareColour(f, self->tintColorA, k(kFgxTintAR), k(kFgxTintAG), k(kFgxTintAB), k(kFgxTintAA));
  FlareColour(f, self->tintColorB, k(kFgxTintBR), k(kFgxTintBG), k(kFgxTintBB), k(kFgxTintBA));
  FlareColour(f, self->tintColorC, k(kFgxTintCR), k(kFgxTintCG), k(kFgxTintCB), k(kFgxTintCA));
  FlareColour(f, self->tintColorD, k(kFgxTintDR), k(kFgxTintDG), static_cast<float>(0),
              k(kFgxTintDA));
  self->reservedFloat = SlotFloat(f, kFgxReservedFloatDefault);
}

void FlareGlowEffectExtended_ScriptBody(Frame&, Self) {}

// FlareGlowEffectExtended::CheckResources: B to H, then A; the first rejected shader switches
// the effect off and ends the check.
void FlareGlowEffectExtended_CheckResources(Frame& f, Self self) {
  FlareGlowEffectExtended& e = *self;
  // materialA, which the mesh draws use, comes last, so a rejected shader among B to H ends the
  // check before it is reached. The pairs point at the effect's own shader and material fields.
  EffectMakeOwnMaterials(f, self.address,
                         {{&e.shaderB, &e.materialB},
                          {&e.shaderC, &e.materialC},
                          {&e.shaderD, &e.materialD},
                          {&e.shaderE, &e.materialE},
                          {&e.shaderF, &e.materialF},
                          {&e.shaderG, &e.materialG},
                          {&e.shaderH, &e.materialH},
                          {&e.shaderA, &e.materialA}});
}

void FlareGlowEffectExtended_Start(Frame& f, Self self) {
  // Called through the virtual slot, so an override is what runs. Unlike FlareGlowEffect_Start, no
  // separate support check follows.
  script::CallVirtual(f, self, kSlotFgxCheckResources);
}

// FlareGlowEffectExtended::SubmitSelectedMeshes: nothing for an empty or the reserved key; else
// every object of the key's tag that carries a live mesh filter gets its mesh drawn through
// materialA with its local-to-world matrix, for this effect's camera. A component of the filter's
// type that is no filter raises the invalid-cast exception.
void FlareGlowEffectExtended_SubmitSelectedMeshes(Frame& f, Self self) {
  // Has to come first: it keeps a null or empty key away from the comparison and the tag search
  // below.
  if (stub::String_IsNullOrEmpty(f, self->selectionKey)) return;
  if (!stub::String_op_Inequality(f, self->selectionKey, SlotString(f, kFgxReservedKey))) return;
  const Array<gref<Object>> objects =
      Array<gref<Object>>(stub::GameObject_FindGameObjectsWithTag(f, self->selectionKey));
  const ClassHandle filter_class = SlotClass(f, kFgxClassMeshFilter);
  for (int32_t i = 0; i < static_cast<int32_t>(objects->length()); i = EffectAdd(f, i, 1)) {
    const auto object = [&] { return objects->at(static_cast<uint32_t>(i)).address; };
    const uint32_t component =
        managed::CastClass(stub::GameObject_GetComponent(f, object(), filter_class), filter_class);
    // Unity's conversion is false for a null reference and also for a destroyed object, which a
    // plain address test would miss.
    if (!stub::Object_op_Implicit(f, component)) continue;
    const uint32_t filter = managed::AsInstance(
        stub::GameObject_GetComponent(f, object(), filter_class), filter_class);
    // Unity gives the filter its own instance of the mesh on first access, so that instance is
    // drawn and not the shared asset.
    const uint32_t mesh = stub::MeshFilter_get_mesh(f, filter);
    const Matrix4x4 matrix = stub::Transform_get_localToWorldMatrix(
        f, stub::GameObject_get_transform(f, object()));
    const uint32_t material = Ref(self->materialA);
    // DrawMesh only queues the mesh for the given camera in the current frame, so this method has
    // to run again for each frame in which the meshes should show.
    stub::Graphics_DrawMesh(f, mesh, matrix, material, kFgxMeshLayer,
                            stub::Component_get_camera(f, self.address));
  }
}

void FlareGlowEffectExtended_Render(Frame& f, Self self, uint32_t source, uint32_t destination) {
  script::CallVirtual(f, self, kSlotFgxCheckResources);
  const uint32_t copy = Take(f, source, kFgxCopyWidthDivisor, kFgxCopyHeightDivisor);
  const uint32_t glow = Take(f, source, kFgxGlowWidthDivisor, kFgxGlowHeightDivisor);
  const uint32_t bright = Take(f, source, kFgxBrightWidthDivisor, kFgxBrightHeightDivisor);
  const uint32_t scratch = Take(f, source, kFgxScratchWidthDivisor, kFgxScratchHeightDivisor);
  // The reduction takes two steps, source to copy to glow; after that copy is not used again until
  // its release.
  stub::Graphics_Blit(f, source, copy);
  stub::Graphics_Blit(f, copy, glow);

  FlareThresholdVector(f, Ref(self->materialH), kFxThresholdParamsName, self->glowThreshold,
                       kFgxGlowThresholdNumerator, kFgxGlowThresholdBase);
  stub::Material_SetFloat(f, Ref(self->materialH), SlotString(f, kFxThresholdWeightName),
                          self->glowIntensity);
  Draw(f, glow, bright, self->materialH);
  // Stored back into the field, so the raised count outlasts this frame, and glow is blurred at
  // least once.
  if (self->glowIterations < 1) self->glowIterations = 1;
  // With the thresholded image copied back, each round can read glow and the first needs no
  // special case. bright keeps its own copy for the flare modes that start from it.
  stub::Graphics_Blit(f, bright, glow);
  // Neither i nor the count enters the offsets, so more rounds widen the blur by repetition alone.
  // Each round goes through scratch and ends in glow.
  for (int32_t i = 0; i < self->glowIterations; i = EffectAdd(f, i, 1)) {
    EffectSetVector(f, Ref(self->materialD), kFxOffsetsName, 0.0f,
                    Vertical(f, self, kFgxGlowVerticalScale, glow), 0.0f, 0.0f);
    Draw(f, glow, scratch, self->materialD);
    EffectSetVector(f, Ref(self->materialD), kFxOffsetsName,
                    Horizontal(f, self, kFgxGlowHorizontalScale, glow), 0.0f, 0.0f, 0.0f);
    Draw(f, scratch, glow, self->materialD);
  }
  // Has to precede the final composite draw, which is given only glow: the camera image reaches
  // the destination through this copy.
  stub::Graphics_Blit(f, source, destination);

  // Each mode uses bright and scratch as working images and ends by drawing scratch into glow, so
  // the final draw is the same with or without a flare.
  if (self->flareEnabled) {
    if (self->flareMode == 0) {
      // This mode thresholds the blurred glow, whereas the other two start from the unblurred
      // bright. bright is therefore free to serve as the second working image.
      FlareThreshold(f, self, kFgxMode0ThresholdNumerator, kFgxMode0ThresholdBase, glow, scratch);
      EffectSetVector(f, Ref(self->materialD), kFxOffsetsName, 0.0f,
                      Vertical(f, self, kFgxMode0VerticalScale, glow), 0.0f, 0.0f);
      Draw(f, scratch, bright, self->materialD);
      EffectSetVector(f, Ref(self->materialD), kFxOffsetsName,
                      Horizontal(f, self, kFgxMode0HorizontalScale, glow), 0.0f, 0.0f, 0.0f);
      Draw(f, bright, scratch, self->materialD);
      StageDraw(f, self, kFgxMode0StageWeight, scratch, bright);
      TintDraw(f, self, false, bright, scratch);
      CompositeDraw(f, self, SlotFloat(f, kFgxMode0CompositeWeight), scratch, glow);
    } else if (self->flareMode == 1) {
      // Threshold, flare draws and loop each leave their result in scratch for the next step.
      // There is no tint draw here; colour enters through tintColorA in materialF.
      FlareThreshold(f, self, kFgxMode1ThresholdNumerator, kFgxMode1ThresholdBase, bright,
                     scratch);
      FlareDraws(f, self, kFgxMode1ScaleF, kFgxMode1ScaleG, glow, bright, scratch);
      FlareLoop(f, self, kFgxMode1LoopFirstScale, kFgxMode1LoopSecondScale, glow, bright, scratch);
      CompositeDraw(f, self, SlotFloat(f, kFgxMode1CompositeWeight), scratch, glow);
    } else {
      // A mode other than 0 and 1 lands here, negative values included. The steps are those of
      // mode 1 with their own constants, then the stage and tint draws, so tintColorA and
      // flareIntensity act twice.
      FlareThreshold(f, self, kFgxDefaultThresholdNumerator, kFgxDefaultThresholdBase, bright,
                     scratch);
      FlareDraws(f, self, kFgxDefaultScaleF, kFgxDefaultScaleG, glow, bright, scratch);
      FlareLoop(f, self, kFgxDefaultLoopFirstScale, kFgxDefaultLoopSecondScale, glow, bright,
                scratch);
      StageDraw(f, self, kFgxDefaultStageWeight, scratch, bright);
      TintDraw(f, self, true, bright, scratch);
      CompositeDraw(f, self, SlotFloat(f, kFgxDefaultCompositeWeight), scratch, glow);
    }
  }

  // materialE may still carry the weight of a flare composite, so the draw sets it to
  // glowComposite first.
  CompositeDraw(f, self, self->glowComposite, glow, destination);
  // glow is read by the draw above, so the release has to follow it. A temporary added to this
  // method must join this list.
  for (const uint32_t t : {copy, glow, bright, scratch}) stub::RenderTexture_ReleaseTemporary(f, t);
}
