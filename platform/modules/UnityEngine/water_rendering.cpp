// What the first-pass effects library's water uses: a shader's level-of-detail limit and the
// engine-wide shader keywords.
#include "player/managed/exception.h"
#include "script/abi.h"
#include "unity_engine.h"

void Shader_set_maximumLOD(Frame&, uint32_t self, int32_t value) {
  engine::Shader* s = Current().scene().FindAs<engine::Shader>(self);
  if (!s) managed::ThrowNullReference();
  s->maximum_lod = value;
}

void Shader_EnableKeyword(Frame&, StringRef keyword) {
  Current().render().SetGlobalKeyword(FromGuest(keyword), true);
}

void Shader_DisableKeyword(Frame&, StringRef keyword) {
  Current().render().SetGlobalKeyword(FromGuest(keyword), false);
}
