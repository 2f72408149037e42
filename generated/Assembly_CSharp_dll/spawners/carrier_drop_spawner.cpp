// CarrierDropSpawner: the countdown runs on every enabled frame, also while a copy is alive; each
// expiry without a live copy steps to the next waiting time (from the second element on; the last
// repeats) before it tries a carrier, so a failed placement waits a full time as well. The part
// list of a carrier is its TimedRendererToggle's frames.
#include "spawners/carrier_drop_spawner.h"

#include "manager/central_manager.h"
#include "player/managed/array.h"
#include "player/managed/exception.h"
#include "player/managed/list.h"
#include "spawners/spawner_placement.h"
#include "looks/timed_renderer_toggle.h"

namespace {

// The first frame of the object's part list, when it has a live one.
bool FirstPart(Frame& f, uint32_t game_object, uint32_t* part) {
  const gref<TimedRendererToggle> parts(
      stub::GameObject_GetComponent(f, game_object, SlotClass(f, kClassTimedRendererToggle)));
  if (!spawners::Alive(f, parts.address)) return false;
  const gref<ArrayOf<gref<Object>>> frames = parts->parts;
  if (!frames) managed::ThrowNullReference();
  *part = frames->at(0).address;
  return true;
}

}  // namespace

void CarrierDropSpawner_ctor(Frame& f, gref<CarrierDropSpawner> self) {
  const Array<float> delays = managed::NewArray<float>(1);
  delays->set(0, SlotFloat(f, kCdsDefaultDelay));
  self->delays = delays;
  self->carriers = managed::NewListOf(SlotClass(f, kClassGameObject));
}

void CarrierDropSpawner_Start(Frame& f, gref<CarrierDropSpawner> self) {
  self->dropPrefab = gref<Object>(spawners::SlotSetEntry(f, script::SlotInt(f, kCdsTemplateEntry)));
  fn::CarrierDropSpawner_RefreshCarriers(f, self);
  self->delayIndex = 0;
  self->countdown = SlotFloat(f, kCdsStartCountdown);
  spawners::RegisterListener(f, self.address);
  spawners::SetEnabled(f, self.address, false);
}

void CarrierDropSpawner_Update(Frame& f, gref<CarrierDropSpawner> self) {
  self->countdown = spawners::CountedDown(f, self->countdown);
  if (spawners::Alive(f, self->currentDrop.raw)) return;
  if (self->countdown > SlotFloat(f, kCdsDropThreshold)) return;
  const gref<ArrayOf<float>> delays = self->delays;
  if (!delays) managed::ThrowNullReference();
  if (self->delayIndex < static_cast<int32_t>(delays->length()) - 1) {
    self->delayIndex = self->delayIndex + 1;
  }
  self->countdown = delays->at(static_cast<uint32_t>(self->delayIndex.get()));
  fn::CarrierDropSpawner_SpawnOnCarrier(f, self);
}

void CarrierDropSpawner_SwitchOff1(Frame& f, gref<CarrierDropSpawner> self) {
  spawners::SetEnabled(f, self.address, false);
}
void CarrierDropSpawner_RefreshAndSwitchOn(Frame& f, gref<CarrierDropSpawner> self) {
  fn::CarrierDropSpawner_RefreshCarriers(f, self);
  spawners::SetEnabled(f, self.address, true);
}
void CarrierDropSpawner_SwitchOff2(Frame& f, gref<CarrierDropSpawner> self) {
  spawners::SetEnabled(f, self.address, false);
}
void CarrierDropSpawner_SwitchOff3(Frame& f, gref<CarrierDropSpawner> self) {
  spawners::SetEnabled(f, self.address, false);
}
void CarrierDropSpawner_SwitchOff4(Frame& f, gref<CarrierDropSpawner> self) {
  spawners::SetEnabled(f, self.address, false);
}
void CarrierDropSpawner_SwitchOff5(Frame& f, gref<CarrierDropSpawner> self) {
  spawners::SetEnabled(f, self.address, false);
}

void CarrierDropSpawner_RefreshCarriers(Frame& f, gref<CarrierDropSpawner> self) {
  const ListRef carriers = self->carriers;
  spawners::RebuildCarriers(f, carriers, [&](uint32_t candidate) {
    float width = 0.0f;
    if (spawners::BoxWidth(f, candidate, &width) &&
        !(width > SlotFloat(f, kCdsCarrierSizeLimit))) {
      stub::List_Add(f, carriers, candidate);
    }
    uint32_t part = 0;
    if (FirstPart(f, candidate, &part) && spawners::BoxWidth(f, part, &width) &&
        !(width > SlotFloat(f, kCdsPartSizeLimit))) {
      stub::List_Add(f, carriers, candidate);
    }
  });
}

void CarrierDropSpawner_SpawnOnCarrier(Frame& f, gref<CarrierDropSpawner> self) {
  if (!spawners::Alive(f, self->dropPrefab.raw)) return;
  const ListRef carriers = self->carriers;
  const int32_t chosen =
      spawners::FirstCarrierWithin(f, carriers, SlotFloat(f, kCdsCarrierXLimit));
  if (chosen < 0) return;
  const uint32_t carrier = stub::List_get_Item(f, carriers, chosen);
  const Vector3 at = stub::Transform_get_position(f, stub::GameObject_get_transform(f, carrier));
  const uint32_t copy = spawners::CopyAt(f, self->dropPrefab.raw, at);
  self->currentDrop = gref<Object>(copy);
  spawners::PlaceOnCarrier(f, copy, carrier, spawners::SlotVector(f, kCdsCarrierOffset));
  // The template is the board's regular template as well, which the board keeps switched off;
  // a copy left off would ride its carrier unseen and untaken.
  stub::GameObject_SetActive(f, copy, true);
  spawners::RemoveCarrierStrip(f, copy);
}
