// WaterShaderLevel: its constructor, its level and keywords, and the cameras' depth texture.
#include "water_shader_level.h"

#include "engine_stubs.h"

void WaterShaderLevel_ctor(Frame& f, gref<WaterShaderLevel> self) {
  self->qualityLevel = kWslDefaultQuality;
  self->useDepthTexture = true;
  stub::MonoBehaviour_ctor(f, self.address);
}

namespace {

// The camera's depth-texture flags with the depth texture added, the others kept.
void AskDepthTexture(Frame& f, uint32_t camera) {
  stub::Camera_set_depthTextureMode(f, camera,
                                    stub::Camera_get_depthTextureMode(f, camera) | kWslDepthFlag);
}

}  // namespace

// WaterShaderLevel::ApplyShaderLevel: the cameras' flags are never cleared here.
void WaterShaderLevel_ApplyShaderLevel(Frame& f, gref<WaterShaderLevel> self) {
  const int32_t quality = self->qualityLevel;
  const int32_t lod = quality >= 2 ? kWslHighLod : quality == 1 ? kWslMediumLod : kWslLowLod;
  stub::Shader_set_maximumLOD(f, stub::Material_get_shader(f, self->surfaceMaterial.raw), lod);
  if (self->useDepthTexture) {
    stub::Shader_EnableKeyword(f, SlotString(f, kWslDepthOn));
    stub::Shader_DisableKeyword(f, SlotString(f, kWslDepthOff));
    const uint32_t camera = stub::Camera_get_main(f);
    if (stub::Object_op_Implicit(f, camera)) AskDepthTexture(f, camera);
  } else {
    stub::Shader_EnableKeyword(f, SlotString(f, kWslDepthOff));
    stub::Shader_DisableKeyword(f, SlotString(f, kWslDepthOn));
  }
}

// The transform is not used.
void WaterShaderLevel_PrepareForCamera(Frame& f, gref<WaterShaderLevel> self, uint32_t,
                                       uint32_t camera) {
  if (stub::Object_op_Implicit(f, camera) && self->useDepthTexture) AskDepthTexture(f, camera);
}

void WaterShaderLevel_RefreshShaderLevel(Frame& f, gref<WaterShaderLevel> self) {
  if (stub::Object_op_Implicit(f, self->surfaceMaterial.raw)) {
    stub::WaterShaderLevel_ApplyShaderLevel(f, self);
  }
}
