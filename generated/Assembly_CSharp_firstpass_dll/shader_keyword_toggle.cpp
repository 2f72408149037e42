// ShaderKeywordToggle: its constructor, its shader level and its two keyword states.
#include "shader_keyword_toggle.h"

#include "engine_stubs.h"
#include "water_direction_vector.h"

// Switches a pair of shader keywords so that one is enabled and the other disabled. The switches
// use no field of the object; AcquireShaderLevel looks up the level only when none is live.
void ShaderKeywordToggle_ctor(Frame& f, gref<ShaderKeywordToggle> self) {
  stub::MonoBehaviour_ctor(f, self.address);
}

void ShaderKeywordToggle_AcquireShaderLevel(Frame& f, gref<ShaderKeywordToggle> self) {
  if (!stub::Object_op_Implicit(f, self->shaderLevel.raw)) {
    self->shaderLevel = gref<WaterShaderLevel>(OwnShaderLevel(f, self.address));
  }
}

// These keywords are global, so the latest switch by any instance decides.
void ShaderKeywordToggle_SwitchKeywordsOn(Frame& f, gref<ShaderKeywordToggle>) {
  stub::Shader_EnableKeyword(f, SlotString(f, kSktFirstKeyword));
  stub::Shader_DisableKeyword(f, SlotString(f, kSktSecondKeyword));
}

void ShaderKeywordToggle_SwitchKeywordsOff(Frame& f, gref<ShaderKeywordToggle>) {
  stub::Shader_EnableKeyword(f, SlotString(f, kSktSecondKeyword));
  stub::Shader_DisableKeyword(f, SlotString(f, kSktFirstKeyword));
}
