// StatePrompt in the frame loop on the real manager and input registry: the answers of each
// kind, a button held when it starts, Leave from outside, and the first player's controller; and
// a start sequence of three pulsing items that hands over and closes a prompt.
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "level_behaviour_fixture.h"
#include "menus/pulse_sequence_item.h"
#include "menus/state_prompt.h"

namespace game_test {
namespace {

using managed::ExceptionKind;

class StatePromptTest : public LevelBehaviourFixture {
 protected:
  static constexpr int32_t kLeave = 9;
  static constexpr uint32_t kRecord = 0x00ABC000;

  void SetUp() override {
    LevelBehaviourFixture::SetUp();
    if (HasFatalFailure()) return;
    script().BindStub(stub::MenuReturnRecord_get_Instance, [] { return kRecord; });
    script().BindStub(stub::MenuReturnRecord_InvokeSecond,
                      [this](uint32_t self) { Note(self == kRecord ? "Accept" : "Accept?"); });
    script().BindStub(stub::MenuReturnRecord_InvokeFirst,
                      [this](uint32_t self) { Note(self == kRecord ? "Decline" : "Decline?"); });
    Redirect(fn::InputSourceRegistry_ResetAllSources, [this](uint32_t) { Note("Reset"); });
  }
  // A started prompt of the kind (its first frame saw no button).
  gref<StatePrompt> Started(int32_t kind) {
    SetButtons(0, 0);
    engine::GameObject* prompt_object = MakeObject("prompt");
    prompt_ = prompt_object->wrapper;
    const gref<StatePrompt> p(AddBehaviour(prompt_object, "StatePrompt"));
    p->promptState = kind;
    p->leaveState = kLeave;
    Step();
    return p;
  }
  bool PromptAlive() { return eng().scene().IsAlive(prompt_); }
  int32_t State() { return Manager()->gameState; }

  uint32_t prompt_ = 0;  // the prompt's object (its wrapper: the engine record dies with it)
};

TEST_F(StatePromptTest, TheConstructorWaitsInStateFour) {
  const gref<StatePrompt> p(AddBehaviour(MakeObject("prompt", false), "StatePrompt"));
  EXPECT_EQ(p->promptState.get(), static_cast<int32_t>(Slot(kSpDefaultPromptState)));
  EXPECT_EQ(p->promptState.get(), 4);
  EXPECT_EQ(p->heldButtons.get(), 0);
}

TEST_F(StatePromptTest, AnswersByKindAndButtons) {
  struct Case {
    int32_t kind;
    int32_t buttons;
    bool closes;
    std::vector<std::string> calls;  // the record's operation and the input reset, in order
  };
  const std::vector<std::string> none;
  const Case cases[] = {
      {2, 0x02, false, none},
      {2, 0x08, true, none},
      {2, 0x40, true, none},
      {2, 0x48, true, none},
      {2, 0x0A, true, none},
      {5, 0x02, true, {"Accept", "Reset"}},
      {5, 0x08, true, {"Decline", "Reset"}},
      {5, 0x40, false, none},
      {5, 0x48, true, {"Decline", "Reset"}},
      {5, 0x0A, true, {"Accept", "Reset"}},
      {4, 0x02, false, none},
      {4, 0x08, true, none},
      {4, 0x40, false, none},
      {4, 0x48, true, none},
      {4, 0x0A, true, none},
      {7, 0x02, false, none},
      {7, 0x08, true, none},
      {7, 0x40, false, none},
      {7, 0x48, true, none},
      {7, 0x0A, true, none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "kind " << c.kind << " buttons 0x" << std::hex
                                      << c.buttons);
    const gref<StatePrompt> p = Started(c.kind);
    EXPECT_EQ(State(), c.kind) << "started";
    calls_.clear();
    SetButtons(0, c.buttons);
    Step();
    EXPECT_EQ(State(), c.closes ? kLeave : c.kind);
    EXPECT_EQ(PromptAlive(), !c.closes);
    EXPECT_EQ(calls_, c.calls);
    if (!c.closes) {
      EXPECT_EQ(p->heldButtons.get(), c.buttons);
      eng().scene().Destroy(prompt_);
      Step();
    }
  }
}

TEST_F(StatePromptTest, AButtonHeldAtTheStartBlocksUntilAllAreReleased) {
  SetButtons(0, 0x02);
  engine::GameObject* prompt_object = MakeObject("prompt");
  prompt_ = prompt_object->wrapper;
  const gref<StatePrompt> p(AddBehaviour(prompt_object, "StatePrompt"));
  p->leaveState = kLeave;
  Step();  // started with confirm held: kind 4 does not take it, but it is kept
  EXPECT_EQ(p->heldButtons.get(), 0x02);
  SetButtons(0, 0x0A);  // back pressed while confirm is still held
  Step();
  EXPECT_TRUE(PromptAlive());
  EXPECT_EQ(p->heldButtons.get(), 0x0A);
  SetButtons(0, 0x08);  // still a button held: only stored
  Step();
  EXPECT_TRUE(PromptAlive());
  SetButtons(0, 0);
  Step();
  EXPECT_TRUE(PromptAlive());
  EXPECT_EQ(State(), 4);
  SetButtons(0, 0x08);
  Step();
  EXPECT_FALSE(PromptAlive());
  EXPECT_EQ(State(), kLeave);
}

TEST_F(StatePromptTest, LeaveFromOutsideClosesInAnyState) {
  const gref<StatePrompt> p = Started(5);
  SetButtons(0, 0x40);
  Step();
  ASSERT_EQ(p->heldButtons.get(), 0x40);
  script().Call(fn::StatePrompt_Leave, p);
  EXPECT_EQ(State(), kLeave);
  Step();
  EXPECT_FALSE(PromptAlive());
  EXPECT_TRUE(calls_.empty());
}

TEST_F(StatePromptTest, ReadsTheControllerOfPlayerSlotZero) {
  const gref<StatePrompt> p = Started(4);
  SetButtons(0, 0x01);
  SetButtons(2, 0x20);
  EXPECT_EQ(script().Call<int32_t>(fn::StatePrompt_ReadButtons, p), 0x01);
  Manager()->controllerOfSlot.get()->set(0, 2);
  EXPECT_EQ(script().Call<int32_t>(fn::StatePrompt_ReadButtons, p), 0x20);
  Manager()->controllerOfSlot = managed::NewArray<int32_t>(0);
  EXPECT_EQ(RaisedKind([&] { script().Call<int32_t>(fn::StatePrompt_ReadButtons, p); }),
            ExceptionKind::kIndexOutOfRange);
}

// --- The start sequence ---

class PulseSequenceTest : public StatePromptTest {
 protected:
  static constexpr float kFrame = 0.25f;

  gref<PulseSequenceItem> Item(const std::string& name, int32_t kind, int32_t restricted) {
    engine::GameObject* go = MakeObject(name);
    engine::Renderer* renderer = AddRenderer(go);
    const gref<PulseSequenceItem> item(AddBehaviour(go, "PulseSequenceItem"));
    renderers_[item.address] = renderer;
    item->itemKind = kind;
    item->regionRestricted = restricted;
    item->duration = 0.5f;
    return item;
  }
  engine::Material* Look(gref<PulseSequenceItem> item) {
    return renderers_[item.address]->materials.front();
  }
  float Alpha(gref<PulseSequenceItem> item) { return Look(item)->colors["_Color"].a; }
  // The pulse's alpha for an elapsed time, as the item computes it with the default tuning.
  float PulseAlpha(float elapsed) {
    const float x = static_cast<float>(0.5 * (0.0 + static_cast<double>(elapsed)));
    const double fraction = static_cast<double>(x) - std::round(static_cast<double>(x));
    const float angle = static_cast<float>(3.14159265f * (2.0 * fraction));
    return static_cast<float>(0.5 + 0.5 * static_cast<double>(std::sin(angle)));
  }

  std::map<uint32_t, engine::Renderer*> renderers_;
};

TEST_F(PulseSequenceTest, TheTitleScreenFieldsAndTheTuningDefaults) {
  const gref<PulseSequenceItem> item = Item("item", 0, 0);
  EXPECT_EQ(item->pulseAmplitude.get(), SlotFloatValue(kPsiAmplitude));
  EXPECT_EQ(item->pulseFrequency.get(), SlotFloatValue(kPsiFrequency));
  EXPECT_EQ(item->baseAlpha.get(), SlotFloatValue(kPsiBaseAlpha));
  EXPECT_EQ(item->spareValueA.get(), SlotFloatValue(kPsiSpareA));
  EXPECT_EQ(item->spareValueB.get(), SlotFloatValue(kPsiSpareB));
  Item("other", 0, 0);
  EXPECT_EQ(gref<PulseSequenceItem>(AddBehaviour(MakeObject("x", false), "PulseSequenceItem"))
                ->duration.get(),
            SlotFloatValue(kPsiDuration));
  // The title screen writes startRequested at +0x3C and reads done at +0x44.
  script().Write<uint8_t>(item.address + 0x3C, 1);
  script().Call(fn::PulseSequenceItem_Trigger, item);
  EXPECT_TRUE(item->active);
  EXPECT_FALSE(item->startRequested);
  EXPECT_EQ(item->elapsed.get(), SlotFloatValue(kPsiStartOffset));
  script().Call(fn::PulseSequenceItem_Finish, item);
  EXPECT_EQ(script().Read<uint8_t>(item.address + 0x44), 1);
  EXPECT_TRUE(script().Call<bool>(fn::PulseSequenceItem_IsDone, item));
}

TEST_F(PulseSequenceTest, SkipsByKindAndRestrictedRegion) {
  struct Case {
    int32_t kind, restricted, region;
    bool skipped;
  };
  const Case cases[] = {
      {0, 0, 0x2FE, false}, {2, 0, 0x2FF, false}, {1, 0, 0xFF, true},   {3, 0, 0xFF, true},
      {-1, 0, 0xFF, true},  {0, 1, 0x2FE, true},  {0, 1, 0x2FF, true},  {0, 1, 0x2FD, false},
      {2, 7, 0x300, false}, {2, 7, 0x2FF, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "kind " << c.kind << " restricted " << c.restricted
                                      << " region 0x" << std::hex << c.region);
    eng().set_game_region(c.region);
    const gref<PulseSequenceItem> item(AddBehaviour(MakeObject("x", false), "PulseSequenceItem"));
    item->itemKind = c.kind;
    item->regionRestricted = c.restricted;
    script().Call(fn::PulseSequenceItem_Trigger, item);
    EXPECT_EQ(static_cast<bool>(item->skipRequested), c.skipped);
    EXPECT_FALSE(item->active) << "not requested: nothing activated";
  }
}

TEST_F(PulseSequenceTest, AChainOfThreeHandsOverAndClosesThePrompt) {
  eng().set_game_region(0x2FE);
  // Made last to first, so that each handover shows in the next frame's update.
  const gref<PulseSequenceItem> c = Item("c", 2, 1);  // skipped by the region
  const gref<PulseSequenceItem> b = Item("b", 1, 0);  // skipped by its kind
  const gref<PulseSequenceItem> a = Item("a", 0, 0);
  // A second material without the colour property keeps its colour.
  engine::Material* plain = eng().render().CreateMaterial("plain");
  plain->colors.clear();
  renderers_[a.address]->materials.push_back(plain);
  a->nextItem = b;
  b->nextItem = c;
  const gref<StatePrompt> prompt = Started(4);
  c->closingPrompt = prompt;
  // The title screen starts the chain head.
  a->startRequested = true;
  script().Call(fn::PulseSequenceItem_Trigger, a);
  ASSERT_TRUE(a->active);

  Step(kFrame);  // a: 0.1 + 0.25 = 0.35, above the start threshold: it pulses
  EXPECT_NEAR(Alpha(a), PulseAlpha(0.35f), 1e-6);
  EXPECT_FALSE(b->active);
  Step(kFrame);  // a: 0.6 > 0.5: finished, b active
  EXPECT_TRUE(a->done);
  EXPECT_FALSE(a->active);
  EXPECT_EQ(Alpha(a), SlotFloatValue(kPsiFinalAlpha));
  EXPECT_TRUE(b->active);
  EXPECT_EQ(b->elapsed.get(), 0.0f) << "a successor keeps its own time";
  EXPECT_TRUE(renderers_[a.address]->materials.back()->colors.empty());
  Look(b)->colors["_Color"].a = 0.75f;
  Step(kFrame);  // b: skipped on its first active frame
  EXPECT_TRUE(b->done);
  EXPECT_EQ(b->elapsed.get(), 0.0f) << "no time counted";
  EXPECT_EQ(Alpha(b), SlotFloatValue(kPsiFinalAlpha));
  EXPECT_TRUE(c->active);
  EXPECT_EQ(State(), 4);
  Step(kFrame);  // c: skipped; the last item closes the prompt
  EXPECT_TRUE(c->done);
  EXPECT_EQ(State(), kLeave);
  EXPECT_FALSE(PromptAlive());
}

TEST_F(PulseSequenceTest, ElapsedEqualToTheDurationDoesNotFinish) {
  const gref<PulseSequenceItem> item = Item("item", 0, 0);
  Step(kFrame);
  item->active = true;
  item->elapsed = 0.25f;
  Step(kFrame);  // 0.5: equal, still pulsing
  EXPECT_FALSE(item->done);
  EXPECT_NEAR(Alpha(item), PulseAlpha(0.5f), 1e-6);
  Step(kFrame);
  EXPECT_TRUE(item->done);
}

TEST_F(PulseSequenceTest, NothingIsDrawnBelowTheStartThreshold) {
  const gref<PulseSequenceItem> item = Item("item", 0, 0);
  item->pulsePhase = 0.5f;
  Step(0.125f);
  Look(item)->colors["_Color"].a = 0.75f;
  item->active = true;
  Step(0.125f);  // 0.125: below 0.25
  EXPECT_EQ(Alpha(item), 0.75f);
  EXPECT_EQ(item->elapsed.get(), 0.125f);
  Step(0.125f);  // 0.25: drawn, the phase added
  EXPECT_NEAR(Alpha(item), PulseAlpha(0.75f), 1e-6);
}

}  // namespace
}  // namespace game_test
