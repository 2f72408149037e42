// The console player's engine functions at their guest addresses, on the current engine.
#include "player/engine/console_targets.h"

#include "player/engine/engine.h"
#include "player/managed/array.h"
#include "player/managed/class.h"
#include "player/managed/string.h"
#include "script/guest.h"

namespace {

using engine::Engine;

// Guest handles and addresses are 32 bits wide, so the upper half of the 64-bit register is
// dropped.
uint32_t Arg(const PPCRegister& r) { return static_cast<uint32_t>(r.u64); }
// Sets the whole of r3, which leaves its upper half zero.
void Return(PPCContext& ctx, uint32_t value) { ctx.r3.u64 = value; }

Engine* E() { return engine::CurrentEngine(); }

// A non-null result means there is a current engine, which is why callers use E() unchecked after
// it.
template <typename T>
T* As(uint32_t wrapper) {
  Engine* e = E();
  return e ? e->scene().FindAs<T>(wrapper) : nullptr;
}

engine::GameObject* GameObjectOf(uint32_t wrapper) {
  Engine* e = E();
  return e ? e->scene().FindGameObject(wrapper) : nullptr;
}

// A transform itself, or the transform of a game object or component.
engine::Transform* TransformOf(uint32_t wrapper) {
  // Tried first, so a transform's wrapper gives back that transform without a game object look-up.
  if (auto* t = As<engine::Transform>(wrapper)) return t;
  engine::GameObject* go = GameObjectOf(wrapper);
  return go ? go->transform : nullptr;
}

// An empty list still asks for an array of length 0, so callers can tell "none found" from the 0
// they return when there is no engine.
uint32_t WrapperArray(engine::ClassHandle element, const std::vector<uint32_t>& wrappers) {
  const uint32_t array = managed::NewArray(element, static_cast<int32_t>(wrappers.size()));
  for (uint32_t i = 0; i < wrappers.size(); ++i) {
    script::Store<uint32_t>(managed::ArrayElementAddress(array, i), wrappers[i]);
  }
  return array;
}

// Values go to consecutive 4-byte slots: three floats land at buffer, buffer + 4 and buffer + 8. A
// null buffer is left alone.
void StoreFloats(uint32_t buffer, std::initializer_list<float> values) {
  if (buffer == 0) return;
  uint32_t at = buffer;
  for (float v : values) {
    script::Store<float>(at, v);
    at += 4;
  }
}

}  // namespace

void __imp__sub_823DF7D8(PPCContext& ctx, uint8_t*) {
  Engine* e = E();
  if (!e) return Return(ctx, 0);
  std::vector<uint32_t> wrappers;
  for (const engine::Camera* c : e->render().Cameras()) wrappers.push_back(c->wrapper);
  Return(ctx, WrapperArray(engine::ManagedClass<engine::Camera>(), wrappers));
}

void __imp__sub_823E3E28(PPCContext& ctx, uint8_t*) {
  engine::GameObject* go = GameObjectOf(Arg(ctx.r3));
  // The wrapper comes from the game object that was found, not straight from r3.
  Return(ctx, go ? go->wrapper : 0);
}

void __imp__sub_82499F98(PPCContext& ctx, uint8_t*) {
  Engine* e = E();
  const uint32_t object = Arg(ctx.r3);
  // The object must be alive before its class is read from its address; otherwise the answer is 0.
  Return(ctx, e && e->scene().IsAlive(object) ? managed::ClassOf(object) : 0);
}

void __imp__sub_823E2D88(PPCContext& ctx, uint8_t*) {
  Engine* e = E();
  const uint32_t type = Arg(ctx.r3);
  // The type serves both as the search filter and as the array's element class, so a handle with
  // no class info is turned away before either use.
  if (!e || !managed::GetClassInfo(type)) return Return(ctx, 0);
  Return(ctx, WrapperArray(type, e->scene().ObjectsOfClass(type)));
}

void __imp__sub_823E3078(PPCContext& ctx, uint8_t*) {
  Engine* e = E();
  const uint32_t object = Arg(ctx.r3);
  if (!e || !e->scene().IsAlive(object)) return Return(ctx, 0);
  // Makes a new managed string on each call; an object that is not alive gives 0 rather than an
  // empty string.
  Return(ctx, managed::NewStringUtf8(e->scene().NameOf(object)).address);
}

void __imp__sub_823E5850(PPCContext& ctx, uint8_t*) {
  engine::Transform* t = TransformOf(Arg(ctx.r3));
  Return(ctx, t ? t->wrapper : 0);
}

void __imp__sub_823E32E8(PPCContext& ctx, uint8_t*) {
  engine::Transform* t = TransformOf(Arg(ctx.r3));
  Return(ctx, t ? t->wrapper : 0);
}

void __imp__sub_823E7108(PPCContext& ctx, uint8_t*) {
  engine::Transform* t = TransformOf(Arg(ctx.r3));
  // E() needs no check here, as a transform can only have been found through a current engine.
  Return(ctx, t ? E()->scene().Root(t)->wrapper : 0);
}

void __imp__sub_823E7168(PPCContext& ctx, uint8_t*) {
  engine::Transform* t = TransformOf(Arg(ctx.r3));
  // Counts direct children, not the whole subtree.
  Return(ctx, t ? static_cast<uint32_t>(t->children.size()) : 0);
}

void __imp__sub_823E7578(PPCContext& ctx, uint8_t*) {
  engine::Transform* t = TransformOf(Arg(ctx.r3));
  const uint32_t index = Arg(ctx.r4);
  // The index is unsigned, so one comparison covers both ends: -1 arrives as 0xFFFFFFFF and gives
  // 0 like any index past the last child.
  Return(ctx, t && index < t->children.size() ? t->children[index]->wrapper : 0);
}

void __imp__sub_823E6568(PPCContext& ctx, uint8_t*) {
  engine::Transform* t = TransformOf(Arg(ctx.r3));
  // With no transform the caller's buffer keeps what it held.
  if (!t) return;
  const engine::Vec3 p = E()->scene().WorldPosition(t);
  StoreFloats(Arg(ctx.r4), {p.x, p.y, p.z});
}

void __imp__sub_823E5E68(PPCContext& ctx, uint8_t*) {
  engine::GameObject* go = GameObjectOf(Arg(ctx.r3));
  // 0 stands for a missing object as well as for layer 0.
  Return(ctx, go ? static_cast<uint32_t>(go->layer) : 0);
}

void __imp__sub_823E3768(PPCContext& ctx, uint8_t*) {
  engine::GameObject* go = GameObjectOf(Arg(ctx.r3));
  if (!go) return Return(ctx, 0);
  engine::Component* r = E()->scene().GetComponent(go, engine::ManagedClass<engine::Renderer>());
  Return(ctx, r ? r->wrapper : 0);
}

void __imp__sub_823C3320(PPCContext& ctx, uint8_t*) {
  // Any non-zero value in the low 32 bits of r4 switches the renderer on.
  if (auto* r = As<engine::Renderer>(Arg(ctx.r3))) r->enabled = Arg(ctx.r4) != 0;
}

void __imp__sub_823C32A8(PPCContext& ctx, uint8_t*) {
  auto* r = As<engine::Renderer>(Arg(ctx.r3));
  // A missing renderer reads the same as a disabled one.
  Return(ctx, r && r->enabled ? 1 : 0);
}

void __imp__sub_823DFFE8(PPCContext& ctx, uint8_t*) {
  auto* c = As<engine::Camera>(Arg(ctx.r3));
  // Floating-point results go back in f1, which holds a double, so the float is widened first.
  ctx.f1.f64 = c ? static_cast<double>(E()->render().Aspect(c)) : 0.0;
}

void __imp__sub_823DFE10(PPCContext& ctx, uint8_t*) {
  auto* c = As<engine::Camera>(Arg(ctx.r3));
  Return(ctx, c && c->orthographic ? 1 : 0);
}

void __imp__sub_823DFAF8(PPCContext& ctx, uint8_t*) {
  auto* c = As<engine::Camera>(Arg(ctx.r3));
  Return(ctx, c ? c->culling_mask : 0);
}

void __imp__sub_823E00D0(PPCContext& ctx, uint8_t*) {
  auto* c = As<engine::Camera>(Arg(ctx.r3));
  ctx.f1.f64 = c ? static_cast<double>(c->far_clip) : 0.0;
}

void __imp__sub_823DFB70(PPCContext& ctx, uint8_t*) {
  // The double in f1 is narrowed to the float the camera stores.
  if (auto* c = As<engine::Camera>(Arg(ctx.r3))) c->far_clip = static_cast<float>(ctx.f1.f64);
}

void __imp__sub_823E02D8(PPCContext& ctx, uint8_t*) {
  auto* c = As<engine::Camera>(Arg(ctx.r3));
  if (!c) return;
  // Copied as stored, in shares of the target: the HUD camera's strip gives 0, 0.8, 1, 0.2 at
  // offsets 0, 4, 8 and 12.
  const engine::Rect& r = c->viewport;
  StoreFloats(Arg(ctx.r4), {r.x, r.y, r.width, r.height});
}

void __imp__sub_823E0400(PPCContext& ctx, uint8_t*) {
  auto* c = As<engine::Camera>(Arg(ctx.r3));
  if (!c) return;
  // Worked out by the renderer on each call, in the same x, y, width, height order as the
  // viewport.
  const engine::Rect r = E()->render().PixelRect(c);
  StoreFloats(Arg(ctx.r4), {r.x, r.y, r.width, r.height});
}

void __imp__sub_823E7900(PPCContext& ctx, uint8_t*) {
  Engine* e = E();
  Return(ctx, e ? e->time().frame_count : 0);
}
