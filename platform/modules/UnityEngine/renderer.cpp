// UnityEngine.Renderer: its own and its shared material, its material list and its world bounds.
#include <vector>

#include "unity_engine.h"

namespace {

// The renderer's first material := the material; `own` says whether it is the renderer's own.
void SetFirstMaterial(uint32_t self, uint32_t material, bool own) {
  engine::Renderer& r = NeedRenderer(self);
  engine::Material* m = material ? &NeedMaterial(material) : nullptr;
  if (r.materials.empty()) {
    r.materials.push_back(m);
  } else {
    r.materials.front() = m;
  }
  r.owns_first_material = own && m != nullptr;
}

}  // namespace

// The renderer's own material: a shared one is copied on first use, as the engine does.
uint32_t Renderer_get_material(Frame& f, uint32_t self) {
  engine::Renderer& r = NeedRenderer(self);
  if (r.materials.empty() || !r.materials.front()) return 0;
  engine::Material* shared = r.materials.front();
  if (r.owns_first_material) return shared->wrapper;
  const uint32_t copy = Current().scene().Instantiate(shared->wrapper, &f.ctx());
  r.materials.front() = Current().scene().FindAs<engine::Material>(copy);
  r.owns_first_material = true;
  return copy;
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

uint32_t Renderer_get_materials(Frame&, uint32_t self) {
  const engine::Renderer& r = NeedRenderer(self);
  std::vector<uint32_t> materials;
  for (const engine::Material* m : r.materials) materials.push_back(Wrap(m));
  return WrapperArray(engine::ManagedClass<engine::Material>(), materials);
}

Bounds Renderer_get_bounds(Frame&, uint32_t self) {
  const engine::Bounds b = Current().render().WorldBounds(&NeedRenderer(self));
  return {ToGuest(b.center), ToGuest(b.extents)};
}
