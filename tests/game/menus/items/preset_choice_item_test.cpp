// PresetChoiceItem: every preset's set-up as the manager sees it, in order, and the record it
// leaves; the names and the stepping with wrap; the marker's tint by completion; choices outside
// the table.
#include <string>
#include <vector>

#include "menus/items/items_fixture.h"
#include "menus/items/preset_choice_item.h"
#include "player/managed/exception.h"
#include "save/unlock_entry.h"

namespace game_test {
namespace {

// Drives a PresetChoiceItem through its script functions and compares what it leaves behind: the
// manager's calls, the unlock record, the value text and the marker's colour. Confirm stores a
// choice, runs the activation and returns the recorded calls; Common supplies the six calls each
// confirm starts with, so a test appends just what its preset adds. The lists are compared whole,
// so order and repeats count. Within a test the manager and its unlock record live on from one
// confirm to the next.
class PresetChoiceItemTest : public ItemsFixture {
 protected:
  // The choice is written straight into the field, past the wrap of the step functions, so values
  // such as -1 and 20 reach the activation too.
  std::vector<std::string> Confirm(gref<PresetChoiceItem> item, int32_t p) {
    item->choice = p;
    return ManagerCalls([&] { script().Call(fn::PresetChoiceItem_Activate, item); });
  }
  // The limit of 45 and the unlock value of 0 are starting values that a preset's later calls may
  // replace, which is why both names can appear twice in one list. For preset 2 the fourth entry
  // is "SetScoreUnlock(1,2)", where 1 is the bool argument as a word.
  static std::vector<std::string> Common(int32_t p) {
    return {"SetHumanPlayers(1)", "SetComputerPlayers(0)", "SetSettingA(0)",
            "SetScoreUnlock(1," + std::to_string(p) + ")", "SetTimeLimit(45)",
            "SetScoreUnlockValue(0)"};
  }
};

TEST_F(PresetChoiceItemTest, PresetsTwoThirteenAndEighteenInCallOrder) {
  const auto item = MakeKind<PresetChoiceItem>("PresetChoiceItem");
  auto two = Common(2);
  // Preset 2 sets the limit to 45 again although the common part just did; the record holds both
  // calls, so the repeat has to be listed.
  two.insert(two.end(), {"SetSceneIndex(6)", "SetMode(6)", "SetTimeLimit(45)",
                         "SetScoreUnlockValue(9)"});
  EXPECT_EQ(Confirm(item, 2), two);
  auto thirteen = Common(13);
  thirteen.insert(thirteen.end(), {"SetMode(1)", "SetSceneIndex(4)", "SetScoreTarget(10000)",
                                   "SetScoreUnlockValue(2)"});
  EXPECT_EQ(Confirm(item, 13), thirteen);
  const gref<UnlockEntry> record13 = Manager()->scoreUnlock.get();
  EXPECT_EQ(record13->eventKind.get(), 0) << "no goal writes for preset 13";
  EXPECT_EQ(record13->eventThreshold.get(), 0u);
  auto eighteen = Common(18);
  eighteen.insert(eighteen.end(), {"SetMode(1)", "SetSceneIndex(3)", "SetScoreUnlockValue(2)"});
  EXPECT_EQ(Confirm(item, 18), eighteen);
  const gref<UnlockEntry> record = Manager()->scoreUnlock.get();
  // SetScoreUnlock(true, ...) with a record already present reuses it, so fields a preset does not
  // write keep what an earlier confirm put there.
  EXPECT_EQ(record.address, record13.address) << "the record made in step 4 is kept";
  EXPECT_EQ(record->bitIndex.get(), 18);
  EXPECT_EQ(record->eventKind.get(), 1);
  EXPECT_EQ(record->eventThreshold.get(), 7u);
  EXPECT_EQ(record->totalThreshold.get(), 2u) << "the second goal 1 is overwritten";
}

TEST_F(PresetChoiceItemTest, TheTwentyPresetsAndTheChoicesOutsideTheTable) {
  // mode, scene (-1 none), limit after the 45 (-1 none), target (-1 none), kind, count, goal.
  struct Row {
    // The row's index is the preset number, and -1 means that no such call is expected. Row 5, {4,
    // 4, 20, -1, 0, 0, 0}, gives SetMode(4), SetScoreTarget(3000), SetSceneIndex(4),
    // SetTimeLimit(20) and SetScoreUnlockValue(0) after the common six.
    int32_t mode, scene, limit, target, kind, count, goal;
  };
  const std::vector<Row> rows = {
      {6, -1, 60, -1, 0, 0, 0},     {6, -1, 50, -1, 0, 0, 4},    {6, -1, 45, -1, 0, 0, 9},
      {6, -1, 40, -1, 0, 0, 14},    {4, 2, 30, -1, 0, 0, 0},     {4, 4, 20, -1, 0, 0, 0},
      {4, 3, 20, -1, 0, 0, 1},      {4, 5, 30, -1, 0, 0, 2},     {1, 2, -1, -1, 4, 1, 0},
      {1, 4, -1, -1, 4, 3, 0},      {1, 3, -1, -1, 4, 3, 2},     {1, 5, -1, -1, 4, 3, 4},
      {1, 2, -1, 10000, 0, 0, 0},   {1, 4, -1, 10000, 0, 0, 2},  {1, 3, -1, 10000, 0, 0, 3},
      {1, 5, -1, 10000, 0, 0, 4},   {1, 2, -1, -1, 1, 3, 0},     {1, 4, -1, -1, 1, 3, 2},
      {1, 3, -1, -1, 1, 7, 2},      {1, 5, -1, -1, 1, 7, 4},
  };
  const auto item = MakeKind<PresetChoiceItem>("PresetChoiceItem");
  for (int32_t p = 0; p < 20; ++p) {
    // Without this, preset 12 would find the event kind 4 and count 3 that preset 11 wrote, where
    // its row expects 0 and 0. The call is made outside Confirm, so it does not show up in the
    // compared list.
    script().Call(fn::CentralManager_SetScoreUnlock, Manager(), false, 0);  // a fresh record
    const Row& r = rows[static_cast<size_t>(p)];
    auto expected = Common(p);
    // Presets 0 to 3 set the scene before the mode, the others the mode first. Their rows carry
    // scene -1 so that the line further down does not expect the scene a second time.
    if (p <= 3) {
      expected.insert(expected.end(), {"SetSceneIndex(6)", "SetMode(6)"});
    } else {
      expected.push_back("SetMode(" + std::to_string(r.mode) + ")");
      if (p <= 7) expected.push_back("SetScoreTarget(3000)");
    }
    if (r.scene >= 0) expected.push_back("SetSceneIndex(" + std::to_string(r.scene) + ")");
    if (r.limit >= 0) expected.push_back("SetTimeLimit(" + std::to_string(r.limit) + ")");
    if (r.target >= 0) expected.push_back("SetScoreTarget(" + std::to_string(r.target) + ")");
    expected.push_back("SetScoreUnlockValue(" + std::to_string(r.goal) + ")");
    EXPECT_EQ(Confirm(item, p), expected) << p;
    EXPECT_EQ(Manager()->scoreUnlock.get()->eventKind.get(), r.kind) << p;
    EXPECT_EQ(Manager()->scoreUnlock.get()->eventThreshold.get(), static_cast<uint32_t>(r.count))
        << p;
  }
  // Outside the table: the common steps and the group's (below 0 the first group), no more.
  auto minus_one = Common(-1);
  // Here -1 gets the two calls that presets 0 to 3 share, and 20 below gets just the mode call of
  // presets 8 to 19. No second limit or goal call follows in either case.
  minus_one.insert(minus_one.end(), {"SetSceneIndex(6)", "SetMode(6)"});
  EXPECT_EQ(Confirm(item, -1), minus_one);
  auto twenty = Common(20);
  twenty.push_back("SetMode(1)");
  EXPECT_EQ(Confirm(item, 20), twenty);
}

TEST_F(PresetChoiceItemTest, NamesOnceAndTheStepsWrap) {
  // Made without a background so that a background found after the start must have come from that
  // start. The value settings go in before it because the Shown checks below need a value text
  // object.
  const auto item = MakeKind<PresetChoiceItem>("PresetChoiceItem", false);
  gref<MenuItem>(item.address)->hasValue = true;
  gref<MenuItem>(item.address)->valueTextId = 46;
  script().Call(fn::PresetChoiceItem_Prepare, item);
  EXPECT_NE(gref<MenuItem>(item.address)->background.raw, 0u) << "its start runs the base's build";
  const auto names = item->presetNames.get();
  // The names come from two separate runs of text ids, and the test checks both ends of each:
  // presets 0 to 7 use 85 to 92, presets 8 to 19 use 116 to 127 (116 + 11).
  EXPECT_EQ(Read(names->at(0)), Text(85));
  EXPECT_EQ(Read(names->at(7)), Text(92));
  EXPECT_EQ(Read(names->at(8)), Text(116));
  EXPECT_EQ(Read(names->at(19)), Text(127));
  EXPECT_TRUE(static_cast<bool>(item->namesBuilt));
  const auto second = StubSymbols([&] { script().Call(fn::PresetChoiceItem_Prepare, item); });
  EXPECT_EQ(Count(second, "LocalizedText::GetText"), 0u) << "a second start fetches no names";

  struct Step {
    int32_t from;
    bool forward;
    int32_t to;
  };
  // Both wraps, 19 to 0 and 0 to 19, and one plain step each way.
  const std::vector<Step> steps = {{19, true, 0}, {0, false, 19}, {5, true, 6}, {1, false, 0}};
  for (const Step& s : steps) {
    item->choice = s.from;
    script().Call(s.forward ? fn::PresetChoiceItem_StepForward : fn::PresetChoiceItem_StepBack,
                  item);
    EXPECT_EQ(item->choice.get(), s.to) << s.from;
    EXPECT_EQ(ValueOf(item.address), Read(names->at(static_cast<uint32_t>(s.to))));
    EXPECT_EQ(Shown(item.address), ValueOf(item.address)) << "shown at once";
  }
  // The names array has entries 0 to 19, so applying choice 20 raises a managed exception, while
  // the activation accepts the same choice.
  item->choice = 20;
  EXPECT_THROW(script().Call(fn::PresetChoiceItem_Apply, item), managed::ManagedException);
}

TEST_F(PresetChoiceItemTest, TheMarkerShowsWhetherTheShownPresetIsCompleted) {
  const auto item = MakeKind<PresetChoiceItem>("PresetChoiceItem");
  script().Call(fn::PresetChoiceItem_Prepare, item);
  engine::GameObject* marker = MakeObject("marker");
  engine::Renderer* renderer = AddRenderer(marker);
  item->marker = gref<Object>(marker->wrapper);
  // One bit per preset: bit 3 alone marks preset 3 as completed. Presets 2 and 4 in the loop would
  // expose a bit test that is off by one.
  Manager()->settings.unlockBits = 1 << 3;
  for (int32_t p : {2, 3, 4, 19}) {
    item->choice = p;
    script().Call(fn::PresetChoiceItem_Apply, item);
    const engine::Color c = renderer->materials.front()->colors["_Color"];
    const bool done = p == 3;
    EXPECT_EQ(c.r, done ? 0.0f : 1.0f) << p;  // green when completed, white when open
    EXPECT_EQ(c.g, 1.0f) << p;
    EXPECT_EQ(c.b, done ? 0.0f : 1.0f) << p;
  }
  // The item's field still refers to the marker after this. The name check below shows that
  // applying goes on to write the text instead of failing on the dead object.
  eng().scene().Destroy(marker->wrapper);
  Step();
  item->choice = 1;
  script().Call(fn::PresetChoiceItem_Apply, item);  // a destroyed marker is skipped
  EXPECT_EQ(ValueOf(item.address), Read(item->presetNames.get()->at(1)));
}

}  // namespace
}  // namespace game_test
