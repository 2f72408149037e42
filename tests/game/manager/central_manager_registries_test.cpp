// CentralManager's registries, level-asset component, settings progress and message line,
// through their guest addresses.
#include <set>
#include <string>
#include <vector>

#include "manager/central_manager.h"
#include "central_manager_flow.h"
#include "manager/level_assets.h"
#include "save/settings_record.h"

namespace game_test {
namespace {

using managed::ExceptionKind;

// Tests here run one operation of the manager by its guest address, then compare the manager's
// fields, the static lists and calls_, the recorded calls. calls_ is compared whole, so an
// operation that makes one call too many fails as surely as a missing one, and the loops that
// check it clear it before every case.
class CentralManagerRegistriesTest : public CmFixture {
 protected:
  void Run(uint32_t address) { script().Call(address, manager_); }
  // Returns a reference into the manager, so what a test writes here is what the next guest call
  // reads, and what that call writes can be read back without fetching the record again.
  SettingsRecord& Settings() { return manager_->settings; }

  // A level-asset prefab registered under the manager's resource name: its component holds three
  // entry arrays of the given lengths and the two scene objects.
  uint32_t RegisterLevelAssets(uint32_t a_length, uint32_t b_length, uint32_t c_length) {
    engine::GameObject* prefab = eng().scene().CreateGameObject("LevelAssetsPrefab");
    engine::ScriptBehaviour* assets =
        eng().scene().AddScript(prefab, Slot(kClassLevelAssets), &script().ctx());
    // The fields are filled on the prefab before it is registered, because EnsureLoadedComponent
    // makes an instance of it and the tests expect that instance to carry the arrays and scene
    // objects.
    const gref<LevelAssets> fields(assets->wrapper);
    // Makes a separate object for each index, so an entry read from the wrong place has another
    // address. Prefix "A" with length 2 gives A0 and A1; length 0 gives an empty array.
    const auto entries = [&](const char* prefix, uint32_t length) {
      std::vector<uint32_t> objects;
      for (uint32_t i = 0; i < length; ++i) {
        objects.push_back(eng().scene().CreateGameObject(fmt::format("{}{}", prefix, i))->wrapper);
      }
      return gref<ArrayOf<gref<Object>>>(
          script().NewReferenceArray("UnityEngine.Object", objects));
    };
    fields->entriesA = entries("A", a_length);
    fields->entriesB = entries("B", b_length);
    fields->entriesC = entries("C", c_length);
    fields->sceneObject = gref<Object>(eng().scene().CreateGameObject("General")->wrapper);
    fields->scene5Object = gref<Object>(eng().scene().CreateGameObject("Scene5")->wrapper);
    eng().scenes().RegisterResource(SlotText(kCmLevelAssetsResource), prefab->wrapper);
    // This is the prefab's own component. The manager ends up with the instance's component, and a
    // test can tell the two apart by comparing with this address.
    return assets->wrapper;
  }
  // An index error raised by the getter passes through here, so calls that expect one are wrapped
  // in RaisedKind. A null result tests as false.
  gref<Object> Entry(uint32_t getter, int32_t index) {
    return script().Call<gref<Object>>(getter, manager_, index);
  }
};

TEST_F(CentralManagerRegistriesTest, AdvanceCounterACapsAtFifteenUnsigned) {
  struct Case {
    int32_t before, after;
  };
  // The counter is raised by one and then compared with 15 as an unsigned number. -2 becomes
  // 0xFFFFFFFF, which is above 15 and is cut to 15, while -1 wraps to 0 and stays there. A signed
  // comparison would leave -1 and INT32_MIN + 1 as they are.
  for (const Case c : {Case{0, 1}, Case{14, 15}, Case{15, 15}, Case{16, 15}, Case{-2, 15},
                       Case{-1, 0}, Case{INT32_MIN, 15}}) {
    SCOPED_TRACE(c.before);
    calls_.clear();
    Settings().counterA = c.before;
    Run(fn::CentralManager_AdvanceCounterA);
    EXPECT_EQ(Settings().counterA.get(), c.after);
    // One log line is expected per call, also when the counter already stands at the cap and does
    // not move.
    EXPECT_EQ(calls_, std::vector<std::string>{"Log(" + SlotText(kCmCounterAText) + ")"});
  }
}

TEST_F(CentralManagerRegistriesTest, AdvanceCounterBWrapsTheByteBeforeTheCap) {
  struct Case {
    uint8_t before, after;
  };
  // The sum is cut to a byte before the cap is applied. 254 becomes 255 and is capped to 12, but
  // 255 wraps to 0 and stays 0; a sum kept in a wider integer would give 256 and end at 12.
  for (const Case c : {Case{0, 1}, Case{11, 12}, Case{12, 12}, Case{13, 12}, Case{254, 12},
                       Case{255, 0}}) {
    // The cast makes the trace print a number; a uint8_t would be streamed as a character.
    SCOPED_TRACE(static_cast<int>(c.before));
    calls_.clear();
    Settings().counterB = c.before;
    Run(fn::CentralManager_AdvanceCounterB);
    EXPECT_EQ(Settings().counterB, c.after);
    EXPECT_EQ(calls_, std::vector<std::string>{"Log(" + SlotText(kCmCounterBText) + ")"});
  }
  // If the two texts were equal, the log checks of the two counter tests could not tell one
  // counter's message from the other's.
  EXPECT_NE(SlotText(kCmCounterAText), SlotText(kCmCounterBText));
}

TEST_F(CentralManagerRegistriesTest, AllUnlockedTestsBitsZeroToNineteen) {
  struct Case {
    uint32_t bits;
    bool all;
  };
  // The mask is the low twenty bits, 0x000FFFFF. 0x000FFFFE lacks bit 0 and 0xFFF7FFFF lacks bit
  // 19, so both fail although other bits are set. Bits 20 and up neither help, as 0xFFF00000
  // shows, nor hurt, as 0xFFFFFFFF shows.
  for (const Case c : {Case{0x000FFFFF, true}, Case{0xFFFFFFFF, true}, Case{0x000FFFFE, false},
                       Case{0xFFF7FFFF, false}, Case{0x0007FFFF, false}, Case{0, false},
                       Case{0xFFF00000, false}}) {
    SCOPED_TRACE(c.bits);
    Settings().unlockBits = static_cast<int32_t>(c.bits);
    EXPECT_EQ(script().Call<bool>(fn::CentralManager_AllUnlocked, manager_), c.all);
  }
}

TEST_F(CentralManagerRegistriesTest, SettingsDefaultsAreFilledOnce) {
  // These fields start with values other than their defaults, so one that the call leaves alone
  // can be told from one it fills. valueY and valueZ have to keep theirs.
  Settings().valueY = 3.5f;
  Settings().valueZ = -1.25f;
  Settings().unlockBits = 0x55;
  Settings().counterB = 9;
  Settings().unlockC = true;
  Settings().offset = 4;
  Run(fn::CentralManager_EnsureSettingsDefaults);
  EXPECT_TRUE(manager_->settingsInitialised);
  EXPECT_TRUE(Settings().optionFlag);
  EXPECT_EQ(Settings().channel0Level.get(), SlotFloatValue(kCmDefaultChannel0Level));
  EXPECT_EQ(Settings().channel1Level.get(), SlotFloatValue(kCmDefaultChannel1Level));
  EXPECT_EQ(Settings().valueX.get(), SlotFloatValue(kCmDefaultValueX));
  EXPECT_EQ(Settings().unlockBits.get(), 0);
  EXPECT_EQ(Settings().offset.get(), 0);
  EXPECT_EQ(Settings().counterA.get(), 0);
  EXPECT_EQ(Settings().completionBits.get(), 0);
  EXPECT_FALSE(Settings().unlockA);
  EXPECT_FALSE(Settings().unlockB);
  EXPECT_EQ(Settings().counterB, 0);
  EXPECT_FALSE(Settings().unlockC);
  // The two floats the defaults do not cover.
  EXPECT_EQ(Settings().valueY.get(), 3.5f);
  EXPECT_EQ(Settings().valueZ.get(), -1.25f);

  // A value written (or loaded) after the first call survives the second.
  Settings().counterA = 7;
  // Both values differ from the defaults checked above, 0 for counterA and true for optionFlag, so
  // a second fill would show in either of them.
  Settings().optionFlag = false;
  Run(fn::CentralManager_EnsureSettingsDefaults);
  EXPECT_EQ(Settings().counterA.get(), 7);
  EXPECT_FALSE(Settings().optionFlag);
}

TEST_F(CentralManagerRegistriesTest, MarkCompletedMarksByFlag40) {
  struct Case {
    bool a, b, flag40;
    bool a_after, b_after;
  };
  // The eight rows are the full product of the three inputs. With flag 0x40 clear unlockA is set
  // and unlockB is left as it was; with it set the roles swap. {false, true, false} therefore ends
  // with both true: A is newly marked and B is kept.
  const Case cases[] = {
      {false, false, false, true, false}, {false, false, true, false, true},
      {true, false, false, true, false},  {true, false, true, true, true},
      {false, true, false, true, true},   {false, true, true, false, true},
      {true, true, false, true, true},    {true, true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("{} {} {}", c.a, c.b, c.flag40));
    Settings().unlockA = c.a;
    Settings().unlockB = c.b;
    // The two words differ in bit 0x40 alone. The 7 in bits 12 and up is the scene index, which
    // stays the same in both.
    manager_->flags = c.flag40 ? 0x7040 : 0x7000;
    Run(fn::CentralManager_MarkCompleted);
    EXPECT_EQ(static_cast<bool>(Settings().unlockA), c.a_after);
    EXPECT_EQ(static_cast<bool>(Settings().unlockB), c.b_after);
  }
}

TEST_F(CentralManagerRegistriesTest, HasFlag1ReadsBitOne) {
  // 0x7FFE has bits 1 to 14 set and bit 0 clear, so a test for a nonzero word, or for a
  // neighbouring bit, would answer wrongly there.
  for (const int32_t flags : {0x7000, 0x7001, 0x7FFE, 0x0001, 0x7041}) {
    manager_->flags = flags;
    EXPECT_EQ(script().Call<bool>(fn::CentralManager_HasFlag1, manager_), (flags & 1) != 0)
        << flags;
  }
}

TEST_F(CentralManagerRegistriesTest, RefreshSoundManagerCallsItsTwoOperations) {
  Run(fn::CentralManager_RefreshSoundManager);
  // The list fixes the order too: the sound manager is set up before its music state handler is
  // registered.
  EXPECT_EQ(calls_, (std::vector<std::string>{"Sound.SetUp", "Sound.RegisterMusicStateHandler"}));
}

TEST_F(CentralManagerRegistriesTest, RegisterAppendsInOrderAndAcceptsRepeats) {
  const gref<CentralManagerStatics> statics = ManagerStatics();
  const uint32_t a = NewRoundObject("a"), b = NewRoundObject("b");
  script().Call(fn::CentralManager_RegisterRoundObject, manager_, a);
  script().Call(fn::CentralManager_RegisterRoundObject, manager_, b);
  script().Call(fn::CentralManager_RegisterRoundObject, manager_, a);
  // The lists hold registrations, not distinct objects: a, registered twice, stands at both ends
  // of {a, b, a}.
  EXPECT_EQ(ListItems(statics->roundObjects), (std::vector<uint32_t>{a, b, a}));

  const uint32_t t1 = NewTrigger(1), t2 = NewTrigger(2);
  script().Call(fn::CentralManager_RegisterTwoStateTrigger, manager_, t2);
  script().Call(fn::CentralManager_RegisterTwoStateTrigger, manager_, t1);
  // Trigger 2 was registered first and stays first; the list is not sorted by the trigger's own
  // number.
  EXPECT_EQ(ListItems(statics->twoStateTriggers), (std::vector<uint32_t>{t2, t1}));

  const uint32_t tracker = script().NewObject("TrackerHelper");
  script().Call(fn::CentralManager_RegisterSceneObject, manager_, tracker);
  EXPECT_EQ(ListItems(statics->sceneObjects), (std::vector<uint32_t>{tracker}));
  // The list of counted round objects is separate, and none of the three register operations used
  // above adds to it.
  EXPECT_EQ(managed::ListCount(statics->countedRoundObjects), 0);
}

TEST_F(CentralManagerRegistriesTest, ClearRegistriesKeepsTheCollectibles) {
  const gref<CentralManagerStatics> statics = ManagerStatics();
  const uint32_t round = NewRoundObject("round"), collectible = NewRoundObject("collectible");
  script().Call(fn::CentralManager_RegisterRoundObject, manager_, round);
  script().Call(fn::CentralManager_RegisterTwoStateTrigger, manager_, NewTrigger(1));
  script().Call(fn::CentralManager_RegisterSceneObject, manager_,
                script().NewObject("TrackerHelper"));
  // The item and the count are written directly, so this test does not lean on the operation that
  // registers collectibles.
  managed::ListAdd(statics->countedRoundObjects, collectible);
  manager_->collectibleCount = 1;
  // The handler has no target and is there just to be non-null, so that the check after the call
  // can see it dropped.
  manager_->ValueChanged = managed::NewDelegate(Slot(kClassValueChangedHandler), 0, 0x88000100);

  Run(fn::CentralManager_ClearRegistries);
  EXPECT_EQ(managed::ListCount(statics->roundObjects), 0);
  EXPECT_EQ(managed::ListCount(statics->twoStateTriggers), 0);
  EXPECT_EQ(managed::ListCount(statics->sceneObjects), 0);
  // The collectible stays in its list while collectibleCount goes back to 0; the two are treated
  // separately by the clearing.
  EXPECT_EQ(ListItems(statics->countedRoundObjects), std::vector<uint32_t>{collectible});
  EXPECT_EQ(manager_->collectibleCount.get(), 0u);
  EXPECT_FALSE(manager_->ValueChanged.get());
  EXPECT_EQ(calls_, std::vector<std::string>{"Entries.ReleaseAll"});
}

TEST_F(CentralManagerRegistriesTest, LoadedGettersAreNullUntilTheComponentIsMade) {
  RegisterLevelAssets(2, 2, 2);
  // Counted after the prefab and its entry objects exist, so a growth in this number could come
  // only from the getters below. The resource is registered on purpose: a getter that loaded on
  // demand would find something to instantiate.
  const size_t objects = eng().scene().RootObjects().size();
  for (uint32_t getter : {fn::CentralManager_GetLoadedEntryA, fn::CentralManager_GetLoadedEntryB,
                          fn::CentralManager_GetLoadedEntryC}) {
    EXPECT_FALSE(Entry(getter, 0));
    EXPECT_FALSE(Entry(getter, 99));  // no index test without the component
  }
  EXPECT_FALSE(script().Call<gref<Object>>(fn::CentralManager_GetLoadedSceneObject, manager_));
  EXPECT_FALSE(manager_->loadedComponent.get());
  EXPECT_EQ(eng().scene().RootObjects().size(), objects);  // nothing was instantiated
}

TEST_F(CentralManagerRegistriesTest, EnsureLoadedComponentInstantiatesTheResourceOnce) {
  // The three lengths differ, so the valid and invalid indices below belong to one array each:
  // index 2 exists in A alone, and index 1 is valid for B but past the end of C.
  const uint32_t prefab_component = RegisterLevelAssets(3, 2, 1);
  Run(fn::CentralManager_EnsureLoadedComponent);
  // Kept as a plain address so that it can still be compared after the component has been
  // destroyed.
  const uint32_t component = manager_->loadedComponent.get().address;
  ASSERT_TRUE(eng().scene().IsAlive(component));
  EXPECT_NE(component, prefab_component);  // the instance's, not the prefab's
  EXPECT_EQ(managed::ClassOf(component), Slot(kClassLevelAssets));
  Run(fn::CentralManager_EnsureLoadedComponent);
  EXPECT_EQ(manager_->loadedComponent.get().address, component);

  const gref<LevelAssets> assets(component);
  EXPECT_EQ(Entry(fn::CentralManager_GetLoadedEntryA, 2), assets->entriesA.get()->at(2));
  EXPECT_EQ(Entry(fn::CentralManager_GetLoadedEntryB, 1), assets->entriesB.get()->at(1));
  EXPECT_EQ(Entry(fn::CentralManager_GetLoadedEntryC, 0), assets->entriesC.get()->at(0));
  struct Bad {
    uint32_t getter;
    int32_t index;
  };
  // The first three are the first index past the end of each array. -1 raises as well and does not
  // count from the end.
  for (const Bad b :
       {Bad{fn::CentralManager_GetLoadedEntryA, 3}, Bad{fn::CentralManager_GetLoadedEntryB, 2},
        Bad{fn::CentralManager_GetLoadedEntryC, 1}, Bad{fn::CentralManager_GetLoadedEntryA, -1}}) {
    SCOPED_TRACE(b.index);
    EXPECT_EQ(RaisedKind([&] { Entry(b.getter, b.index); }), ExceptionKind::kIndexOutOfRange);
  }

  // The scene object by the scene index.
  for (const int32_t scene : {0, 4, 5, 6, 7}) {
    // The scene index lies in the flags from bit 12 up, so scene 5 is 0x5000. Its neighbours 4 and
    // 6 show that scene 5 alone takes the other object.
    manager_->flags = scene << 12;
    EXPECT_EQ(script().Call<gref<Object>>(fn::CentralManager_GetLoadedSceneObject, manager_),
              scene == 5 ? assets->scene5Object.get() : assets->sceneObject.get())
        << scene;
  }

  // Made again once its object has been destroyed.
  eng().scene().Destroy(component);
  // The step lets the destruction take effect before the getter is asked. The getter then answers
  // null as if no component had been made, until EnsureLoadedComponent runs again.
  eng().Step(script().ctx(), 0.0f);
  EXPECT_FALSE(Entry(fn::CentralManager_GetLoadedEntryA, 0));
  Run(fn::CentralManager_EnsureLoadedComponent);
  EXPECT_NE(manager_->loadedComponent.get().address, component);
  EXPECT_TRUE(eng().scene().IsAlive(manager_->loadedComponent.get().address));
}

TEST_F(CentralManagerRegistriesTest, AResourceThatIsNoGameObjectIsAnInvalidCast) {
  const uint32_t prefab_component = RegisterLevelAssets(1, 1, 1);
  // The resource name now stands for the component itself, whose instance is a component.
  eng().scenes().RegisterResource(SlotText(kCmLevelAssetsResource), prefab_component);
  EXPECT_EQ(RaisedKind([&] { Run(fn::CentralManager_EnsureLoadedComponent); }),
            ExceptionKind::kInvalidCast);
  // The cast raises before anything is stored, so the manager is left without a component rather
  // than with one of the wrong kind.
  EXPECT_FALSE(manager_->loadedComponent.get());
}

// The game data's level assets (data/prefabs/MatchLevel/LevelAssets, the resource every match
// level names) load with engine objects of each reader's kind in the entry arrays: a model with
// its mesh swapper and a goal-bay marker per slot, and a material per slot, a different one each.
TEST_F(CentralManagerRegistriesTest, TheGameDatasLevelAssetsServeEachSlot) {
  const uint32_t prefab = eng().scenes().LoadResource("MatchLevel/LevelAssets");
  ASSERT_TRUE(prefab) << eng().scenes().last_error().Text();
  // The loaded prefab is registered under the name the manager asks for, so EnsureLoadedComponent
  // takes the real data through its normal path.
  eng().scenes().RegisterResource(SlotText(kCmLevelAssetsResource), prefab);
  Run(fn::CentralManager_EnsureLoadedComponent);
  ASSERT_TRUE(manager_->loadedComponent.get());
  const auto game_object = engine::ManagedClass<engine::GameObject>();
  const auto material = engine::ManagedClass<engine::Material>();
  std::vector<uint32_t> looks;
  for (int32_t slot = 0; slot < 4; ++slot) {
    SCOPED_TRACE(slot);
    const uint32_t model = Entry(fn::CentralManager_GetLoadedEntryA, slot).address;
    ASSERT_TRUE(model);
    EXPECT_EQ(managed::ClassOf(model), game_object);
    EXPECT_NE(eng().scene().GetComponent(eng().scene().FindGameObject(model), swapper_class_),
              nullptr);
    const uint32_t marker = Entry(fn::CentralManager_GetLoadedEntryB, slot).address;
    ASSERT_TRUE(marker);
    EXPECT_EQ(managed::ClassOf(marker), game_object);
    const uint32_t look = Entry(fn::CentralManager_GetLoadedEntryC, slot).address;
    ASSERT_TRUE(look);
    EXPECT_EQ(managed::ClassOf(look), material);
    looks.push_back(look);
  }
  // A set drops repeats, so the sizes agree only when the four materials have four different
  // addresses.
  EXPECT_EQ(std::set<uint32_t>(looks.begin(), looks.end()).size(), looks.size());
  // Slot 3 was served in the loop and index 4 raises, so the material array holds exactly four
  // entries.
  EXPECT_EQ(RaisedKind([&] { Entry(fn::CentralManager_GetLoadedEntryC, 4); }),
            ExceptionKind::kIndexOutOfRange);
}

// Without the resource the component stays missing (the level start calls this every level).
TEST_F(CentralManagerRegistriesTest, EnsureLoadedComponentWithoutTheResourceMakesNothing) {
  // No resource has been registered here. The call must come back normally, since an error raised
  // at this point would stop the level start.
  Run(fn::CentralManager_EnsureLoadedComponent);
  EXPECT_FALSE(manager_->loadedComponent.get());
  EXPECT_FALSE(Entry(fn::CentralManager_GetLoadedEntryA, 0));
}

TEST_F(CentralManagerRegistriesTest, MessageOperationsForwardToTheLabel) {
  const uint32_t text = script().NewString("Ready");
  script().Call(fn::CentralManager_ShowMessage, manager_, text);
  Run(fn::CentralManager_HideMessage);
  // The components are quarters, which a float holds exactly, so the text noted for the colour has
  // no rounding in it.
  script().Call(fn::CentralManager_SetMessageColour, manager_, Colour{0.25f, 0.5f, 0.75f, 1.0f});
  Run(fn::CentralManager_SetUpMessageLabel);
  EXPECT_EQ(calls_, (std::vector<std::string>{"Label.Show(Ready)", "Label.Hide",
                                              "Label.SetColour(0.25,0.5,0.75,1)", "Label.SetUp"}));
}

}  // namespace
}  // namespace game_test
