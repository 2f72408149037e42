// The spawners' shared steps; each runs on the calling method's frame.
#include "spawners/spawner_placement.h"

#include "motion/bobbing_motion.h"
#include "manager/central_manager.h"
#include "manager/named_entry_list.h"
#include "player/managed/class.h"
#include "player/managed/exception.h"
#include "script/floats.h"
#include "motion/shuttle_patrol.h"

namespace spawners {

StringRef CarrierTag(Frame& f) { return SlotString(f, kSpawnerCarrierTag); }

// The index is cast to unsigned, so a negative one becomes a huge position, not a count from the
// end. A missing entry list or slot array raises the managed null reference error instead of
// returning 0.
uint32_t SlotSetEntry(Frame& f, int32_t index) {
  const gref<CentralManager> manager = Manager(f);
  const gref<NamedEntryList> entries = manager->namedEntries;
  if (!entries) managed::ThrowNullReference();
  const gref<ArrayOf<gref<Object>>> slots = entries->Slots;
  if (!slots) managed::ThrowNullReference();
  return slots->at(static_cast<uint32_t>(index)).address;
}

void RegisterListener(Frame& f, uint32_t behaviour) {
  stub::CentralManager_RegisterRoundObject(f, Manager(f),
                                           gref<Object>(behaviour));
}

// Disabling stops the engine's per-frame update but not direct calls, so a spawner that is
// switched off can still run the method that switches it on again.
void SetEnabled(Frame& f, uint32_t behaviour, bool enabled) {
  stub::Behaviour_set_enabled(f, behaviour, enabled);
}

float CountedDown(Frame& f, float value) {
  const double dt = script::Widen(stub::Time_get_deltaTime(f));
  const double factor =
      script::Widen(stub::CentralManager_GetTimeFactor(f, Manager(f)));
  // Nothing clamps the result: 0.25 left with a 0.5 s frame at factor 1 gives -0.25, so callers
  // compare against a threshold, not for equality.
  return script::ToSingle(script::Widen(value) - dt * factor);
}

uint32_t AsGameObject(Frame& f, uint32_t object) {
  return managed::CastClass(object, SlotClass(f, kClassGameObject));
}

// Without a position argument the engine keeps the prefab's own placement and rotation, unlike
// CopyAt, which passes the identity rotation.
uint32_t PlainCopy(Frame& f, uint32_t prefab) {
  return AsGameObject(f, stub::Object_Instantiate(f, prefab));
}

void PlaceOnCarrier(Frame& f, uint32_t copy, uint32_t carrier, Vector3 local_offset) {
  const uint32_t own = stub::GameObject_get_transform(f, copy);
  // The parent comes first because setting it keeps the world position and so rewrites the local
  // one; an offset set earlier would be lost.
  stub::Transform_set_parent(f, own, stub::GameObject_get_transform(f, carrier));
  stub::Transform_set_localPosition(f, stub::GameObject_get_transform(f, copy), local_offset);
}

void RemoveComponent(Frame& f, uint32_t game_object, uint32_t class_slot) {
  const uint32_t component =
      stub::GameObject_GetComponent(f, game_object, SlotClass(f, class_slot));
  // A copy without the component is left as it is. The engine carries out Destroy at the end of
  // the frame, so the component can still be found until then.
  if (Alive(f, component)) stub::Object_Destroy(f, component);
}

void RemoveGroundStrip(Frame& f, uint32_t copy) { RemoveComponent(f, copy, kClassShuttlePatrol); }
void RemoveCarrierStrip(Frame& f, uint32_t copy) { RemoveComponent(f, copy, kClassBobbingMotion); }

// The three slots must be consecutive and in x, y, z order.
Vector3 SlotVector(Frame& f, uint32_t first_slot) {
  return Vector3{SlotFloat(f, first_slot), SlotFloat(f, first_slot + 1),
                 SlotFloat(f, first_slot + 2)};
}

// The integer draw excludes its upper bound: limits -3 and 3 would give whole numbers from -3 to
// 2.
float RandomSpotX(Frame& f) {
  return static_cast<float>(stub::Random_Range(f, script::SlotInt(f, kSpawnerRandomXMin),
                                               script::SlotInt(f, kSpawnerRandomXMax)));
}

Vector3 RandomSpot(Frame& f, float height, float depth_base, int32_t depth_min, int32_t depth_max) {
  const float x = RandomSpotX(f);
  const int32_t depth = stub::Random_Range(f, depth_min, depth_max);
  // Depth moves in whole steps from the base: base 1.5 with limits 0 and 3 gives 1.5, 2.5 or 3.5.
  const float z = script::ToSingle(script::Widen(depth_base) + static_cast<double>(depth));
  return Vector3{x, height, z};
}

uint32_t CopyAt(Frame& f, uint32_t prefab, Vector3 position) {
  return AsGameObject(
      f, stub::Object_InstantiateAt(f, prefab, position, stub::Quaternion_get_identity(f)));
}

float WorldX(Frame& f, uint32_t game_object) {
  return stub::Transform_get_position(f, stub::GameObject_get_transform(f, game_object)).x;
}

// On false, width is left unwritten, so callers must test the result first. The size is that of
// the world-axis box, so it changes when the object turns.
bool BoxWidth(Frame& f, uint32_t game_object, float* width) {
  const uint32_t renderer =
      stub::GameObject_GetComponent(f, game_object, SlotClass(f, kClassRenderer));
  if (!Alive(f, renderer)) return false;
  const Bounds bounds = stub::Renderer_get_bounds(f, renderer);
  *width = stub::Bounds_get_size(f, f.AllocValue(bounds)).x;
  return true;
}

gref<ArrayOf<gref<Object>>> TaggedCarriers(Frame& f) {
  const gref<ArrayOf<gref<Object>>> found(
      stub::GameObject_FindGameObjectsWithTag(f, CarrierTag(f)));
  if (!found) managed::ThrowNullReference();
  return found;
}

void ListTaggedCarriers(Frame& f, ListRef carriers) {
  RebuildCarriers(f, carriers, [&](uint32_t carrier) { stub::List_Add(f, carriers, carrier); });
}

int32_t FirstFreeCarrier(Frame& f, ListRef carriers) {
  for (int32_t i = 0; i < stub::List_get_Count(f, carriers); ++i) {
    const uint32_t carrier = stub::List_get_Item(f, carriers, i);
    if (IsNone(f, carrier)) continue;
    // Any child makes a carrier occupied, including a copy put there by PlaceOnCarrier. The result
    // is an index into the list, not an object, and is valid only while the list is unchanged.
    if (stub::Transform_get_childCount(f, stub::GameObject_get_transform(f, carrier)) == 0) return i;
  }
  return -1;
}

int32_t FirstCarrierWithin(Frame& f, ListRef carriers, float x_limit) {
  for (int32_t i = 0; i < stub::List_get_Count(f, carriers); ++i) {
    const uint32_t carrier = stub::List_get_Item(f, carriers, i);
    if (IsNone(f, carrier)) continue;
    // List order decides, not distance: with limit 5 and x values 8, 5, 2 the result is 1, since a
    // carrier exactly at the limit counts. Children are not checked here.
    if (!(WorldX(f, carrier) > x_limit)) return i;
  }
  return -1;
}

}  // namespace spawners
