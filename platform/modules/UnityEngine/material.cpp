// UnityEngine.Material: named colour, float and vector properties.
#include <string>

#include "player/console_functions.h"
#include "unity_engine.h"

// The colour is set by the console player's material colour setter, called through the function
// table as the engine calls it, so that a hook bound over that setter (the host's colour trace)
// sees every colour script code sets. r5 is the address of the colour's copy on this frame.
void Material_SetColor(Frame& f, uint32_t self, StringRef name, Colour value) {
  NeedMaterial(self);
  f.CallAt(f.address() + 4, player::kMaterialColorSetter, self, name, f.AllocValue(value));
}

Colour Material_GetColor(Frame&, uint32_t self, StringRef name) {
  const auto& colors = NeedMaterial(self).colors;
  auto it = colors.find(FromGuest(name));
  return ToGuest(it == colors.end() ? engine::Color{} : it->second);
}

void Material_SetFloat(Frame&, uint32_t self, StringRef name, float value) {
  NeedMaterial(self).floats.insert_or_assign(FromGuest(name), value);
}

float Material_GetFloat(Frame&, uint32_t self, StringRef name) {
  const auto& floats = NeedMaterial(self).floats;
  auto it = floats.find(FromGuest(name));
  return it == floats.end() ? 0.0f : it->second;
}

void Material_SetVector(Frame&, uint32_t self, StringRef name, Vector4 value) {
  NeedMaterial(self).vectors.insert_or_assign(FromGuest(name), FromGuest(value));
}

Vector4 Material_GetVector(Frame&, uint32_t self, StringRef name) {
  const auto& vectors = NeedMaterial(self).vectors;
  auto it = vectors.find(FromGuest(name));
  return ToGuest(it == vectors.end() ? engine::Vec4{} : it->second);
}

bool Material_HasProperty(Frame&, uint32_t self, StringRef name) {
  const engine::Material& m = NeedMaterial(self);
  const std::string n = FromGuest(name);
  // A texture it holds and a property its shader declares count too.
  const engine::Shader* shader = Current().render().ShaderOf(m);
  return m.colors.count(n) || m.floats.count(n) || m.vectors.count(n) || m.textures.count(n) ||
         (shader && shader->properties.contains(n));
}
