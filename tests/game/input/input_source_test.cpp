// The button map tables, InputSource and InputSourceRegistry: construction, the per-frame rebuild
// of the button words from the engine's named buttons and axes, and the source management,
// reached through their guest addresses. The engine runs for the named-input tests; the axis and
// button queries are replaced by doubles where exact values matter.
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "computer_players/ai_input_source.h"
#include "input/button_map_entry.h"
#include "input/button_map_table.h"
#include "engine_game_fixture.h"
#include "engine_stubs.h"
#include "input/input_source.h"
#include "input/input_source_registry.h"
#include "player/engine/engine.h"
#include "player/managed/array.h"
#include "player/managed/class.h"
#include "player/managed/object.h"
#include "player/scripting/scripting_runtime.h"
#include "menus/press_start_behaviour.h"
#include "script/nested_call.h"

namespace game_test {
namespace {

using managed::ExceptionKind;

const char* const kPlainNames[] = {"ButtonX",      "ButtonA",       "ButtonY", "ButtonB",
                                   "LeftShoulder", "RightShoulder", "Start",   "Back"};
const char* const kSuffixes[] = {"_ButtonX",      "_ButtonA",       "_ButtonY", "_ButtonB",
                                 "_LeftShoulder", "_RightShoulder", "_Start",   "_Back"};
// The engine's pad bits of the buttons above, by entry.
const uint16_t kPadBits[] = {0x4000, 0x1000, 0x8000, 0x2000, 0x0100, 0x0200, 0x0010, 0x0020};

class InputSourceTest : public EngineGameFixture {
 protected:
  gref<InputSourceRegistry> Registry() {
    return script().Call<gref<InputSourceRegistry>>(fn::InputSourceRegistry_get_Instance);
  }
  int32_t Buttons(int32_t slot) {
    return script().Call<int32_t>(fn::InputSourceRegistry_GetButtons, Registry(), slot);
  }
  void Update() { script().Call(fn::InputSourceRegistry_UpdateSources, Registry()); }
  gref<InputSource> Source(uint32_t slot) { return Registry()->sources.get()->at(slot); }
  gref<InputSource> InitialSource(uint32_t slot) {
    return Registry()->initialSources.get()->at(slot);
  }
  std::string EntryName(gref<InputSource> source, uint32_t entry) {
    return script().ReadString(source->entries.get()->at(entry)->name.get().address);
  }
  std::vector<std::string> Names(gref<InputSource> source) {
    std::vector<std::string> names;
    for (uint32_t j = 0; j < 8; ++j) names.push_back(EntryName(source, j));
    return names;
  }
  std::string ButtonName(int32_t slot, int32_t bit) {
    const uint32_t name =
        script().Call<uint32_t>(fn::InputSourceRegistry_GetButtonName, Registry(), slot, bit);
    return name ? script().ReadString(name) : std::string("<null>");
  }

  // Pad k's buttons for this frame; EndFrame makes them the previous frame's.
  void SetButtons(uint32_t pad, uint16_t buttons) {
    engine::PadState state = engine_->input().pad(pad);
    state.connected = true;
    state.buttons = buttons;
    engine_->input().SetPad(pad, state);
  }
  void EndFrame() { engine_->Step(script().ctx(), 0.016f); }

  // The named-axis query answers from a table of names (0 for any other name) and records the
  // names it was asked for.
  void FakeAxes() {
    script().BindStub(stub::Input_GetAxis, [this](uint32_t name) {
      const std::string text = script().ReadString(name);
      axis_queries_.push_back(text);
      auto it = axes_.find(text);
      return it == axes_.end() ? 0.0f : it->second;
    });
  }

  // Registers a stand-in computer player's source class and its three operations: the
  // constructor runs InputSource's and sets isComputer, Init records the character, Update
  // records the slot and writes a word of its own.
  void ProvideComputerSource() {
    StandInClass(kClassAiInputSource, "AiInputSource", 0x30, "InputSource");
    script().BindSlot(kModule, stub::AiInputSource_ctor.slot,
                      script().AddDouble([](PPCContext& ctx, uint8_t* base) {
                        const uint32_t self = static_cast<uint32_t>(ctx.r3.u64);
                        const int32_t slot = static_cast<int32_t>(ctx.r4.u64);
                        script::NestedCall call(ctx, base, 0x3000);
                        call.Run(fn::InputSource_ctor, self, slot);
                        gref<InputSource>(self)->isComputer = true;
                      }));
    script().BindStub(stub::AiInputSource_Init, [this](uint32_t self, uint32_t character) {
      inits_.push_back({self, character});
    });
    script().BindStub(stub::AiInputSource_Update, [this](uint32_t self) {
      gref<InputSource> source(self);
      updates_.push_back(source->sourceIndex);
      source->buttonState.buttons = 0x1001;
    });
  }
  void SetSuspended(bool suspended) {
    suspended_ = suspended;
    if (!suspension_bound_) {
      script().BindStub(stub::PressStartBehaviour_IsInputSuspended, [this] { return suspended_; });
      suspension_bound_ = true;
    }
  }

  std::map<std::string, float> axes_;
  std::vector<std::string> axis_queries_;
  std::vector<std::pair<uint32_t, uint32_t>> inits_;
  std::vector<int32_t> updates_;
  bool suspended_ = false;
  bool suspension_bound_ = false;
};

TEST_F(InputSourceTest, RegistryIsMadeOnceWithFourHumanSources) {
  const managed::ClassHandle cls = Slot(kClassInputSourceRegistry);
  ASSERT_NE(cls, 0u);
  EXPECT_FALSE(managed::IsClassInitialized(cls));
  const gref<InputSourceRegistry> registry = Registry();
  ASSERT_TRUE(registry);
  EXPECT_EQ(Registry(), registry);
  ASSERT_EQ(registry->sources.get()->length(), 4u);
  ASSERT_EQ(registry->initialSources.get()->length(), 4u);
  EXPECT_NE(registry->sources.get(), registry->initialSources.get());
  std::set<uint32_t> distinct;
  for (uint32_t slot = 0; slot < 4; ++slot) {
    SCOPED_TRACE(slot);
    const gref<InputSource> source = Source(slot);
    ASSERT_TRUE(source);
    distinct.insert(source.address);
    EXPECT_EQ(InitialSource(slot), source);
    EXPECT_EQ(managed::ClassOf(source), Slot(kClassInputSource));
    EXPECT_EQ(source->sourceIndex, static_cast<int32_t>(slot));
    EXPECT_FALSE(source->isComputer);
    EXPECT_EQ(source->buttonState.unused0, 0);
    EXPECT_EQ(source->buttonState.unused4, 0);
    EXPECT_EQ(Buttons(static_cast<int32_t>(slot)), 0);
    EXPECT_FALSE(script().Call<bool>(fn::InputSourceRegistry_IsComputerSource, registry,
                                     static_cast<int32_t>(slot)));
  }
  EXPECT_EQ(distinct.size(), 4u);
}

// Slot 0 takes the plain names, slots 1 to 3 the names composed with their number.
TEST_F(InputSourceTest, ConstructorLayoutNamesAndBits) {
  for (uint32_t slot = 0; slot < 4; ++slot) {
    SCOPED_TRACE(slot);
    const gref<InputSource> source = Source(slot);
    ASSERT_EQ(source->entries.get()->length(), 8u);
    for (uint32_t j = 0; j < 8; ++j) {
      const std::string expected = slot == 0 ? std::string(kPlainNames[j])
                                             : "Pad" + std::to_string(slot) + kSuffixes[j];
      EXPECT_EQ(EntryName(source, j), expected);
      EXPECT_EQ(source->entries.get()->at(j)->bit, 1 << j);
    }
  }
  EXPECT_EQ(EntryName(Source(3), 6), "Pad3_Start");
}

TEST_F(InputSourceTest, NamedButtonIsHeldFromPressToRelease) {
  for (uint32_t slot = 0; slot < 4; ++slot) {
    for (uint32_t j = 0; j < 8; ++j) {
      SCOPED_TRACE(testing::Message() << "slot " << slot << " entry " << j);
      SetButtons(slot, kPadBits[j]);
      Update();
      EXPECT_EQ(Buttons(static_cast<int32_t>(slot)), 1 << j);
      EndFrame();
      Update();  // still held: neither went down nor up
      EXPECT_EQ(Buttons(static_cast<int32_t>(slot)), 1 << j);
      SetButtons(slot, 0);
      Update();
      EXPECT_EQ(Buttons(static_cast<int32_t>(slot)), 0);
      EndFrame();
    }
  }
}

// The watched value is the first controller's word as the registry reports it, whatever the
// other controllers hold.
TEST_F(InputSourceTest, TheWatchedValueIsTheFirstControllersWord) {
  const auto watched = [this] {
    return script().Call<int32_t>(fn::InputSourceRegistry_GetWatchedValue, Registry());
  };
  EXPECT_EQ(watched(), 0);
  SetButtons(1, kPadBits[2]);
  Update();
  EXPECT_EQ(watched(), 0);
  SetButtons(0, kPadBits[0] | kPadBits[3]);
  Update();
  EXPECT_EQ(watched(), 0x9);
  EXPECT_EQ(watched(), Buttons(0));
}

TEST_F(InputSourceTest, WentDownWinsOverWentUpInOneFrame) {
  script().BindStub(stub::Input_GetButtonDown,
                    [this](uint32_t name) { return script().ReadString(name) == "ButtonA"; });
  script().BindStub(stub::Input_GetButtonUp, [](uint32_t) { return true; });
  Update();
  EXPECT_EQ(Buttons(0), 0x2);
}

TEST_F(InputSourceTest, ClearButtonsDropsHeldButtonsUntilPressedAgain) {
  SetButtons(0, 0x1000);  // ButtonA
  engine::PadState pad = engine_->input().pad(0);
  pad.thumb_lx = -32767;  // left stick full left: LeftStickX1 = -1
  engine_->input().SetPad(0, pad);
  Update();
  EXPECT_EQ(Buttons(0), 0x2 | 0x1000);
  EndFrame();
  script().Call(fn::InputSourceRegistry_ClearButtons, Registry());
  for (int32_t slot = 0; slot < 4; ++slot) EXPECT_EQ(Buttons(slot), 0);
  Update();  // the stick is still deflected, the button still held
  EXPECT_EQ(Buttons(0), 0x1000);
  EndFrame();
  SetButtons(0, 0);
  Update();
  EndFrame();
  SetButtons(0, 0x1000);
  Update();
  EXPECT_EQ(Buttons(0), 0x2 | 0x1000);
}

TEST_F(InputSourceTest, StickAndTriggerBitsFromTheEnginesPads) {
  struct Case {
    const char* what;
    int16_t lx, ly;
    uint16_t buttons;
    uint8_t left_trigger, right_trigger;
    int32_t expected;
  };
  const Case cases[] = {
      {"at rest", 0, 0, 0, 0, 0, 0},
      {"stick up", 0, 32767, 0, 0, 0, 0x4000},
      {"stick down", 0, -32767, 0, 0, 0, 0x8000},
      {"stick left", -32767, 0, 0, 0, 0, 0x1000},
      {"stick right", 32767, 0, 0, 0, 0, 0x2000},
      {"dpad up and right", 0, 0, 0x0001 | 0x0008, 0, 0, 0x4000 | 0x2000},
      {"small deflection", 8000, -8000, 0, 0, 0, 0},
      {"left trigger touched", 0, 0, 0, 1, 0, 0x10000},
      {"right trigger pulled", 0, 0, 0, 0, 255, 0x20000},
      {"right trigger half way", 0, 0, 0, 0, 100, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (uint32_t slot = 0; slot < 4; ++slot) {
      engine::PadState pad;
      pad.connected = true;
      pad.thumb_lx = c.lx;
      pad.thumb_ly = c.ly;
      pad.buttons = c.buttons;
      pad.left_trigger = c.left_trigger;
      pad.right_trigger = c.right_trigger;
      engine_->input().SetPad(slot, pad);
    }
    Update();
    for (int32_t slot = 0; slot < 4; ++slot) EXPECT_EQ(Buttons(slot), c.expected) << slot;
    EndFrame();
  }
}

// Strict comparisons, the first test of a pair wins, and the names carry slot + 1.
TEST_F(InputSourceTest, StickPairsFromTheNamedAxes) {
  FakeAxes();
  struct Case {
    std::map<std::string, float> axes;  // slot 2's axes (number 3)
    int32_t expected;
  };
  const Case cases[] = {
      {{}, 0},
      {{{"LeftStickY3", -0.5f}}, 0},
      {{{"LeftStickY3", -0.51f}}, 0x4000},
      {{{"DPadY3", -1.0f}}, 0x4000},
      {{{"LeftStickY3", 0.5f}, {"DPadY3", 0.5f}}, 0},
      {{{"DPadY3", 0.75f}}, 0x8000},
      {{{"LeftStickY3", -0.6f}, {"DPadY3", 0.9f}}, 0x4000},
      {{{"LeftStickY3", 0.9f}, {"DPadY3", -0.6f}}, 0x4000},
      {{{"LeftStickX3", -0.7f}}, 0x1000},
      {{{"DPadX3", 0.7f}}, 0x2000},
      {{{"LeftStickX3", 0.7f}, {"DPadX3", -0.7f}}, 0x1000},
      {{{"LeftStickX3", 1.0f}, {"LeftStickY3", 1.0f}}, 0x2000 | 0x8000},
      {{{"LeftStickY1", -1.0f}, {"LeftStickY4", -1.0f}}, 0},  // other slots' axes
  };
  for (const Case& c : cases) {
    axes_ = c.axes;
    script().Call(fn::InputSourceRegistry_UpdateStickDirections, Registry(), 2);
    EXPECT_EQ(Buttons(2), c.expected);
  }
  // Pairs that were set are cleared again when the axes come back.
  axes_ = {{"LeftStickY3", -1.0f}, {"LeftStickX3", 1.0f}};
  script().Call(fn::InputSourceRegistry_UpdateStickDirections, Registry(), 2);
  axes_.clear();
  script().Call(fn::InputSourceRegistry_UpdateStickDirections, Registry(), 2);
  EXPECT_EQ(Buttons(2), 0);
  // The stick step touches only the four stick bits.
  Source(2)->buttonState.buttons = 0x300FF;
  script().Call(fn::InputSourceRegistry_UpdateStickDirections, Registry(), 2);
  EXPECT_EQ(Buttons(2), 0x300FF);
}

// Each of the eight stick tests compares its own axis with its own threshold: with eight distinct
// thresholds, a value at a threshold sets nothing and one just beyond it sets that test's bit.
TEST_F(InputSourceTest, EachStickTestHasItsOwnThreshold) {
  FakeAxes();
  struct Threshold {
    const char* axis;  // slot 2's axis (number 3)
    float value;
    int32_t bit;
  };
  // c1..c8: S1 and S3 below, S1 and S3 above, S2 and S4 below, S2 and S4 above.
  const Threshold thresholds[] = {
      {"LeftStickY3", -0.1f, 0x4000}, {"DPadY3", -0.2f, 0x4000}, {"LeftStickY3", 0.3f, 0x8000},
      {"DPadY3", 0.4f, 0x8000},       {"LeftStickX3", -0.5f, 0x1000}, {"DPadX3", -0.6f, 0x1000},
      {"LeftStickX3", 0.7f, 0x2000},  {"DPadX3", 0.8f, 0x2000},
  };
  for (uint32_t k = 0; k < 8; ++k) SetFloatSlot(kIsStickThreshold + k, thresholds[k].value);
  for (const Threshold& t : thresholds) {
    SCOPED_TRACE(t.axis + std::string(" at ") + std::to_string(t.value));
    const float beyond = t.value + (t.value < 0 ? -0.05f : 0.05f);
    axes_ = {{t.axis, t.value}};
    script().Call(fn::InputSourceRegistry_UpdateStickDirections, Registry(), 2);
    EXPECT_EQ(Buttons(2), 0);
    axes_ = {{t.axis, beyond}};
    script().Call(fn::InputSourceRegistry_UpdateStickDirections, Registry(), 2);
    EXPECT_EQ(Buttons(2), t.bit);
  }
}

TEST_F(InputSourceTest, TriggerBits) {
  FakeAxes();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float triggers, left;  // T1 = Triggers<n>, T2 = LeftTrigger<n>
    int32_t expected;
  };
  const Case cases[] = {
      {0.0f, 0.0f, 0},        {0.0f, 0.01f, 0x10000}, {0.0f, -0.2f, 0x10000},
      {0.0f, nan, 0x10000},   {-0.5f, 0.0f, 0},       {-0.51f, 0.0f, 0x20000},
      {-1.0f, 1.0f, 0x30000}, {nan, 0.0f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.triggers << " " << c.left);
    axes_ = {{"Triggers1", c.triggers}, {"LeftTrigger1", c.left}};
    axis_queries_.clear();
    script().Call(fn::InputSourceRegistry_UpdateTriggers, Registry(), 0);
    EXPECT_EQ(Buttons(0), c.expected);
    EXPECT_EQ(axis_queries_, (std::vector<std::string>{"Triggers1", "LeftTrigger1"}));
  }
}

TEST_F(InputSourceTest, OutOfRangeSlotsRaise) {
  const gref<InputSourceRegistry> registry = Registry();
  for (int32_t slot : {4, -1, 100}) {
    SCOPED_TRACE(slot);
    EXPECT_EQ(RaisedKind([&] { Buttons(slot); }), ExceptionKind::kIndexOutOfRange);
    EXPECT_EQ(RaisedKind([&] {
                script().Call<bool>(fn::InputSourceRegistry_IsComputerSource, registry, slot);
              }),
              ExceptionKind::kIndexOutOfRange);
    EXPECT_EQ(RaisedKind([&] { ButtonName(slot, 1); }), ExceptionKind::kIndexOutOfRange);
    EXPECT_EQ(RaisedKind([&] {
                script().Call(fn::InputSourceRegistry_UpdateStickDirections, registry, slot);
              }),
              ExceptionKind::kIndexOutOfRange);
    EXPECT_EQ(
        RaisedKind([&] { script().Call(fn::InputSourceRegistry_UpdateTriggers, registry, slot); }),
        ExceptionKind::kIndexOutOfRange);
    EXPECT_EQ(
        RaisedKind([&] { script().Call(fn::InputSourceRegistry_ResetSource, registry, slot); }),
        ExceptionKind::kIndexOutOfRange);
  }
  for (uint32_t slot = 0; slot < 4; ++slot) EXPECT_EQ(Source(slot), InitialSource(slot));
}

// A reset source is a fresh human source in the alternate layout; initialSources stays that of
// construction, and GetButtonName answers with the names the reset source reads its buttons by.
TEST_F(InputSourceTest, ResetSourceMakesAFreshSourceInTheAlternateLayout) {
  const gref<InputSource> before = Source(0);
  before->buttonState.buttons = 0x7;
  script().Call(fn::InputSourceRegistry_ResetSource, Registry(), 0);
  const gref<InputSource> after = Source(0);
  EXPECT_NE(after, before);
  EXPECT_EQ(InitialSource(0), before);
  EXPECT_EQ(Buttons(0), 0);
  EXPECT_EQ(Names(after), (std::vector<std::string>{"ButtonX", "ButtonA", "ButtonY", "ButtonB",
                                                    "RightThumb", "LeftShoulder", "Start",
                                                    "Back"}));
  script().Call(fn::InputSourceRegistry_ResetSource, Registry(), 2);
  EXPECT_EQ(EntryName(Source(2), 4), "Pad2_RightThumb");
  EXPECT_EQ(EntryName(Source(2), 5), "Pad2_LeftShoulder");
  EXPECT_EQ(ButtonName(0, 0x10), "RightThumb");
  EXPECT_EQ(ButtonName(0, 0x20), "LeftShoulder");
  EXPECT_EQ(ButtonName(2, 0x20), "Pad2_LeftShoulder");
  EXPECT_EQ(ButtonName(1, 0x20), "Pad1_RightShoulder") << "a slot not reset: construction names";
  EXPECT_EQ(ButtonName(1, 0x40), "Pad1_Start");
  for (int32_t bit : {0, 0x3, 0x100, 0x1000, -1}) EXPECT_EQ(ButtonName(1, bit), "<null>") << bit;
}

TEST_F(InputSourceTest, RemapNamesUsesSourceIndexAndIsIdempotent) {
  // A table built for 2 whose sourceIndex is still 0 takes the plain alternate names.
  const gref<ButtonMapTable> table = script().New<ButtonMapTable>("ButtonMapTable");
  script().Call(fn::ButtonMapTable_ctor, table, 2);
  EXPECT_EQ(table->sourceIndex, 0);
  EXPECT_EQ(script().ReadString(table->entries.get()->at(6)->name.get().address), "Pad2_Start");
  script().Call(fn::ButtonMapTable_RemapNames, table, 0u);
  std::vector<std::string> once;
  for (uint32_t j = 0; j < 8; ++j) {
    once.push_back(script().ReadString(table->entries.get()->at(j)->name.get().address));
    EXPECT_EQ(table->entries.get()->at(j)->bit, 1 << j);
  }
  EXPECT_EQ(once, (std::vector<std::string>{"ButtonX", "ButtonA", "ButtonY", "ButtonB",
                                            "RightThumb", "LeftShoulder", "Start", "Back"}));
  script().Call(fn::ButtonMapTable_RemapNames, table, 0u);
  for (uint32_t j = 0; j < 8; ++j) {
    EXPECT_EQ(script().ReadString(table->entries.get()->at(j)->name.get().address), once[j]);
  }
  // With sourceIndex 3 the composed names; entry 5's constructor name is gone.
  table->sourceIndex = 3;
  script().Call(fn::ButtonMapTable_RemapNames, table, 0u);
  EXPECT_EQ(script().ReadString(table->entries.get()->at(4)->name.get().address),
            "Pad3_RightThumb");
  EXPECT_EQ(script().ReadString(table->entries.get()->at(5)->name.get().address),
            "Pad3_LeftShoulder");
}

TEST_F(InputSourceTest, RemapNamesStopsAtAShortEntryArray) {
  const gref<ButtonMapTable> table = script().New<ButtonMapTable>("ButtonMapTable");
  script().Call(fn::ButtonMapTable_ctor, table, 0);
  const auto full = table->entries.get();
  auto shorter = managed::NewArray<gref<ButtonMapEntry>>(Slot(kClassButtonMapEntry), 5);
  for (uint32_t j = 0; j < 5; ++j) shorter->set(j, full->at(j));
  table->entries = shorter;
  EXPECT_EQ(RaisedKind([&] { script().Call(fn::ButtonMapTable_RemapNames, table, 0u); }),
            ExceptionKind::kIndexOutOfRange);
  EXPECT_EQ(script().ReadString(shorter->at(4)->name.get().address), "RightThumb");
}

TEST_F(InputSourceTest, ComputerSourcesAreUpdatedByTheirOwnUpdate) {
  ProvideComputerSource();
  const uint32_t character = script().Alloc(16);
  script().Call(fn::InputSourceRegistry_MakeComputerSource, Registry(), 1, character);
  const gref<InputSource> ai = Source(1);
  EXPECT_EQ(managed::ClassOf(ai), Slot(kClassAiInputSource));
  EXPECT_EQ(ai->sourceIndex, 1);
  ASSERT_EQ(inits_.size(), 1u);
  EXPECT_EQ(inits_[0], std::make_pair(ai.address, character));
  EXPECT_NE(InitialSource(1), ai);
  EXPECT_TRUE(script().Call<bool>(fn::InputSourceRegistry_IsComputerSource, Registry(), 1));
  EXPECT_EQ(ButtonName(1, 0x2), "Pad1_ButtonA");

  SetButtons(1, 0x1000);  // the pad of slot 1 is not read for a computer source
  Update();
  EXPECT_EQ(updates_, std::vector<int32_t>{1});
  EXPECT_EQ(Buttons(1), 0x1001);

  // RemapAllNames reaches the computer source too; the initial source of slot 1, no longer in
  // sources, keeps its names.
  script().Call(fn::InputSourceRegistry_RemapAllNames, Registry(), 0u);
  EXPECT_EQ(EntryName(ai, 4), "Pad1_RightThumb");
  EXPECT_EQ(EntryName(InitialSource(1), 4), "Pad1_LeftShoulder");
  EXPECT_EQ(EntryName(InitialSource(0), 4), "RightThumb");

  script().Call(fn::InputSourceRegistry_ResetAllSources, Registry());
  for (int32_t slot = 0; slot < 4; ++slot) {
    EXPECT_FALSE(script().Call<bool>(fn::InputSourceRegistry_IsComputerSource, Registry(), slot));
    EXPECT_EQ(managed::ClassOf(Source(static_cast<uint32_t>(slot))), Slot(kClassInputSource));
  }
}

TEST_F(InputSourceTest, MakeComputerSourceOutOfRangeHasMadeTheSourceFirst) {
  ProvideComputerSource();
  EXPECT_EQ(RaisedKind([&] {
              script().Call(fn::InputSourceRegistry_MakeComputerSource, Registry(), 4, 0u);
            }),
            ExceptionKind::kIndexOutOfRange);
  EXPECT_EQ(inits_.size(), 1u);
  for (uint32_t slot = 0; slot < 4; ++slot) EXPECT_EQ(Source(slot), InitialSource(slot));
}

TEST_F(InputSourceTest, ComputerFlagOnAPlainSourceIsAnInvalidCast) {
  ProvideComputerSource();
  Source(2)->isComputer = true;
  SetButtons(0, 0x1000);
  SetButtons(3, 0x1000);
  EXPECT_EQ(RaisedKind([&] { Update(); }), ExceptionKind::kInvalidCast);
  EXPECT_EQ(Buttons(0), 0x2);  // the slots before are done
  EXPECT_EQ(Buttons(3), 0);
  EXPECT_TRUE(updates_.empty());
}

TEST_F(InputSourceTest, SuspendedBackBit) {
  const gref<InputSourceRegistry> registry = Registry();
  Source(1)->buttonState.buttons = 0x8 | 0x2;
  Source(2)->buttonState.buttons = 0x2;
  auto back = [&](int32_t slot) {
    return script().Call<int32_t>(fn::InputSourceRegistry_SuspendedBackBit, registry, slot);
  };
  SetSuspended(false);
  EXPECT_EQ(back(1), 0);
  EXPECT_EQ(back(9), 0);  // the slot is not looked at
  SetSuspended(true);
  EXPECT_EQ(back(1), 0x8);
  EXPECT_EQ(back(2), 0);
  EXPECT_EQ(RaisedKind([&] { back(9); }), ExceptionKind::kIndexOutOfRange);
}

}  // namespace
}  // namespace game_test

namespace game_test {
namespace {

// The input module's two constant queries.
TEST_F(InputSourceTest, TheConstantQueriesAnswerEightAndTwo) {
  EXPECT_EQ(script().Call<int32_t>(fn::ButtonMapTable_EntryCount), 8);
  EXPECT_EQ(script().Call<int32_t>(fn::ButtonMapTable_LayoutCount), 2);
}

// The registry's per-frame driver, on an object of the scene: the frame loop rebuilds the words.
TEST_F(InputSourceTest, TheUpdaterRebuildsTheWordsEveryFrame) {
  engine::GameObject* round = MakeObject("Round");
  AddBehaviour(round, "InputSourceUpdater");
  SetButtons(0, 0x4000);  // the pad's X: entry 0, bit 0x1
  EndFrame();
  EXPECT_EQ(Buttons(0) & 0x1, 0x1);
  SetButtons(0, 0);
  EndFrame();
  EXPECT_EQ(Buttons(0) & 0x1, 0);
}

}  // namespace
}  // namespace game_test
