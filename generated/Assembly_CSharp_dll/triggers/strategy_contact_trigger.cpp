// StrategyContactTrigger: every qualifying contact hands the same object again; the trigger
// keeps no state between contacts and ignores every contact while its object is missing.
#include "triggers/strategy_contact_trigger.h"

#include "triggers/box_volume_debug_drawing.h"
#include "engine_stubs.h"
#include "triggers/find_contact_character.h"
#include "manager/i_round_object.h"
#include "character/player_character.h"
#include "script/calls.h"

void StrategyContactTrigger_ctor(Frame& f, gref<StrategyContactTrigger> self) {
  self->contactTag = PlayerTag(f);
}

void StrategyContactTrigger_cctor(Frame& f) {
  script::Statics<StrategyContactTriggerStatics>(f, SlotClass(f, kClassStrategyContactTrigger))
      ->debugColour = DebugColourFrom(f, kSctDebugColour);
}

void StrategyContactTrigger_DrawDebugVolume(Frame& f, gref<StrategyContactTrigger> self) {
  const Colour colour =
      script::Statics<StrategyContactTriggerStatics>(f, SlotClass(f, kClassStrategyContactTrigger))
          ->debugColour;
  DrawBoxVolume(f, self.address, colour);
}

// The linked round object, when there is one, is reset.
void StrategyContactTrigger_NotifyLinked(Frame& f, gref<StrategyContactTrigger> self) {
  const gref<Object> item = self->linkedItem;
  if (!item) return;
  script::CallInterface(f, item, {SlotClass(f, kClassRoundObject), "RoundReset"});
}

void StrategyContactTrigger_HandleContact(Frame& f, gref<StrategyContactTrigger> self,
                                          gref<Object> other) {
  const uint32_t handover = self->handoverObject.get().address;
  if (stub::Object_op_Equality(f, handover, 0)) return;
  const gref<PlayerCharacter> character =
      FindContactCharacter(f, other, ContactTag::kGameObject, self->contactTag);
  if (!character) return;
  stub::PlayerCharacter_StrategyContact(f, character, handover);
}

// The trigger handed to the engine's log.
void StrategyContactTrigger_Forward(Frame& f, gref<StrategyContactTrigger> self) {
  stub::Debug_Log(f, self.address);
}
