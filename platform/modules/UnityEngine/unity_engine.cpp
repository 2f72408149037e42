// The look-ups every class's source of the UnityEngine module shares: the current engine and its
// subsystems, the live engine object behind a wrapper, texts, and arrays of wrappers.
#include "unity_engine.h"

#include "player/managed/array.h"
#include "player/managed/exception.h"
#include "player/managed/string.h"

namespace unity {

namespace {

// Resolves wrappers to engine objects for the module's entries, so that an entry can use the
// returned reference without testing it. A typed look-up starts at the current engine, which
// raises when none runs, then asks the scene for an object of the wanted type and raises the
// null-reference exception when it gets none. Transforms and collider shapes add a step of their
// own to this path. Texts and lists of wrappers cross between engine and guest here as well, as
// new strings and arrays.
template <typename T>
T& Need(uint32_t wrapper) {
  T* o = Current().scene().FindAs<T>(wrapper);
  if (!o) managed::ThrowNullReference();
  return *o;
}

// Tells two failures apart: a wrapper that is no collider raises the null-reference exception in
// NeedCollider, and a collider of another shape raises the invalid cast. The shape is a field and
// not a type, so the typed look-up cannot make this distinction.
engine::Collider& NeedShape(uint32_t wrapper, engine::ColliderShape shape) {
  engine::Collider& c = NeedCollider(wrapper);
  if (c.shape != shape) managed::Throw(managed::ExceptionKind::kInvalidCast);
  return c;
}

}  // namespace

engine::Engine& Current() {
  // Asked for afresh at each call and not cached, so a change of the current engine is seen by the
  // next look-up.
  engine::Engine* e = engine::CurrentEngine();
  if (!e) managed::ThrowNullReference();
  return *e;
}
engine::Time& CurrentTime() { return Current().time(); }
engine::Rendering& CurrentRendering() { return Current().render(); }
engine::MusicControl& CurrentMusicControl() { return Current().audio().music_control(); }

engine::GameObject& NeedGameObject(uint32_t wrapper) {
  // Does not use the template above, because a component's wrapper is accepted too and leads to
  // the object it belongs to.
  engine::GameObject* go = Current().scene().FindGameObject(wrapper);
  if (!go) managed::ThrowNullReference();
  return *go;
}
engine::Component& NeedComponent(uint32_t wrapper) { return Need<engine::Component>(wrapper); }
engine::Transform& NeedTransform(uint32_t wrapper) {
  // A transform answers for itself. Any other wrapper goes through its game object, so a camera's
  // wrapper gives the transform of the camera's object; a wrapper with no object behind it raises
  // there.
  if (auto* t = Current().scene().FindAs<engine::Transform>(wrapper)) return *t;
  return *NeedGameObject(wrapper).transform;
}
engine::Behaviour& NeedBehaviour(uint32_t wrapper) { return Need<engine::Behaviour>(wrapper); }
engine::ScriptBehaviour& NeedScript(uint32_t wrapper) {
  return Need<engine::ScriptBehaviour>(wrapper);
}
engine::Camera& NeedCamera(uint32_t wrapper) { return Need<engine::Camera>(wrapper); }
engine::Light& NeedLight(uint32_t wrapper) { return Need<engine::Light>(wrapper); }
engine::MeshFilter& NeedMeshFilter(uint32_t wrapper) {
  return Need<engine::MeshFilter>(wrapper);
}
engine::Renderer& NeedRenderer(uint32_t wrapper) { return Need<engine::Renderer>(wrapper); }
engine::Material& NeedMaterial(uint32_t wrapper) { return Need<engine::Material>(wrapper); }
engine::AudioSource& NeedAudioSource(uint32_t wrapper) {
  return Need<engine::AudioSource>(wrapper);
}
engine::ParticleSystem& NeedParticleSystem(uint32_t wrapper) {
  return Need<engine::ParticleSystem>(wrapper);
}
engine::ParticleEmitter& NeedParticleEmitter(uint32_t wrapper) {
  return Need<engine::ParticleEmitter>(wrapper);
}
engine::ParticleAnimator& NeedParticleAnimator(uint32_t wrapper) {
  return Need<engine::ParticleAnimator>(wrapper);
}
engine::AudioClip& NeedAudioClip(uint32_t wrapper) { return Need<engine::AudioClip>(wrapper); }
engine::TextMesh& NeedTextMesh(uint32_t wrapper) { return Need<engine::TextMesh>(wrapper); }
engine::Collider& NeedCollider(uint32_t wrapper) { return Need<engine::Collider>(wrapper); }
engine::Rigidbody& NeedRigidbody(uint32_t wrapper) { return Need<engine::Rigidbody>(wrapper); }
engine::Joint& NeedJoint(uint32_t wrapper) { return Need<engine::Joint>(wrapper); }
engine::SpringJoint& NeedSpringJoint(uint32_t wrapper) {
  return Need<engine::SpringJoint>(wrapper);
}
engine::RenderTexture& NeedRenderTexture(uint32_t wrapper) {
  return Need<engine::RenderTexture>(wrapper);
}
engine::CharacterController& NeedCharacterController(uint32_t wrapper) {
  return Need<engine::CharacterController>(wrapper);
}
engine::Collider& NeedBoxCollider(uint32_t wrapper) {
  return NeedShape(wrapper, engine::ColliderShape::kBox);
}
engine::Collider& NeedSphereCollider(uint32_t wrapper) {
  return NeedShape(wrapper, engine::ColliderShape::kSphere);
}

// Null is caught before the conversion, so a look-up by a null name searches for the empty one and
// does not raise. Code that has to refuse null must test it first, as
// GameObject_FindGameObjectsWithTag does.
std::string FromGuest(StringRef text) { return text ? managed::ToUtf8(text) : std::string(); }
StringRef ToGuest(const std::string& text) { return managed::NewStringUtf8(text); }

uint32_t WrapperArray(ClassHandle element_class, const std::vector<uint32_t>& wrappers) {
  const uint32_t array = managed::NewArray(element_class, static_cast<int32_t>(wrappers.size()));
  for (uint32_t i = 0; i < wrappers.size(); ++i) {
    // Each element is the 32-bit guest address of a wrapper; a 0 is stored like the others, as a
    // null element, so positions match the list given.
    script::Store<uint32_t>(managed::ArrayElementAddress(array, i), wrappers[i]);
  }
  return array;
}

}  // namespace unity
