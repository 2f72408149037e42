// PlainShaderFilter: its constructor and its render.
#include "plain_shader_filter.h"

#include "engine_stubs.h"

void PlainShaderFilter_ctor(Frame& f, gref<PlainShaderFilter> self) {
  fn::ScreenFilterBase_ctor(f, self.address);
}

// The material is asked for anew at each use.
void PlainShaderFilter_Render(Frame& f, gref<PlainShaderFilter> self, uint32_t source,
                              uint32_t destination) {
  stub::Graphics_BlitMaterial(f, source, destination,
                              fn::ScreenFilterBase_GetMaterial(f, self.address));
}
