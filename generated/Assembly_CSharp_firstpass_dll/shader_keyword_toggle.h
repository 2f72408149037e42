// ShaderKeywordToggle: switches the water's toggle keyword pair one way when enabled and the
// other way when disabled; it keeps its object's shader level for reference.
// KeywordToggleDerived: the same, as a component kind of its own.
#pragma once

#include "water_shader_level.h"

struct ShaderKeywordToggle {
  managed::EngineObject header;
  bref<WaterShaderLevel> shaderLevel;  // 0x10: looked up at start when missing
};
GUEST_FIELD(ShaderKeywordToggle, shaderLevel, 0x10);
GUEST_SIZE(ShaderKeywordToggle, 0x14);

struct KeywordToggleDerived {
  ShaderKeywordToggle base;
};
GUEST_SIZE(KeywordToggleDerived, 0x14);

#define FN_LIBRARY kAssemblyCSharpFirstpass
#define FN_FRAGMENT "shader_keyword_toggle.functions.inc"
#include "script/fragment.h"
