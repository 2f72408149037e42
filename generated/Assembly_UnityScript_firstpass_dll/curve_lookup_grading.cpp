// CurveLookupGrading: the materials and lookups made when missing, the bake of the seven curves,
// and the draw through the plain or the depth material with the optional colour pass.
#include "curve_lookup_grading.h"

#include "engine_stubs.h"
#include "screen_effect_stubs.h"

namespace {

using script::Widen;

// The curve's value at t, limited to 0 .. the clamp top.
float Sample(Frame& f, const bref<Object>& curve, float t, uint32_t top) {
  // Clamping follows evaluation because a curve can overshoot between its keys. If the top were 1,
  // a value of 1.2 would be stored as 1 and -0.1 as 0.
  return stub::Mathf_ClampFloat(f, stub::AnimationCurve_Evaluate(f, curve.get().address, t), 0.0f,
                                SlotFloat(f, top));
}

// One grey texel (v, v, v) at t's column of the row.
void WriteTexel(Frame& f, const bref<Object>& lookup, float t, uint32_t scale, int32_t row,
                float v) {
  // The column is t times the scale, rounded to the nearest whole number. If the scale were 255, t
  // = 0.2 would land in column 51.
  const float scaled = script::ToSingle(Widen(t) * Widen(SlotFloat(f, scale)));
  const int32_t column = EffectToInt(f, stub::Mathf_Round(f, scaled));
  const uint32_t grey = f.AllocValue(Colour{});
  stub::Color_ctor3(f, grey, v, v, v);
  // SetPixel changes only the texture's copy in main memory; the graphics card sees it after
  // Apply, which BakeCurves calls once its loop is done.
  stub::Texture2D_SetPixel(f, lookup.get().address, column, row, *gref<Colour>(grey));
}

// An existing lookup is kept as it is, and rows then has no effect. The engine's object test is
// also false for a destroyed texture, so that one is replaced too. Filling the new texture is left
// to BakeCurves.
void EnsureLookup(Frame& f, bref<Object>& lookup, int32_t rows) {
  if (stub::Object_op_Implicit(f, lookup.get().address)) return;
  const uint32_t texture = stub::Runtime_NewObject(f, SlotClass(f, kClgClassTexture2D));
  stub::Texture2D_ctor(f, texture, kClgLookupWidth, rows, kClgTextureFormat, false);
  lookup = gref<Object>(texture);
}

}  // namespace

void CurveLookupGrading_ctor(Frame& f, gref<CurveLookupGrading> self) {
  fn::ScreenEffectBase_ctor(f, self.address);
  self->colourPassColour1 = stub::Color_get_white(f);
  self->colourPassColour2 = stub::Color_get_white(f);
  self->reservedFlag = true;
  self->bakePending = true;
}

void CurveLookupGrading_ScriptBody(Frame&, gref<CurveLookupGrading>) {}

void CurveLookupGrading_EmptyHandler(Frame&, gref<CurveLookupGrading>) {}

// Raising bakePending again makes the next render bake, even if an earlier one has already cleared
// the flag.
void CurveLookupGrading_Start(Frame& f, gref<CurveLookupGrading> self) {
  EffectSupportCheck(f, self.address, true);
  self->bakePending = true;
}

// Render repeats this request, so depthMode can also be switched on after the effect was enabled.
void CurveLookupGrading_Enable(Frame& f, gref<CurveLookupGrading> self) {
  if (self->depthMode) EffectAddDepthMode(f, self.address, 1);
}

void CurveLookupGrading_CheckResources(Frame& f, gref<CurveLookupGrading> self) {
  CurveLookupGrading& e = *self;
  // The pairs hold pointers to the fields, so one loop body reads the old material and stores the
  // new one in place. All three materials are prepared whichever modes are on.
  for (auto [shader, material] : {std::pair{&e.plainShader, &e.plainMaterial},
                                  {&e.depthShader, &e.depthMaterial},
                                  {&e.colourPassShader, &e.colourPassMaterial}}) {
    *material = gref<Object>(
        EffectMaterial(f, self.address, shader->get().address, material->get().address));
  }
  // The two larger lookups have four rows, but the bake writes rows 0 to 2 only and leaves row 3
  // alone.
  EnsureLookup(f, self->primaryLookup, kClgLookupRows);
  EnsureLookup(f, self->secondaryLookup, kClgLookupRows);
  EnsureLookup(f, self->singleRowLookup, 1);
  for (bref<Object>* lookup : {&e.primaryLookup, &e.secondaryLookup, &e.singleRowLookup}) {
    stub::Object_set_hideFlags(f, lookup->get().address, kSebMaterialHideFlags);
  }
  // Clamping keeps filtered reads at one end of a curve from blending with the texel at the other
  // end, as a repeating texture would.
  for (bref<Object>* lookup : {&e.primaryLookup, &e.secondaryLookup, &e.singleRowLookup}) {
    stub::Texture_set_wrapMode(f, lookup->get().address, kClgWrapClamp);
  }
}

// The lookups must exist before this runs, because texels are written straight into them;
// CheckResources creates them.
void CurveLookupGrading_BakeCurves(Frame& f, gref<CurveLookupGrading> self) {
  if (!self->primaryRow0Curve.get().address || !self->primaryRow1Curve.get().address ||
      !self->primaryRow2Curve.get().address) {
    return;
  }
  // The negated test includes the end value itself: with a step of 0.25 and an end of 1, t would
  // take 0, 0.25, 0.5, 0.75 and 1. The step has to be above zero for the loop to finish, and step
  // times column scale should not exceed 1, or some columns are never written.
  for (float t = 0.0f; !(t > SlotFloat(f, kClgSampleEnd));
       t = script::ToSingle(Widen(t) + Widen(SlotFloat(f, kClgSampleStep)))) {
    const float a[] = {Sample(f, self->primaryRow0Curve, t, kClgClampTop0),
                       Sample(f, self->primaryRow1Curve, t, kClgClampTop1),
                       Sample(f, self->primaryRow2Curve, t, kClgClampTop2)};
    WriteTexel(f, self->primaryLookup, t, kClgColumnScale0, 0, a[0]);
    WriteTexel(f, self->primaryLookup, t, kClgColumnScale1, 1, a[1]);
    WriteTexel(f, self->primaryLookup, t, kClgColumnScale2, 2, a[2]);
    const float s = Sample(f, self->singleRowCurve, t, kClgClampTop3);
    WriteTexel(f, self->singleRowLookup, t, kClgColumnScale3, 0, s);
    const float b[] = {Sample(f, self->secondaryRow0Curve, t, kClgClampTop4),
                       Sample(f, self->secondaryRow1Curve, t, kClgClampTop5),
                       Sample(f, self->secondaryRow2Curve, t, kClgClampTop6)};
    WriteTexel(f, self->secondaryLookup, t, kClgColumnScale4, 0, b[0]);
    WriteTexel(f, self->secondaryLookup, t, kClgColumnScale5, 1, b[1]);
    WriteTexel(f, self->secondaryLookup, t, kClgColumnScale6, 2, b[2]);
  }
  // One upload per texture after the loop makes the new texels visible to the materials; doing it
  // per texel would repeat the whole upload for every sample.
  stub::Texture2D_Apply(f, self->primaryLookup.get().address);
  stub::Texture2D_Apply(f, self->secondaryLookup.get().address);
  stub::Texture2D_Apply(f, self->singleRowLookup.get().address);
}

// Bakes at once and leaves bakePending alone, so a bake that was already pending still happens in
// the next render.
void CurveLookupGrading_Rebake(Frame& f, gref<CurveLookupGrading> self) {
  script::CallVirtual(f, self, kSlotClgBakeCurves);
}

void CurveLookupGrading_Render(Frame& f, gref<CurveLookupGrading> self, uint32_t source,
                               uint32_t destination) {
  // This comes before the bake because the bake writes into the textures made here.
  script::CallVirtual(f, self, kSlotClgCheckResources);
  if (self->bakePending) {
    script::CallVirtual(f, self, kSlotClgBakeCurves);
    // From here on, drawing alone does not pick up edited curves; that takes Rebake or raising the
    // flag again.
    self->bakePending = false;
  }
  if (self->depthMode) EffectAddDepthMode(f, self.address, 1);
  // Without the colour pass the grading draws straight into the destination. With it, the grading
  // goes to a temporary of the source's size, which the second draw then reads.
  uint32_t target = destination;
  if (self->colourPass) {
    target = stub::RenderTexture_GetTemporary2(f, stub::RenderTexture_get_width(f, source),
                                               stub::RenderTexture_get_height(f, source));
  }
  if (self->depthMode) {
    const uint32_t depth = self->depthMaterial.get().address;
    stub::Material_SetTexture(f, depth, SlotString(f, kClgPrimaryName),
                              self->primaryLookup.get().address);
    stub::Material_SetTexture(f, depth, SlotString(f, kClgSingleRowName),
                              self->singleRowLookup.get().address);
    stub::Material_SetTexture(f, depth, SlotString(f, kClgSecondaryName),
                              self->secondaryLookup.get().address);
    stub::Graphics_BlitMaterial(f, source, target, self->depthMaterial.get().address);
  } else {
    stub::Material_SetTexture(f, self->plainMaterial.get().address,
                              SlotString(f, kClgPrimaryName), self->primaryLookup.get().address);
    stub::Graphics_BlitMaterial(f, source, target, self->plainMaterial.get().address);
  }
  // The flag is read a second time and must still match the choice of target above, since target
  // is released here as a temporary.
  if (self->colourPass) {
    const uint32_t colour = self->colourPassMaterial.get().address;
    stub::Material_SetColor(f, colour, SlotString(f, kClgColour1Name), self->colourPassColour1);
    stub::Material_SetColor(f, colour, SlotString(f, kClgColour2Name), self->colourPassColour2);
    stub::Graphics_BlitMaterial(f, target, destination, colour);
    stub::RenderTexture_ReleaseTemporary(f, target);
  }
}
