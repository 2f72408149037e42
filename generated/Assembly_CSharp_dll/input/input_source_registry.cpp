// InputSourceRegistry: the plain singleton that owns one input source per controller slot (0..3)
// and rebuilds every source's button word once per frame: a human source from the engine's
// named buttons, stick axes and triggers, a computer player's source by its own update.
// Consumers read a word with GetButtons.
#include "input/input_source_registry.h"

#include "computer_players/ai_input_source.h"
#include "input/button_map_entry.h"
#include "input/button_map_table.h"
#include "input/button_state.h"
#include "class_library_stubs.h"
#include "engine_stubs.h"
#include "input/input_source.h"
#include "player/managed/exception.h"
#include "player/managed/object.h"
#include "menus/press_start_behaviour.h"
#include <cmath>

namespace {

using Sources = Array<gref<InputSource>>;

// The guest address of a source's button word.
uint32_t WordAddress(gref<InputSource> source) {
  return source.field_address(&InputSource::buttonState) + offsetof(ButtonState, buttons);
}

// A new human source for the slot, made with its constructor.
gref<InputSource> NewHumanSource(Frame& f, int32_t slot) {
  gref<InputSource> source = managed::New<InputSource>(SlotClass(f, kClassInputSource));
  fn::InputSource_ctor(f, source, slot);
  return source;
}

// The axis name prefix + decimal text of slot + 1, composed anew on every call.
StringRef AxisName(Frame& f, uint32_t prefix_slot, int32_t slot) {
  return stub::String_Concat2(f, SlotString(f, prefix_slot),
                              stub::Int32_ToString(f, f.AllocValue(be<int32_t>(slot + 1))));
}

// One pair of direction bits from two axes, each test querying its axis as it comes: `low` when
// the first or the second axis lies below its threshold, else `high` when either lies above its
// threshold, else neither. Strict comparisons; the tests stop at the first that holds.
int32_t PairBits(Frame& f, StringRef a, StringRef b, uint32_t thresholds, int32_t low,
                 int32_t high) {
  auto c = [&f, thresholds](uint32_t k) { return SlotFloat(f, thresholds + k); };
  if (stub::Input_GetAxis(f, a) < c(0) || stub::Input_GetAxis(f, b) < c(1)) return low;
  if (stub::Input_GetAxis(f, a) > c(2) || stub::Input_GetAxis(f, b) > c(3)) return high;
  return 0;
}

}  // namespace

// InputSourceRegistry::.cctor: makes the singleton.
void InputSourceRegistry_cctor(Frame& f) {
  const ClassHandle cls = SlotClass(f, kClassInputSourceRegistry);
  const gref<InputSourceRegistryStatics> statics =
      script::Statics<InputSourceRegistryStatics>(f, cls);
  gref<InputSourceRegistry> registry = managed::New<InputSourceRegistry>(cls);
  fn::InputSourceRegistry_ctor(f, registry);
  statics->instance = registry;
}

void InputSourceRegistry_ctor(Frame& f, gref<InputSourceRegistry> self) {
  self->sources = managed::NewArray<gref<InputSource>>(SlotClass(f, kClassInputSource), kInputSlots);
  fn::InputSourceRegistry_CreateSources(f, self);
}

gref<InputSourceRegistry> InputSourceRegistry_get_Instance(Frame& f) {
  const ClassHandle cls = SlotClass(f, kClassInputSourceRegistry);
  return script::Statics<InputSourceRegistryStatics>(f, cls)->instance;
}

// A human source per slot, then the fixed copy of the four into initialSources.
void InputSourceRegistry_CreateSources(Frame& f, gref<InputSourceRegistry> self) {
  for (uint32_t i = 0; i < self->sources.get()->length(); ++i) {
    gref<InputSource> source = NewHumanSource(f, static_cast<int32_t>(i));
    self->sources.get()->set(i, source);
  }
  self->initialSources =
      managed::NewArray<gref<InputSource>>(SlotClass(f, kClassInputSource), kInputSlots);
  for (uint32_t k = 0; k < static_cast<uint32_t>(kInputSlots); ++k) {
    self->initialSources.get()->set(k, self->sources.get()->at(k));
  }
}

int32_t InputSourceRegistry_GetButtons(Frame&, gref<InputSourceRegistry> self, int32_t slot) {
  return self->sources.get()->at(static_cast<uint32_t>(slot))->buttonState.buttons;
}

// The value the play exit watcher hands to its first exit test: the button word of the first
// controller's source, so that an exit can be asked for by a button combination on it.
int32_t InputSourceRegistry_GetWatchedValue(Frame& f, gref<InputSourceRegistry> self) {
  return fn::InputSourceRegistry_GetButtons(f, self, 0);
}

// Once per frame: a computer source (which must be exactly an AiInputSource) runs its own
// update; a human source takes its eight named buttons, then its stick and trigger bits.
void InputSourceRegistry_UpdateSources(Frame& f, gref<InputSourceRegistry> self) {
  const ClassHandle ai_class = SlotClass(f, kClassAiInputSource);
  for (uint32_t i = 0; i < self->sources.get()->length(); ++i) {
    gref<InputSource> source = self->sources.get()->at(i);
    if (source->isComputer) {
      if (ai_class == 0 || managed::ClassOf(source) != ai_class) {
        managed::Throw(managed::ExceptionKind::kInvalidCast);
      }
      stub::AiInputSource_Update(f, source);
      continue;
    }
    const auto entries = source->entries.get();
    for (uint32_t j = 0; j < entries->length(); ++j) {
      gref<ButtonMapEntry> entry = entries->at(j);
      fn::InputSourceRegistry_UpdateButtonBit(
          f, self, entry->name.get(), static_cast<int32_t>(entry->bit), WordAddress(source));
    }
    fn::InputSourceRegistry_UpdateStickDirections(f, self, static_cast<int32_t>(i));
    fn::InputSourceRegistry_UpdateTriggers(f, self, static_cast<int32_t>(i));
  }
}

// Went down: the bit is set; else went up: cleared; else the word stays as it is.
void InputSourceRegistry_UpdateButtonBit(Frame& f, gref<InputSourceRegistry>, StringRef name,
                                         int32_t bit, uint32_t word) {
  if (stub::Input_GetButtonDown(f, name)) {
    script::Store<int32_t>(word, script::Load<int32_t>(word) | bit);
  } else if (stub::Input_GetButtonUp(f, name)) {
    script::Store<int32_t>(word, script::Load<int32_t>(word) & ~bit);
  }
}

// The four stick bits from S1..S4, the slot's axes of prefixes P1..P4 and number slot + 1.
void InputSourceRegistry_UpdateStickDirections(Frame& f, gref<InputSourceRegistry> self,
                                               int32_t slot) {
  gref<InputSource> source = self->sources.get()->at(static_cast<uint32_t>(slot));
  const StringRef s1 = AxisName(f, kIsAxisPrefix + 0, slot);
  const StringRef s2 = AxisName(f, kIsAxisPrefix + 1, slot);
  const StringRef s3 = AxisName(f, kIsAxisPrefix + 2, slot);
  const StringRef s4 = AxisName(f, kIsAxisPrefix + 3, slot);
  const int32_t first = PairBits(f, s1, s3, kIsStickThreshold + 0, kStickBitC, kStickBitD);
  const int32_t second = PairBits(f, s2, s4, kIsStickThreshold + 4, kStickBitA, kStickBitB);
  const int32_t mask = kStickBitA | kStickBitB | kStickBitC | kStickBitD;
  source->buttonState.buttons = (source->buttonState.buttons & ~mask) | first | second;
}

// 0x10000 while T2 is away from its rest value (a value that is not a number counts as away),
// 0x20000 while T1 lies below its pull threshold.
void InputSourceRegistry_UpdateTriggers(Frame& f, gref<InputSourceRegistry> self, int32_t slot) {
  gref<InputSource> source = self->sources.get()->at(static_cast<uint32_t>(slot));
  const StringRef t1 = AxisName(f, kIsTriggerPrefix + 0, slot);
  const StringRef t2 = AxisName(f, kIsTriggerPrefix + 1, slot);
  const float a1 = stub::Input_GetAxis(f, t1);
  const float a2 = stub::Input_GetAxis(f, t2);
  int32_t word = source->buttonState.buttons;
  word = !(a2 == SlotFloat(f, kIsTriggerRest)) ? (word | kTriggerBitA) : (word & ~kTriggerBitA);
  word = a1 < SlotFloat(f, kIsTriggerPull) ? (word | kTriggerBitB) : (word & ~kTriggerBitB);
  source->buttonState.buttons = word;
}

void InputSourceRegistry_ClearButtons(Frame&, gref<InputSourceRegistry> self) {
  for (uint32_t i = 0; i < self->sources.get()->length(); ++i) {
    self->sources.get()->at(i)->buttonState.buttons = 0;
  }
}

// A fresh human source for the slot, then the alternate name layout on it. The new source is
// made before the store, which checks the slot.
void InputSourceRegistry_ResetSource(Frame& f, gref<InputSourceRegistry> self, int32_t slot) {
  gref<InputSource> source = NewHumanSource(f, slot);
  self->sources.get()->set(static_cast<uint32_t>(slot), source);
  gref<InputSource> stored = self->sources.get()->at(static_cast<uint32_t>(slot));
  fn::ButtonMapTable_RemapNames(f, stored, SlotWord(f, kIsRemapSetting));
}

void InputSourceRegistry_ResetAllSources(Frame& f, gref<InputSourceRegistry> self) {
  for (int32_t slot = 0; slot < kInputSlots; ++slot) {
    fn::InputSourceRegistry_ResetSource(f, self, slot);
  }
}

// A computer player's source for the slot, initialised with the character it will drive, then
// stored (the store checks the slot; initialSources is not touched).
void InputSourceRegistry_MakeComputerSource(Frame& f, gref<InputSourceRegistry> self,
                                            int32_t slot, gref<Object> character) {
  gref<InputSource> source = managed::New<InputSource>(SlotClass(f, kClassAiInputSource));
  stub::AiInputSource_ctor(f, source, slot);
  stub::AiInputSource_Init(f, source, character);
  self->sources.get()->set(static_cast<uint32_t>(slot), source);
}

bool InputSourceRegistry_IsComputerSource(Frame&, gref<InputSourceRegistry> self, int32_t slot) {
  return self->sources.get()->at(static_cast<uint32_t>(slot))->isComputer;
}

// The back bit of the slot's word while the notice gate suspends input; 0 otherwise, without
// looking at the slot.
int32_t InputSourceRegistry_SuspendedBackBit(Frame& f, gref<InputSourceRegistry> self,
                                             int32_t slot) {
  if (!stub::PressStartBehaviour_IsInputSuspended(f)) return 0;
  return self->sources.get()->at(static_cast<uint32_t>(slot))->buttonState.buttons & kBackBit;
}

// The name of the first entry carrying the bit, in the slot's current source: the names its
// buttons are read by, also after a reset has given it the alternate layout (the match set-up
// resets every human slot). Null when no entry carries the bit.
StringRef InputSourceRegistry_GetButtonName(Frame&, gref<InputSourceRegistry> self, int32_t slot,
                                            int32_t bit) {
  gref<InputSource> source = self->sources.get()->at(static_cast<uint32_t>(slot));
  const auto entries = source->entries.get();
  for (uint32_t j = 0; j < entries->length(); ++j) {
    gref<ButtonMapEntry> entry = entries->at(j);
    if (entry->bit == bit) return entry->name;
  }
  return StringRef(nullptr);
}

void InputSourceRegistry_RemapAllNames(Frame& f, gref<InputSourceRegistry> self,
                                       gref<Object> setting) {
  for (uint32_t i = 0; i < self->sources.get()->length(); ++i) {
    fn::ButtonMapTable_RemapNames(f, self->sources.get()->at(i), setting);
  }
}
