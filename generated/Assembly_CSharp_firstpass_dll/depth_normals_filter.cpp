// DepthNormalsFilter: its material, its support check, the depth request and its passes.
#include "depth_normals_filter.h"

#include "engine_stubs.h"
#include "screen_filter_helpers.h"

namespace {

double Wide(float v) { return script::Widen(v); }

// Clearing the flag as well makes the refusal last: if the behaviour is enabled again, the next
// render copies the source and switches it off once more.
void SwitchOff(Frame& f, gref<DepthNormalsFilter> self) {
  self->supported = false;
  stub::Behaviour_set_enabled(f, self.address, false);
}

// The integer over a float: both in floating point.
float Over(int32_t numerator, int32_t denominator) {
  // Integer division would cut 2 over 1280 down to 0 instead of 0.0015625.
  return script::ToSingle(static_cast<double>(numerator) / static_cast<double>(denominator));
}

}  // namespace

// Each of the four float parameters starts from its own slot; the render reads that parameter's
// limits from the two slots after it.
void DepthNormalsFilter_ctor(Frame& f, gref<DepthNormalsFilter> self) {
  self->parameterX = SlotFloat(f, kDnfParameterX);
  self->firstPassIndex = kDnfDefaultFirstPass;
  self->parameterW = SlotFloat(f, kDnfParameterW);
  self->blurSize = kDnfDefaultBlurSize;
  self->downsampleFactor = kDnfDefaultDownsample;
  self->parameterZDivisor = SlotFloat(f, kDnfParameterZDivisor);
  self->parameterY = SlotFloat(f, kDnfParameterY);
  stub::MonoBehaviour_ctor(f, self.address);
}

uint32_t DepthNormalsFilter_MakeMaterial(Frame& f, uint32_t shader) {
  if (!stub::Object_op_Implicit(f, shader)) return 0;
  return NewFilterMaterial(f, shader);
}

void DepthNormalsFilter_DestroyIfAlive(Frame& f, uint32_t object) {
  if (stub::Object_op_Implicit(f, object)) stub::Object_DestroyImmediate(f, object);
}

// The field still refers to the destroyed material, which tests as not alive, so the next
// CreateMaterial makes a new one.
void DepthNormalsFilter_Disable(Frame& f, gref<DepthNormalsFilter> self) {
  fn::DepthNormalsFilter_DestroyIfAlive(f, self->filterMaterial.raw);
}

// The depth bit is set at every enable and never cleared here: another effect of the camera may
// rely on it.
void DepthNormalsFilter_Enable(Frame& f, gref<DepthNormalsFilter> self) {
  const int32_t mode =
      stub::Camera_get_depthTextureMode(f, stub::Component_get_camera(f, self.address));
  // The bit is added to the current mode, so what others asked for survives: 1 becomes 3, and 2
  // stays 2.
  stub::Camera_set_depthTextureMode(f, stub::Component_get_camera(f, self.address),
                                    mode | kDnfDepthBit);
}

// A live material stays; a new one only from a supported shader, with the noise texture bound.
void DepthNormalsFilter_CreateMaterial(Frame& f, gref<DepthNormalsFilter> self) {
  if (stub::Object_op_Implicit(f, self->filterMaterial.raw)) return;
  if (!stub::Shader_get_isSupported(f, self->filterShader.raw)) return;
  self->filterMaterial =
      gref<Object>(fn::DepthNormalsFilter_MakeMaterial(f, self->filterShader.raw));
  // The noise texture is bound here alone. Assigning another one later does not reach a live
  // material, although the render takes the tiling from the field's current texture.
  stub::Material_SetTexture(f, self->filterMaterial.raw, SlotString(f, kDnfNoiseName),
                            self->noiseTexture.raw);
}

void DepthNormalsFilter_Start(Frame& f, gref<DepthNormalsFilter> self) {
  if (!stub::SystemInfo_get_supportsImageEffects(f) ||
      !stub::SystemInfo_SupportsRenderTextureFormat(f, kDnfDepthFormat)) {
    SwitchOff(f, self);
    return;
  }
  fn::DepthNormalsFilter_CreateMaterial(f, self);
  // CreateMaterial leaves no material when the shader is unsupported. The pass count must match
  // exactly, because the render addresses the blur and composite passes by index.
  if (!stub::Object_op_Implicit(f, self->filterMaterial.raw) ||
      stub::Material_get_passCount(f, self->filterMaterial.raw) != kDnfPassCount) {
    SwitchOff(f, self);
    return;
  }
  self->supported = true;
}

void DepthNormalsFilter_Render(Frame& f, gref<DepthNormalsFilter> self, uint32_t source,
                               uint32_t destination) {
  if (!self->supported || !stub::Shader_get_isSupported(f, self->filterShader.raw)) {
    stub::Behaviour_set_enabled(f, self.address, false);
    // The destination would keep whatever it held: it gets the source unchanged.
    stub::Graphics_Blit(f, source, destination);
    return;
  }
  // A disable destroys the material and the start runs only once, so after a re-enable it is made
  // again here.
  fn::DepthNormalsFilter_CreateMaterial(f, self);
  // Clamped before it divides the source's size, so the divisor is never 0.
  self->downsampleFactor =
      stub::Mathf_ClampInt(f, self->downsampleFactor, kDnfDownsampleMin, kDnfDownsampleMax);
  // For each parameter the slot after its default holds the minimum and the next one the maximum.
  // The member pointers let one loop clamp all four in place.
  for (const auto& [field, slot] :
       {std::pair{&DepthNormalsFilter::parameterX, kDnfParameterX},
        std::pair{&DepthNormalsFilter::parameterY, kDnfParameterY},
        std::pair{&DepthNormalsFilter::parameterW, kDnfParameterW},
        std::pair{&DepthNormalsFilter::parameterZDivisor, kDnfParameterZDivisor}}) {
    be<float>& value = (*self).*field;
    value = stub::Mathf_ClampFloat(f, value, SlotFloat(f, slot + 1), SlotFloat(f, slot + 2));
  }
  self->blurSize = stub::Mathf_ClampInt(f, self->blurSize, kDnfBlurMin, kDnfBlurMax);
  // Read after CreateMaterial, which may have just replaced the field.
  const uint32_t material = self->filterMaterial.raw;

  // At a factor of 2, a 1280 by 720 source gives a 640 by 360 temporary.
  const FilterSize reduced = SizeOf(f, source, self->downsampleFactor);
  uint32_t t = stub::RenderTexture_GetTemporary(f, reduced.width, reduced.height, 0);

  const float fov = stub::Camera_get_fieldOfView(f, stub::Component_get_camera(f, self.address));
  const float angle = script::ToSingle(Wide(fov) * Wide(SlotFloat(f, kDnfFirstAngleFactor)) *
                                       Wide(SlotFloat(f, kDnfSecondAngleFactor)));
  const float far = stub::Camera_get_farClipPlane(f, stub::Component_get_camera(f, self.address));
  // Half the far plane's height is the distance times the tangent, and the width follows from the
  // aspect: a distance of 1000, a tangent of 0.5 and an aspect of 2 give y 500 and x 1000.
  const float y = script::ToSingle(Wide(far) * Wide(stub::Mathf_Tan(f, angle)));
  const float aspect = stub::Camera_get_aspect(f, stub::Component_get_camera(f, self.address));
  const float x = script::ToSingle(Wide(y) * Wide(aspect));
  stub::Material_SetVector(f, material, SlotString(f, kDnfFrustumName),
                           stub::Vector4_op_ImplicitVector3(f, Vector3{x, y, far}));

  // One by one stands in for a missing noise texture, so the tiling below never divides by zero.
  int32_t noise_width = 1, noise_height = 1;
  if (stub::Object_op_Implicit(f, self->noiseTexture.raw)) {
    noise_width = stub::Texture_get_width(f, self->noiseTexture.raw);
    noise_height = stub::Texture_get_height(f, self->noiseTexture.raw);
  }
  const FilterSize first = SizeOf(f, t);
  // The tiling is how often the noise fits into the reduced image: 640 pixels over a 64-pixel
  // texture give 10.
  stub::Material_SetVector(
      f, material, SlotString(f, kDnfTilingName),
      stub::Vector4_op_ImplicitVector3(
          f, Vector3{Over(first.width, noise_width), Over(first.height, noise_height),
                     SlotFloat(f, kDnfTilingZ)}));
  stub::Material_SetVector(f, material, SlotString(f, kDnfParametersName),
                           FilterVector(f, self->parameterX, self->parameterY,
                                        script::ToSingle(Wide(SlotFloat(f, kDnfZNumerator)) /
                                                         Wide(self->parameterZDivisor)),
                                        self->parameterW));

  // With blurring on, this pass is drawn without a source texture; with it off, the source is
  // handed over.
  stub::Graphics_BlitPass(f, self->blurSize > 0 ? 0u : source, t, material, self->firstPassIndex);
  if (self->blurSize > 0) {
    // Both blur steps draw at the source's full size, so the first one also enlarges the reduced
    // image.
    const FilterSize full = SizeOf(f, source);
    const uint32_t u = stub::RenderTexture_GetTemporary(f, full.width, full.height, 0);
    const int32_t source_width = stub::RenderTexture_get_width(f, source);
    // The first step moves along x only by its computed component: a blur size of 2 at a width of
    // 1280 gives 0.0015625.
    stub::Material_SetVector(
        f, material, SlotString(f, kDnfStepName),
        FilterVector(f, Over(self->blurSize, source_width), SlotFloat(f, kDnfStepFixed),
                     SlotFloat(f, kDnfStepFixed + 1), SlotFloat(f, kDnfStepFixed + 2)));
    // The image to blur comes in through the named texture, not through the blit's source
    // argument, which differs between the two steps.
    stub::Material_SetTexture(f, material, SlotString(f, kDnfInputName), t);
    stub::Graphics_BlitPass(f, 0, u, material, kDnfBlurPass);
    // The reduced temporary has been read into u and can go. t is then reused for the second
    // step's target, so the one release at the end serves both paths.
    stub::RenderTexture_ReleaseTemporary(f, t);
    const FilterSize again = SizeOf(f, source);
    t = stub::RenderTexture_GetTemporary(f, again.width, again.height, 0);
    const int32_t source_height = stub::RenderTexture_get_height(f, source);
    // Now the second component carries the step, measured against the height: 2 over 720 is about
    // 0.0028.
    stub::Material_SetVector(
        f, material, SlotString(f, kDnfStepName),
        FilterVector(f, SlotFloat(f, kDnfStepFixed + 3), Over(self->blurSize, source_height),
                     SlotFloat(f, kDnfStepFixed + 4), SlotFloat(f, kDnfStepFixed + 5)));
    stub::Material_SetTexture(f, material, SlotString(f, kDnfInputName), u);
    stub::Graphics_BlitPass(f, source, t, material, kDnfBlurPass);
    stub::RenderTexture_ReleaseTemporary(f, u);
  }
  // After a blur this name is still bound to u, which has just been released, so it must be
  // pointed at t before the composite.
  stub::Material_SetTexture(f, material, SlotString(f, kDnfInputName), t);
  stub::Graphics_BlitPass(f, source, destination, material, kDnfCompositePass);
  stub::RenderTexture_ReleaseTemporary(f, t);
}
