// NamedLookupTable: loads, clones and warms up the game's ready-made objects by name.
#include "rows/named_lookup_table.h"

#include "class_library_stubs.h"
#include "engine_stubs.h"
#include "player/managed/object.h"

namespace {

gref<NamedLookupTableStatics> TableStatics(Frame& f) {
  return script::Statics<NamedLookupTableStatics>(f, SlotClass(f, kClassNamedLookupTable));
}

// A loaded or cloned object is a game object: anything else raises the invalid-cast exception.
uint32_t AsGameObject(Frame& f, uint32_t object) {
  return managed::CastClass(object, SlotClass(f, kClassGameObject));
}

// The stored object of the name, with the loader's log line; 0 when there is none (or it was
// destroyed), so that the caller clones nothing.
uint32_t LoadLogged(Frame& f, gref<NamedLookupTable> self, StringRef name) {
  const uint32_t stored = fn::NamedLookupTable_Load(f, self, name);
  stub::Debug_Log(f, stub::String_ConcatObjects3(f, name.address,
                                                 SlotString(f, kNltLogText).address, stored)
                         .address);
  return stub::Object_op_Implicit(f, stored) ? stored : 0u;
}

}  // namespace

void NamedLookupTable_ctor(Frame&, gref<NamedLookupTable>) {}

void NamedLookupTable_cctor(Frame& f) {
  const ClassHandle cls = SlotClass(f, kClassNamedLookupTable);
  const gref<NamedLookupTable> instance = managed::New<NamedLookupTable>(cls);
  fn::NamedLookupTable_ctor(f, instance);
  script::Statics<NamedLookupTableStatics>(f, cls)->instance = instance;
}

gref<NamedLookupTable> NamedLookupTable_get_Instance(Frame& f) {
  return TableStatics(f)->instance;
}

uint32_t NamedLookupTable_Load(Frame& f, gref<NamedLookupTable>, StringRef name) {
  const uint32_t stored = stub::Resources_Load(f, name);
  return stored ? AsGameObject(f, stored) : 0u;
}

uint32_t NamedLookupTable_Spawn(Frame& f, gref<NamedLookupTable> self, StringRef name) {
  const uint32_t stored = LoadLogged(f, self, name);
  if (!stored) return 0;
  const uint32_t clone = stub::Object_Instantiate(f, stored);
  return clone ? AsGameObject(f, clone) : 0u;
}

uint32_t NamedLookupTable_SpawnAt(Frame& f, gref<NamedLookupTable> self, StringRef name,
                                  Vector3 position, Quaternion rotation) {
  const uint32_t stored = LoadLogged(f, self, name);
  if (!stored) return 0;
  const uint32_t clone = stub::Object_InstantiateAt(f, stored, position, rotation);
  return clone ? AsGameObject(f, clone) : 0u;
}

void NamedLookupTable_Preload(Frame& f, gref<NamedLookupTable> self) {
  for (int32_t i = 0; i < kNltPreloadCount; ++i) {
    fn::NamedLookupTable_Load(f, self, SlotString(f, kNltPreloadNames + i));
  }
}
