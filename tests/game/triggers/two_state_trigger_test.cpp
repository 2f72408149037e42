// TwoStateTrigger on engine objects: its looks through the indexed apply table, the manager's
// switches, set-up, the three contact paths (claim, visit mode, report) with the contact test,
// the engine's trigger message and the debug volume. The neighbours it calls (the central
// manager's operations, the apply table, the completion counter, the sound manager and the
// character's hit) are recording doubles, but for the tests of the looks the real apply table
// gives to the target renderer.
#include <string>
#include <vector>

#include "behaviour_fixture.h"
#include "manager/central_manager.h"
#include "triggers/completion_counter.h"
#include "engine_stubs.h"
#include "triggers/find_contact_character.h"
#include "triggers/indexed_apply_table.h"
#include "character/player_character.h"
#include "sound/sound_manager.h"
#include "triggers/two_state_trigger.h"

namespace game_test {
namespace {

// One call of the apply table: `second` is false for ApplyFirst (the off look) and true for
// ApplySecond (the on look). With the defaulted equality a whole vector is compared at once, so a
// missing, extra or misordered call fails too.
struct Apply {
  bool second;
  uint32_t table, target;
  int32_t index;
  friend bool operator==(const Apply&, const Apply&) = default;
};
// One TransferPoints call. The player number is one above the character's playerIndex, so
// playerIndex 2 taking over a place from holder 1 is recorded as {3, 1}.
struct Report {
  int32_t player, previous;
  friend bool operator==(const Report&, const Report&) = default;
};
struct Sound {
  int32_t id;
  float x, y, z;
};

// Holds one trigger with a target renderer and an apply table, and a vector for each kind of
// neighbour call. A test sets the trigger's fields, calls an entry or sends a contact, and then
// compares the vectors; those that need an earlier round forgotten clear them between rounds.
class TwoStateTriggerTest : public BehaviourFixture {
 protected:
  void SetUp() override {
    BehaviourFixture::SetUp();
    if (HasFatalFailure()) return;
    character_class_ = StandInClass(kClassPlayerCharacter, "PlayerCharacter", 0x80);
    counter_class_ = Slot(kClassCompletionCounter);
    ASSERT_NE(counter_class_, 0u);

    // The double reads `mode_` at each call, so a test can change the mode between two contacts.
    script().BindStub(stub::CentralManager_GetMode, [this](uint32_t) { return mode_; });
    script().BindStub(stub::CentralManager_RegisterTwoStateTrigger,
                      [this](uint32_t, uint32_t t) { registered_.push_back(t); });
    script().BindStub(stub::CentralManager_TransferPoints,
                      [this](uint32_t, int32_t p, int32_t previous) {
                        reports_.push_back({p, previous});
                      });
    script().BindStub(stub::IndexedApplyTable_ApplyFirst,
                      [this](uint32_t table, uint32_t target, int32_t index) {
                        applies_.push_back({false, table, target, index});
                      });
    script().BindStub(stub::IndexedApplyTable_ApplySecond,
                      [this](uint32_t table, uint32_t target, int32_t index) {
                        applies_.push_back({true, table, target, index});
                      });
    script().BindStub(stub::CompletionCounter_AddPoints,
                      [this](uint32_t counter) { points_.push_back(counter); });
    // The sound manager is only a number here, with no object behind it. That is enough because
    // its one operation is a double as well, which checks that the same number comes back as its
    // self argument.
    script().BindStub(stub::SoundManager_get_Instance, [] { return kSoundManager; });
    script().BindStub(stub::SoundManager_PlayEffectAt,
                      [this](uint32_t self, int32_t id, Vector3 at) {
                        EXPECT_EQ(self, kSoundManager);
                        sounds_.push_back({id, at.x, at.y, at.z});
                      });
    script().BindStub(stub::PlayerCharacter_Hit, [this](uint32_t character, uint32_t by) {
      hits_.push_back({character, by});
    });

    effect_ = MakeObject("effect");
    // The effect goes in under the name the trigger looks it up by. Two tests register something
    // else under that name to make the cast to a game object fail.
    eng().scenes().RegisterResource(SlotText(kTstEffectName), effect_->wrapper);

    place_ = MakeObject("place");
    // Away from the origin, so that the sound position and the debug box show whether the place's
    // own position was used.
    place_->transform->local_position = {4, 0, 2};
    // The test of the engine's message needs a trigger volume, since an overlap with a plain
    // collider sends no trigger message.
    eng().physics().AddBoxCollider(place_)->is_trigger = true;
    trigger_ = gref<TwoStateTrigger>(AddBehaviour(place_, "TwoStateTrigger"));
    ASSERT_TRUE(trigger_);
    // The target is the renderer's wrapper, not that of its game object; the recorded applies are
    // compared with this address.
    look_target_ = AddRenderer(MakeObject("look"))->wrapper;
    // An indexed apply table; its two operations are the recording doubles above.
    table_ = AddBehaviour(MakeObject("table", false), "IndexedApplyTable");
    trigger_->target = gref<Renderer>(look_target_);
    trigger_->looks = gref<IndexedApplyTable>(table_);
  }

  void Bind(uint32_t slot, uint32_t address) { script().BindSlot(kModule, slot, address); }

  // A player character of the given player index with a collider; returns the collider.
  uint32_t Character(int32_t player_index, const std::string& tag = {}) {
    engine::GameObject* go = MakeObject("character");
    // An empty tag stands for the player tag, which is read from its slot as the contact test's
    // own text; passing another tag makes a character that the test must turn away.
    go->tag = tag.empty() ? SlotText(kPlayerTag) : tag;
    engine::ScriptBehaviour* character =
        eng().scene().AddScript(go, character_class_, &script().ctx());
    // Counted from 0, while reports and the trigger's index count players from 1 and keep 0 for no
    // holder.
    gref<PlayerCharacter>(character->wrapper)->playerIndex = player_index;
    // Kept so that tests can name the character in a hit or destroy it; the returned collider
    // alone does not give its address.
    characters_.push_back(character->wrapper);
    return eng().physics().AddSphereCollider(go)->wrapper;
  }
  void Contact(uint32_t collider) {
    // Calls the handler directly, with no physics step, so the same collider can enter twice in a
    // row without leaving.
    script().Call(fn::TwoStateTrigger_HandleContact, trigger_, collider);
  }
  // A completion counter in the scene.
  uint32_t SceneCounter() {
    return eng().scene().AddScript(MakeObject("counter"), counter_class_, &script().ctx())->wrapper;
  }
  // What the completion of a place by player 3 leaves before its effect: index 1 with its off
  // look, the point on the counter, the report and the completion sound.
  void ExpectCompletedByPlayerThree(uint32_t counter) {
    // The previous holder is reported as 0 although the callers start from index 4 or 3: in visit
    // mode the index is no player number before the completion.
    EXPECT_EQ(trigger_->index, 1);
    EXPECT_EQ(applies_, (std::vector<Apply>{{false, table_, look_target_, 1}}));
    EXPECT_EQ(points_, std::vector<uint32_t>{counter});
    EXPECT_EQ(reports_, (std::vector<Report>{{3, 0}}));
    // Must be fatal, since the next line reads the first element.
    ASSERT_EQ(sounds_.size(), 1u);
    EXPECT_EQ(sounds_[0].id, kTriggerCompletionSound);
  }

  // The effects parented to the trigger, with their local positions.
  std::vector<engine::Vec3> Effects() {
    std::vector<engine::Vec3> at;
    for (const engine::Transform* child : place_->transform->children) {
      // Local positions are relative to the place, so they equal the effect offsets without adding
      // the place's (4, 0, 2).
      at.push_back(child->local_position);
    }
    return at;
  }
  engine::Vec3 SlotVec(uint32_t first) {
    // The three components lie in consecutive slots, x first.
    return {SlotFloatValue(first), SlotFloatValue(first + 1), SlotFloatValue(first + 2)};
  }

  static constexpr uint32_t kSoundManager = 0x50D0;
  managed::ClassHandle character_class_ = 0, counter_class_ = 0;
  // Neither 6 nor 7: contacts take the claim path with the off look, or the plain report path,
  // unless a test changes the mode.
  int32_t mode_ = 2;
  engine::GameObject* effect_ = nullptr;
  engine::GameObject* place_ = nullptr;
  gref<TwoStateTrigger> trigger_;
  uint32_t look_target_ = 0, table_ = 0;
  std::vector<uint32_t> characters_;
  std::vector<uint32_t> registered_;
  std::vector<Report> reports_;
  std::vector<Apply> applies_;
  std::vector<uint32_t> points_;
  std::vector<Sound> sounds_;
  // The character that was hit, then the game object given as the one that hit it.
  std::vector<std::pair<uint32_t, uint32_t>> hits_;
};

TEST_F(TwoStateTriggerTest, ResetClearsTheStateAndShowsOffLookZero) {
  trigger_->index = 3;
  trigger_->on = true;
  script().Call(fn::TwoStateTrigger_Reset, trigger_);
  EXPECT_EQ(trigger_->index, 0);
  EXPECT_FALSE(trigger_->on);
  EXPECT_EQ(applies_, (std::vector<Apply>{{false, table_, look_target_, 0}}));

  // The second round takes the table away: the index and the flag must still be cleared, but no
  // look can be applied.
  applies_.clear();
  trigger_->looks = gref<IndexedApplyTable>();
  trigger_->index = 2;
  trigger_->on = true;
  script().Call(fn::TwoStateTrigger_Reset, trigger_);
  EXPECT_EQ(trigger_->index, 0) << "cleared without a table as well";
  EXPECT_FALSE(trigger_->on);
  EXPECT_TRUE(applies_.empty());
}

TEST_F(TwoStateTriggerTest, RefreshShowsTheOffLookOfTheNewIndexAndKeepsTheState) {
  // The flag stays true while the off look is shown, so after a refresh the flag and the visible
  // look may disagree until the next switch.
  trigger_->on = true;
  script().Call(fn::TwoStateTrigger_Refresh, trigger_, 4);
  EXPECT_EQ(trigger_->index, 4);
  EXPECT_TRUE(trigger_->on);
  EXPECT_EQ(applies_, (std::vector<Apply>{{false, table_, look_target_, 4}}));
  EXPECT_EQ(script().Call<int32_t>(fn::TwoStateTrigger_GetIndex, trigger_), 4);
}

// A switch acts only when the state really changes and both target and table are there. Otherwise
// it leaves the flag as it was, so a trigger that cannot show its look does not count as switched.
TEST_F(TwoStateTriggerTest, SwitchesChangeTheLookOnlyWithTargetAndTable) {
  struct Case {
    bool switch_on, was_on, target, table;
    bool applied, now_on;
  };
  // In the first row an off trigger with both references is switched on, so the second table is
  // applied and the flag becomes true. In the third row the target is dead: nothing is applied and
  // the flag stays false.
  const Case cases[] = {
      {true, false, true, true, true, true},    {true, true, true, true, false, true},
      {true, false, false, true, false, false}, {true, false, true, false, false, false},
      {false, true, true, true, true, false},   {false, false, true, true, false, false},
      {false, true, false, true, false, true},  {false, true, true, false, false, true},
  };
  // A destroyed renderer still has a non-zero address, so this case fails if the trigger only
  // compares the reference with zero. The missing table below is the plain null case.
  const uint32_t dead = AddRenderer(MakeObject("dead"))->wrapper;
  eng().scene().Destroy(dead);
  // Lets the destruction finish before the cases use the reference.
  Step();
  for (const Case& c : cases) {
    applies_.clear();
    trigger_->on = c.was_on;
    trigger_->index = 2;
    trigger_->target = gref<Renderer>(c.target ? look_target_ : dead);
    trigger_->looks = gref<IndexedApplyTable>(c.table ? table_ : 0u);
    script().Call(c.switch_on ? fn::TwoStateTrigger_SwitchOn : fn::TwoStateTrigger_SwitchOff,
                  trigger_);
    EXPECT_EQ(static_cast<bool>(trigger_->on), c.now_on);
    if (c.applied) {
      // Switching on must go to the second table and switching off to the first, both with the
      // index unchanged at 2.
      EXPECT_EQ(applies_, (std::vector<Apply>{{c.switch_on, table_, look_target_, 2}}));
    } else {
      EXPECT_TRUE(applies_.empty());
    }
  }
}

TEST_F(TwoStateTriggerTest, StartFindsTheCounterInTheCounterModesAndRegisters) {
  const uint32_t counter = SceneCounter();
  struct Case {
    int32_t mode;
    bool finds;
  };
  // Modes 6 and 7 come first, so the field is emptied in each round; otherwise modes 0 and 5 would
  // still show the counter found before them.
  for (const Case& c : {Case{6, true}, Case{7, true}, Case{0, false}, Case{5, false}}) {
    trigger_->counter = gref<CompletionCounter>();
    registered_.clear();
    mode_ = c.mode;
    script().Call(fn::TwoStateTrigger_SetUp, trigger_);
    EXPECT_EQ(trigger_->counter.get().address, c.finds ? counter : 0u) << c.mode;
    // Registration does not depend on the mode or on whether a counter was found.
    EXPECT_EQ(registered_, std::vector<uint32_t>{trigger_.address});
  }
}

// The engine's look-up by type answering an object of another class: the cast raises and the
// trigger is not registered.
TEST_F(TwoStateTriggerTest, AFoundCounterOfAnotherClassRaisesInvalidCastAtStart) {
  engine::GameObject* holder = MakeObject("not a counter");
  const uint32_t other =
      eng().scene().AddScript(holder, character_class_, &script().ctx())->wrapper;
  // Replaces the engine's look-up for this test, as the real one would not answer with an object
  // of the wrong class.
  script().BindStub(stub::Object_FindObjectOfType, [other](uint32_t) { return other; });
  // A counter mode is needed, or set-up would not look for a counter and nothing would raise.
  mode_ = 6;
  EXPECT_EQ(RaisedKind([&] { script().Call(fn::TwoStateTrigger_SetUp, trigger_); }),
            managed::ExceptionKind::kInvalidCast);
  // The cast fails before the field is written, so no object of the wrong class is left in it.
  EXPECT_FALSE(trigger_->counter);
  EXPECT_TRUE(registered_.empty()) << "nothing is registered then";
}

// With the central manager's own registry and mode: the started trigger is in the manager's
// trigger list, once.
TEST_F(TwoStateTriggerTest, StartJoinsTheManagersRegistry) {
  ASSERT_TRUE(scripting::FindFunction("CentralManager::RegisterTwoStateTrigger"));
  ASSERT_TRUE(scripting::FindFunction("CentralManager::GetMode"));
  // Takes away the two doubles that the fixture bound, so that the calls reach the manager's own
  // functions; the other doubles stay in place.
  scripting::ResetSlotForTest(kModule, stub::CentralManager_RegisterTwoStateTrigger.slot);
  scripting::ResetSlotForTest(kModule, stub::CentralManager_GetMode.slot);
  const gref<CentralManager> manager = Manager();
  manager->mode = 1;
  // The engine starts the trigger in this step, after the manager and its mode exist; set-up is
  // not called by hand, so the count of one below is the engine's own.
  Step();
  const managed::ListRef triggers = ManagerStatics()->twoStateTriggers.get();
  ASSERT_TRUE(triggers);
  EXPECT_EQ(managed::ListCount(triggers), 1);
  EXPECT_EQ(managed::ListGet(triggers, 0), trigger_.address);
  EXPECT_FALSE(trigger_->counter) << "mode 1 looks up no counter";
}

// Two steps, but a single registration: the second update must not run the start again. The empty
// look-up also has to be accepted without raising.
TEST_F(TwoStateTriggerTest, TheEngineStartsTheTriggerOnce) {
  mode_ = 6;  // no counter in the scene: it stays none
  Step();
  Step();
  EXPECT_EQ(registered_, std::vector<uint32_t>{trigger_.address});
  EXPECT_FALSE(trigger_->counter);
}

// A claim reports first, then shows the effect, then takes the new index and look. playerIndex 0
// on a free place gives {1, 0} and index 1; playerIndex 2 then gives {3, 1} and index 3.
TEST_F(TwoStateTriggerTest, AClaimReportsThePreviousHolderAndShowsTheNewOne) {
  trigger_->claimable = true;
  const uint32_t first = Character(0);
  Contact(first);
  EXPECT_EQ(reports_, (std::vector<Report>{{1, 0}}));
  EXPECT_EQ(trigger_->index, 1);
  // Holding a place is told by the index alone; the flag stays false, which keeps the place open
  // for the next claim.
  EXPECT_FALSE(trigger_->on);
  EXPECT_EQ(applies_, (std::vector<Apply>{{false, table_, look_target_, 1}}));
  EXPECT_EQ(Effects(), std::vector<engine::Vec3>{SlotVec(kTstClaimOffset)});

  Contact(first);  // he holds it already
  EXPECT_EQ(reports_.size(), 1u);
  EXPECT_EQ(Effects().size(), 1u);

  mode_ = 7;  // claims show the on look
  const uint32_t second = Character(2);
  Contact(second);
  EXPECT_EQ(reports_, (std::vector<Report>{{1, 0}, {3, 1}}));
  EXPECT_EQ(trigger_->index, 3);
  EXPECT_EQ(applies_.back(), (Apply{true, table_, look_target_, 3}));
  // The earlier claim's effect is not removed, so the children add up.
  EXPECT_EQ(Effects().size(), 2u);
}

TEST_F(TwoStateTriggerTest, AClaimableTriggerThatIsOnIgnoresContacts) {
  trigger_->claimable = true;
  // The flag locks a claimable place: the contact changes neither holder nor look and reports
  // nothing.
  trigger_->on = true;
  Contact(Character(1));
  EXPECT_TRUE(reports_.empty());
  EXPECT_TRUE(applies_.empty());
  EXPECT_EQ(trigger_->index, 0);
}

TEST_F(TwoStateTriggerTest, AClaimEffectThatIsNoGameObjectRaisesAfterTheReport) {
  trigger_->claimable = true;
  // A component is registered under the effect's name, so the look-up succeeds and only the cast
  // to a game object fails.
  eng().scenes().RegisterResource(SlotText(kTstEffectName), SceneCounter());  // no game object
  const uint32_t collider = Character(0);
  EXPECT_EQ(RaisedKind([&] { Contact(collider); }), managed::ExceptionKind::kInvalidCast);
  EXPECT_EQ(reports_, (std::vector<Report>{{1, 0}})) << "the report stays made";
  // The report comes before the effect, but the index and the look come after it. Moving the
  // effect in the handler would change what is left behind when it raises.
  EXPECT_EQ(trigger_->index, 0) << "the index stays";
  EXPECT_TRUE(applies_.empty());
}

// The completion effect is the visit's last step: everything before it stays done.
TEST_F(TwoStateTriggerTest, ACompletionEffectThatIsNoGameObjectRaisesAfterTheVisitCounts) {
  mode_ = 6;
  const uint32_t counter = SceneCounter();
  trigger_->counter = gref<CompletionCounter>(counter);
  // The counter serves twice here: it receives the point, and as a component under the effect's
  // name it makes the last step fail.
  eng().scenes().RegisterResource(SlotText(kTstEffectName), counter);
  trigger_->index = 4;
  const uint32_t collider = Character(2);
  EXPECT_EQ(RaisedKind([&] { Contact(collider); }), managed::ExceptionKind::kInvalidCast);
  ExpectCompletedByPlayerThree(counter);
  // The cast raises before a copy is made and parented, so the trigger has no children.
  EXPECT_TRUE(Effects().empty());
}

// In mode 6 an index of 0 marks the dangerous place. Each contact hits the character and plays the
// danger sound, and since the index stays 0 the second contact does the same again.
TEST_F(TwoStateTriggerTest, InVisitModeADangerousPlaceHitsEveryTime) {
  mode_ = 6;
  trigger_->index = 0;
  const uint32_t collider = Character(1);
  Contact(collider);
  Contact(collider);
  ASSERT_EQ(hits_.size(), 2u);
  // The hit names the place's game object, not the trigger component.
  EXPECT_EQ(hits_[0], (std::pair<uint32_t, uint32_t>{characters_[0], place_->wrapper}));
  ASSERT_EQ(sounds_.size(), 2u);
  EXPECT_EQ(sounds_[0].id, kTriggerDangerSound);
  // The sound is played at the place's position, (4, 0, 2).
  EXPECT_EQ(sounds_[0].x, 4.0f);
  EXPECT_EQ(sounds_[0].z, 2.0f);
  EXPECT_TRUE(reports_.empty());
  EXPECT_EQ(trigger_->index, 0);
}

// In mode 6 an index above 1 means still to be completed and 1 means visited. The first contact
// takes it from 3 to 1 with point, report, sound and effect; the second finds 1 and does nothing.
TEST_F(TwoStateTriggerTest, InVisitModeAPlaceIsCompletedOnceThenVisited) {
  mode_ = 6;
  const uint32_t counter = SceneCounter();
  trigger_->counter = gref<CompletionCounter>(counter);
  trigger_->index = 3;
  const uint32_t collider = Character(2);
  Contact(collider);
  ExpectCompletedByPlayerThree(counter);
  EXPECT_EQ(Effects(), std::vector<engine::Vec3>{SlotVec(kTstCompletionOffset)});
  EXPECT_TRUE(hits_.empty());

  Contact(collider);  // visited: nothing more
  EXPECT_EQ(points_.size(), 1u);
  EXPECT_EQ(reports_.size(), 1u);
  EXPECT_EQ(sounds_.size(), 1u);
  // Visit mode remembers the visit in the index, not in the flag.
  EXPECT_FALSE(trigger_->on);
}

// A visit-mode level without a completion counter completes the place without counting it.
TEST_F(TwoStateTriggerTest, AVisitWithoutACounterCountsNothing) {
  // The counter field is left empty, as set-up leaves it when the scene has none. The index still
  // goes from 2 to 1 and the report is still made.
  mode_ = 6;
  trigger_->index = 2;
  Contact(Character(0));
  EXPECT_TRUE(points_.empty());
  EXPECT_EQ(trigger_->index, 1);
  EXPECT_EQ(reports_, (std::vector<Report>{{1, 0}}));
}

TEST_F(TwoStateTriggerTest, InOtherModesOnlyTheFirstContactIsReported) {
  trigger_->index = 2;
  const uint32_t collider = Character(1);
  Contact(collider);
  Contact(collider);
  // The two numbers differ in origin: the first is playerIndex 1 plus one, the second the
  // trigger's own index, which was set to 2 above.
  EXPECT_EQ(reports_, (std::vector<Report>{{2, 2}}));
  // The flag is what holds back the second report; clearing it, as below, lets the next contact
  // report again.
  EXPECT_TRUE(trigger_->on);
  EXPECT_TRUE(applies_.empty()) << "the contact itself changes no look";
  trigger_->on = false;  // switched off by the manager
  Contact(collider);
  EXPECT_EQ(reports_.size(), 2u);
}

TEST_F(TwoStateTriggerTest, TheContactTestFiltersTagAndCharacter) {
  // A real character under the wrong tag, then the right tag without a character: each must fail
  // alone, which shows that both conditions are tested.
  Contact(Character(0, "Untagged"));
  engine::GameObject* bare = MakeObject("bare");
  bare->tag = SlotText(kPlayerTag);
  Contact(eng().physics().AddBoxCollider(bare)->wrapper);
  EXPECT_TRUE(reports_.empty());

  // A dead character is passed over as well.
  const uint32_t collider = Character(0);
  // Only the character component is destroyed. The game object keeps its tag and collider, so the
  // contact gets as far as the character look-up.
  eng().scene().Destroy(characters_.back());
  Step();
  Contact(collider);
  EXPECT_TRUE(reports_.empty());
}

TEST_F(TwoStateTriggerTest, AnotherClassUnderTheCharacterNameRaisesInvalidCast) {
  // The class has the name that the look-up asks for but is a different class, so the component is
  // found by name and the cast then raises, instead of the contact being passed over.
  const managed::ClassHandle lookalike = LookalikeClass(SlotText(kCharacterTypeName));
  engine::GameObject* go = MakeObject("impostor");
  go->tag = SlotText(kPlayerTag);
  eng().scene().AddScript(go, lookalike, &script().ctx());
  const uint32_t collider = eng().physics().AddBoxCollider(go)->wrapper;
  EXPECT_EQ(RaisedKind([&] { Contact(collider); }), managed::ExceptionKind::kInvalidCast);
  EXPECT_TRUE(reports_.empty());
}

// The engine's trigger message runs the contact handler with the entering collider.
TEST_F(TwoStateTriggerTest, TheEnginesTriggerMessageRunsTheHandler) {
  const uint32_t collider = Character(3);
  engine::GameObject* character = eng().scene().FindGameObject(collider);
  // Starts well outside the volume at (4, 0, 2), so that the later move is a true entry and the
  // first step shows that distance alone keeps the handler quiet.
  character->transform->local_position = {20, 0, 0};
  Step();
  EXPECT_TRUE(reports_.empty());
  // Half a unit from the volume's centre, so the colliders overlap in the next step. playerIndex 3
  // is then reported as player 4.
  character->transform->local_position = {4, 0, 2.5f};
  Step();
  EXPECT_EQ(reports_, (std::vector<Report>{{4, 0}}));
  Step();  // staying inside sends no second enter
  EXPECT_EQ(reports_.size(), 1u);
}

// The trigger with the real indexed apply table: the looks end up as the target renderer's
// shared material.
class TwoStateTriggerLooksTest : public TwoStateTriggerTest {
 protected:
  // Builds on the recording set-up and unbinds only the two apply doubles, so looks reach the
  // renderer while mode, reports and sounds are still doubles.
  void SetUp() override {
    TwoStateTriggerTest::SetUp();
    if (HasFatalFailure()) return;
    for (const uint32_t slot :
         {stub::IndexedApplyTable_ApplyFirst.slot, stub::IndexedApplyTable_ApplySecond.slot}) {
      ASSERT_TRUE(scripting::ResetSlotForTest(kModule, slot));
    }
    const gref<IndexedApplyTable> table(table_);
    table->firstTable = Looks("off", &off_);
    table->secondTable = Looks("on", &on_);
    renderer_ = RendererOf(look_target_);
    ASSERT_NE(renderer_, nullptr);
  }
  // Three new looks named after their state and index.
  gref<ArrayOf<gref<Object>>> Looks(const std::string& state, std::vector<uint32_t>* out) {
    // Three entries make index 2 the last valid one and 7 clearly past the end. `out` gets the
    // addresses in index order, so `off_[i]` and `on_[i]` are the looks expected for index i.
    for (int i = 0; i < 3; ++i) {
      out->push_back(eng().render().CreateMaterial(state + std::to_string(i))->wrapper);
    }
    return gref<ArrayOf<gref<Object>>>(script().NewReferenceArray("UnityEngine.Material", *out));
  }
  uint32_t Look() { return LookOf(renderer_); }

  engine::Renderer* renderer_ = nullptr;
  std::vector<uint32_t> off_, on_;
};

// Every step expects a material other than the one before it (off 0, off 2, on 2, off 2, off 0),
// so an operation that did nothing could not pass on what the last one left.
TEST_F(TwoStateTriggerLooksTest, TheManagersOperationsShowTheirLooksOnTheTarget) {
  trigger_->index = 2;
  script().Call(fn::TwoStateTrigger_Reset, trigger_);
  EXPECT_EQ(Look(), off_[0]);
  script().Call(fn::TwoStateTrigger_Refresh, trigger_, 2);
  EXPECT_EQ(Look(), off_[2]);
  script().Call(fn::TwoStateTrigger_SwitchOn, trigger_);
  EXPECT_EQ(Look(), on_[2]);
  script().Call(fn::TwoStateTrigger_SwitchOff, trigger_);
  EXPECT_EQ(Look(), off_[2]);
  script().Call(fn::TwoStateTrigger_Refresh, trigger_, 7);  // past the end: entry 0
  EXPECT_EQ(Look(), off_[0]);
  EXPECT_TRUE(applies_.empty()) << "no double ran";
}

TEST_F(TwoStateTriggerLooksTest, AClaimShowsTheHoldersLook) {
  trigger_->claimable = true;
  Contact(Character(1));  // player 2, off look in this mode
  EXPECT_EQ(Look(), off_[2]);
  mode_ = 7;  // claims show the on look
  Contact(Character(0));
  EXPECT_EQ(Look(), on_[1]);
  // Mode 7 shows the on look without setting the flag, so the look does not tell whether the
  // trigger is on.
  EXPECT_FALSE(trigger_->on);
}

TEST_F(TwoStateTriggerTest, TheDebugVolumeIsDrawnInTheClassColour) {
  engine::Collider* volume = eng().scene().FindAs<engine::Collider>(
      eng().scene().GetComponent(place_, Slot(kClassBoxCollider))->wrapper);
  volume->center = {0, 1, 0};
  volume->size = {2, 3, 4};
  place_->transform->local_rotation = engine::Quat::Euler(0, 45, 0);
  // The scale would show in the result if it were used: the offset would put the centre at (4, 2,
  // 2) and the size would be (4, 6, 8).
  place_->transform->local_scale = {2, 2, 2};
  script().Call(fn::TwoStateTrigger_DrawDebugVolume, trigger_);
  // Red, green, blue and alpha lie in four consecutive slots.
  const engine::Color colour{SlotFloatValue(kTstDebugColour), SlotFloatValue(kTstDebugColour + 1),
                             SlotFloatValue(kTstDebugColour + 2),
                             SlotFloatValue(kTstDebugColour + 3)};
  ASSERT_EQ(eng().render().gizmo_boxes().size(), 1u);
  const engine::GizmoBox& box = eng().render().gizmo_boxes()[0];
  EXPECT_EQ(box.center, (engine::Vec3{4, 1, 2})) << "position plus offset, unrotated";
  EXPECT_EQ(box.size, (engine::Vec3{2, 3, 4})) << "unscaled";
  EXPECT_EQ(box.color, colour);

  engine::GameObject* other = MakeObject("other place");
  const uint32_t second = AddBehaviour(other, "TwoStateTrigger");
  // Cleared so that the colour of the first drawing cannot pass for that of the second. The new
  // trigger has no box collider, so no box may be added.
  eng().render().gizmo_color() = {0, 0, 0, 0};
  script().Call(fn::TwoStateTrigger_DrawDebugVolume, second);
  EXPECT_EQ(eng().render().gizmo_color(), colour) << "the colour is set without a volume";
  EXPECT_EQ(eng().render().gizmo_boxes().size(), 1u);
}

}  // namespace
}  // namespace game_test
