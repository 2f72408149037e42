// UnityEngine.Renderer: its own and its shared material, its material list and its world bounds.
#include <algorithm>
#include <vector>

#include "unity_engine.h"

namespace {

bool Owns(const engine::Renderer& r, const engine::Material* m) {
  return m && std::find(r.own_materials.begin(), r.own_materials.end(), m->wrapper) !=
                  r.own_materials.end();
}

// The renderer's first material := the material; `own` says whether it is the renderer's own.
void SetFirstMaterial(uint32_t self, uint32_t material, bool own) {
  engine::Renderer& r = NeedRenderer(self);
  engine::Material* m = material ? &NeedMaterial(material) : nullptr;
  if (r.materials.empty()) {
    r.materials.push_back(m);
  } else {
    r.materials.front() = m;
  }
  if (!m) return;
  std::erase(r.own_materials, m->wrapper);
  if (own) r.own_materials.push_back(m->wrapper);
}

// Material `i` of the renderer as its own: a shared one is replaced by a copy of its own on first
// use, as the engine does, so that changing it changes no other renderer.
engine::Material* OwnMaterialAt(Frame& f, engine::Renderer& r, size_t i) {
  engine::Material* m = r.materials[i];
  if (!m || Owns(r, m)) return m;
  const uint32_t copy = Current().scene().Instantiate(m->wrapper, &f.ctx());
  r.materials[i] = Current().scene().FindAs<engine::Material>(copy);
  r.own_materials.push_back(copy);
  return r.materials[i];
}

}  // namespace

// The renderer's own first material.
uint32_t Renderer_get_material(Frame& f, uint32_t self) {
  engine::Renderer& r = NeedRenderer(self);
  if (r.materials.empty()) return 0;
  return Wrap(OwnMaterialAt(f, r, 0));
}

void Renderer_set_material(Frame&, uint32_t self, uint32_t material) {
  SetFirstMaterial(self, material, true);
}

uint32_t Renderer_get_sharedMaterial(Frame&, uint32_t self) {
  engine::Renderer& r = NeedRenderer(self);
  return r.materials.empty() ? 0 : Wrap(r.materials.front());
}

void Renderer_set_sharedMaterial(Frame&, uint32_t self, uint32_t material) {
  SetFirstMaterial(self, material, false);
}

// The renderer's own materials: each shared one is copied on first use (the engine's rule for the
// material list), so a copy of an object tints its own materials, not the original's.
uint32_t Renderer_get_materials(Frame& f, uint32_t self) {
  engine::Renderer& r = NeedRenderer(self);
  std::vector<uint32_t> materials;
  for (size_t i = 0; i < r.materials.size(); ++i) materials.push_back(Wrap(OwnMaterialAt(f, r, i)));
  return WrapperArray(engine::ManagedClass<engine::Material>(), materials);
}

Bounds Renderer_get_bounds(Frame&, uint32_t self) {
  const engine::Bounds b = Current().render().WorldBounds(&NeedRenderer(self));
  return {ToGuest(b.center), ToGuest(b.extents)};
}
