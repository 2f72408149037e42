// TriggerSwitchOffSequence: the timer falls by frame time x the manager's time factor (double
// precision, stored as a float); a NaN timer never expires. At most one trigger leaves the
// queue per update; only one the player still owns (owner = player index + 1) is switched off
// and reloads the interval, any other leaves the timer expired for the next one.
#include "character/trigger_switch_off_sequence.h"

#include "manager/central_manager.h"
#include "class_library_stubs.h"
#include "engine_stubs.h"
#include "player/managed/exception.h"
#include "character/player_character.h"
#include "triggers/two_state_trigger.h"

void TriggerSwitchOffSequence_ctor(Frame& f, gref<TriggerSwitchOffSequence> self) {
  self->FirstDelay = SlotFloat(f, kTsoFirstDelay);
  self->Interval = SlotFloat(f, kTsoInterval);
}

void TriggerSwitchOffSequence_Start(Frame&, gref<TriggerSwitchOffSequence> self) {
  self->Timer = self->FirstDelay;
}

void TriggerSwitchOffSequence_Update(Frame& f, gref<TriggerSwitchOffSequence> self) {
  const double dt = script::Widen(stub::Time_get_deltaTime(f));
  self->Timer = script::ToSingle(
      script::Widen(self->Timer) -
      dt * script::Widen(stub::CentralManager_GetTimeFactor(f, Manager(f))));
  const float timer = self->Timer;
  if (timer > SlotFloat(f, kTsoExpiryThreshold) || timer != timer) return;
  const ListRef queue = self->Triggers;
  if (stub::List_get_Count(f, queue) == 0) {
    stub::Object_Destroy(f, self.address);
    return;
  }
  const gref<TwoStateTrigger> trigger(stub::List_get_Item(f, queue, 0));
  stub::List_RemoveAt(f, queue, 0);
  if (!trigger) managed::ThrowNullReference();
  const gref<PlayerCharacter> player = self->Player;
  if (!player) managed::ThrowNullReference();
  const int32_t owner = static_cast<int32_t>(static_cast<uint32_t>(player->playerIndex.get()) + 1u);
  if (trigger->index == owner) {
    fn::TwoStateTrigger_SwitchOff(f, trigger);
    self->Timer = self->Interval;
  }
}
