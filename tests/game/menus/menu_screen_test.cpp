// MenuScreen: the per-frame button handling as frame sequences (its virtual operations noted by
// doubles), confirm and back on real screens, show and hide with the companion objects, start,
// the selection moves and value steps, both layouts and the layout slot table.
#include <cmath>
#include <string>
#include <vector>

#include "input/input_blocker.h"
#include "menus/menu_fixture.h"
#include "menus/menu_return_record.h"
#include "player/managed/exception.h"
#include "player/players/console_players.h"

namespace game_test {
namespace {

// Runs the menu screen's script methods on screens built in a test scene and checks the fields,
// notes and sounds they leave behind. Doubles write the name of the operation that ran to calls_,
// and played sounds land in sounds_; tests clear both lists by hand before the step they want to
// observe. Button tests go frame by frame, with the handling called directly after time has
// advanced and slot 0's word is set. Confirm and back run on a linked pair of screens in a derived
// fixture, and the layout tests use the slot table MakeScreen leaves on a screen or rebuild it.
class MenuScreenTest : public MenuFixture {
 protected:
  // The screen's virtual operations that the button handling runs, replaced by notes.
  void NoteScreenOperations() {
    // The doubles only write a note, so selection, current and visibility stay as they were, and a
    // frame sequence depends on the button word, the wait flag and the timer alone.
    Redirect(fn::MenuScreen_Confirm, [this](uint32_t) { Note("Confirm"); });
    Redirect(fn::MenuScreen_GoBack, [this](uint32_t) { Note("GoBack"); });
    Redirect(fn::MenuScreen_SelectPrevious, [this](uint32_t) { Note("SelectPrevious"); });
    Redirect(fn::MenuScreen_SelectNext, [this](uint32_t) { Note("SelectNext"); });
    Redirect(fn::MenuScreen_StepItemForward, [this](uint32_t) { Note("StepItemForward"); });
    Redirect(fn::MenuScreen_StepItemBack, [this](uint32_t) { Note("StepItemBack"); });
  }
  // One frame of dt with slot 0's word, then the handling.
  void RunFrame(gref<MenuScreen> screen, int32_t word, float dt = 0.1f) {
    // Time advances first, so the handling called below works with this frame's dt when it counts
    // the repeat delay; the word is then set just before the call that reads it.
    Step(dt);
    SetButtons(0, word);
    script().Call(fn::MenuScreen_HandleButtons, screen);
  }
  static unity::Vector2 V2(float x, float y) { return unity::Vector2{x, y}; }
};

// words and calls run in parallel, one entry per frame, and must have the same length because the
// whole sequences are compared. For back, {8, 8, 0, 0} gives {"", "", "GoBack", ""}: the action
// comes in frame 3, when the bit drops, not while it is held.
struct FrameCase {
  const char* name;
  // The screen's wait flag before the first frame. When set, {0x8000, 0x8000, 0, 0x8000} acts only
  // in frame 4: the empty frame 3 ends the wait, and the next press counts.
  bool wait;
  std::vector<int32_t> words;
  std::vector<std::string> calls;  // per frame: the operation that ran ("" none)
};

TEST_F(MenuScreenTest, HandleButtonsFrameSequences) {
  NoteScreenOperations();
  // Rows with several bits in one word pin the priority, since a single operation may run per
  // frame: 0xC000 gives SelectPrevious, 0xB000 gives SelectNext and 0x3000 gives StepItemForward.
  // Confirm held together with back fires alone when both are released.
  const std::vector<FrameCase> cases = {
      {"confirm acts once on its release", false, {2, 2, 2, 0, 0}, {"", "", "", "Confirm", ""}},
      {"back acts once on its release", false, {8, 8, 0, 0}, {"", "", "GoBack", ""}},
      {"held confirm keeps back and the directions from acting", false,
       {2 | 8 | 0x8000, 2 | 8, 0, 0}, {"", "", "Confirm", ""}},
      {"wait ignores a held button and the first empty frame", true,
       {0x8000, 0x8000, 0, 0x8000}, {"", "", "", "SelectNext"}},
      {"0x4000 before 0x8000", false, {0x4000 | 0x8000}, {"SelectPrevious"}},
      {"0x8000 before 0x1000", false, {0x8000 | 0x1000 | 0x2000}, {"SelectNext"}},
      {"0x1000 before 0x2000", false, {0x1000 | 0x2000}, {"StepItemForward"}},
      {"0x2000 alone", false, {0x2000}, {"StepItemBack"}},
      // Delay 0.25, frames of 0.1: the timer reaches 0.3 on frame 4, frame 5 clears the lock-out,
      // frame 6 acts again; a second direction during the lock-out does nothing.
      {"a held direction repeats after the lock-out", false,
       {0x8000, 0x8000, 0x4000, 0x8000, 0x8000, 0x8000, 0x8000},
       {"SelectNext", "", "", "", "", "SelectNext", ""}},
      {"releasing does not end the lock-out early", false, {0x8000, 0, 0, 0, 0, 0x4000},
       {"SelectNext", "", "", "", "", "SelectPrevious"}},
      {"previous locks out", false, {0x4000, 0x4000, 0, 0, 0, 0x4000},
       {"SelectPrevious", "", "", "", "", "SelectPrevious"}},
      {"a forward step locks out", false, {0x1000, 0x1000, 0, 0, 0, 0x1000},
       {"StepItemForward", "", "", "", "", "StepItemForward"}},
      {"a back step locks out", false, {0x2000, 0x2000, 0, 0, 0, 0x2000},
       {"StepItemBack", "", "", "", "", "StepItemBack"}},
  };
  for (const FrameCase& c : cases) {
    // A fresh screen per row keeps a held button or a running lock-out from leaking into the next
    // sequence.
    const gref<MenuScreen> screen = MakeScreen(c.name, 3);
    screen->shown = true;
    screen->wait = c.wait;
    std::vector<std::string> seen;
    for (int32_t word : c.words) {
      // Emptied before the frame, so the first note below belongs to this frame.
      calls_.clear();
      RunFrame(screen, word);
      // Only the first note is kept; the size check that follows catches a frame that runs two
      // operations.
      seen.push_back(calls_.empty() ? "" : calls_.front());
      EXPECT_LE(calls_.size(), 1u) << c.name;
    }
    EXPECT_EQ(seen, c.calls) << c.name;
  }
}

TEST_F(MenuScreenTest, OutOfMenuStateOrWhileTheGateBlocksNothingIsRead) {
  NoteScreenOperations();
  const gref<MenuScreen> screen = MakeScreen("screen", 2);
  // -1 differs from the words set here, so finding it unchanged proves that the read was skipped
  // rather than that it stored an equal value.
  screen->buttons = -1;
  Manager()->gameState = 1;
  RunFrame(screen, 0x8000);
  EXPECT_EQ(screen->buttons.get(), -1) << "state 1: buttons not read";
  EXPECT_TRUE(calls_.empty());
  Manager()->gameState = 0;
  RunFrame(screen, 0x02);
  EXPECT_EQ(screen->buttons.get(), 0x02);
  // A gate that blocks: the word of the frame before stays and is acted on.
  Redirect(fn::InputBlocker_IsBlocking, [](uint32_t) { return true; });
  // Had the empty word been read, this would count as the release of confirm and note "Confirm",
  // as in the first frame sequence.
  RunFrame(screen, 0);
  EXPECT_EQ(screen->buttons.get(), 0x02);
  EXPECT_TRUE(calls_.empty()) << "confirm still held";
}

TEST_F(MenuScreenTest, ConstructionDefaults) {
  const gref<MenuScreen> screen = MakeScreen("screen", 1);
  EXPECT_TRUE(static_cast<bool>(screen->shown));
  // With this default id GetTitleText returns no string, so a screen gets a title only after
  // another id is set.
  EXPECT_EQ(screen->titleTextId.get(), 82);
  const float colour[4] = {screen->titleColor.r, screen->titleColor.g, screen->titleColor.b,
                           screen->titleColor.a};
  // The colour lies in four consecutive slots in the order r, g, b, a. Exact comparison is fine
  // because the values are stored without arithmetic.
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(colour[i], SlotFloatValue(kScrTitleColour + i)) << i;
  EXPECT_EQ(screen->repeatDelay.get(), SlotFloatValue(kScrRepeatDelay));
  EXPECT_EQ(screen->slotSpreadX.get(), SlotFloatValue(kScrSlotSpreadX));
  EXPECT_EQ(screen->slotOffsetY.get(), SlotFloatValue(kScrSlotOffsetY));
}

// An empty controller table: the read raises the index-out-of-range exception after clearing
// the word.
TEST_F(MenuScreenTest, AnEmptyControllerTableRaisesInTheRead) {
  const gref<MenuScreen> screen = MakeScreen("screen", 1);
  // A non-zero word beforehand makes the 0 checked at the end evidence of the clearing.
  screen->buttons = 0x8000;
  // With length 0 even the lookup for slot 0 is out of range.
  Manager()->controllerOfSlot = managed::NewArray<int32_t>(managed::FindClass("System.Int32"), 0);
  EXPECT_THROW(script().Call(fn::MenuScreen_HandleInput, screen), managed::ManagedException);
  EXPECT_EQ(screen->buttons.get(), 0);
}

// Confirm on real screens: a target screen with a remembered way back.
class MenuConfirmTest : public MenuScreenTest {
 protected:
  void SetUp() override {
    MenuScreenTest::SetUp();
    // A failed ASSERT in the base set-up returns only from that function, so the derived part has
    // to stop by itself.
    if (HasFatalFailure()) return;
    MakePair("first");
    // Only the item's own action and the scene load are replaced; showing, hiding and linking the
    // screens are the real operations. Both doubles write to calls_, so the order of activation
    // and load can be checked.
    Redirect(fn::MenuItem_Activate, [this](uint32_t) { Note("Activate"); });
    script().BindStub(stub::Application_LoadLevel,
                      [this](StringRef name) { Note("load " + script().ReadString(name.address)); });
    // The global now points at a member of this fixture. TearDown resets it before the member is
    // destroyed, otherwise it would dangle into the next test.
    players::SetCurrentPlayers(&players_);
  }
  void TearDown() override {
    players::SetCurrentPlayers(nullptr);
    MenuScreenTest::TearDown();
  }
  // A shown screen whose first item opens a second screen.
  void MakePair(const std::string& name) {
    from_ = MakeScreen(name + "-from", 2);
    to_ = MakeScreen(name + "-to", 2);
    // New screens have shown set, so the target must be marked hidden explicitly for its later
    // change to mean anything.
    from_->shown = true;
    to_->shown = false;
    ItemOf(from_, 0)->targetScreen = to_;
  }
  // Visibility is held twice, in the screen's shown field and in its object's own active flag, so
  // the tests check both.
  bool Active(gref<MenuScreen> s) { return eng().scene().FindGameObject(s.address)->active_self; }
  gref<MenuScreen> from_, to_;
  players::ConsolePlayers players_;
};

struct ConfirmCase {
  const char* name;
  bool disabled;
  // When false, the target is destroyed before the confirm while the item's targetScreen field
  // still refers to it.
  bool live_target;
  // The item's labelTextId. 43 and 23 take paths of their own, and 5 stands for an ordinary item.
  int32_t label;
  bool online;
  std::vector<std::string> calls;
  std::vector<int32_t> sounds;
  bool opened;  // `to` shown, `from` hidden, `to` goes back to `from`
  size_t prompts;
};

// Together the rows show what stops where: a disabled item stops the confirm before its sound,
// while a dead target or a missing online service stops it only after sound 28 and the activation.
TEST_F(MenuConfirmTest, ConfirmPaths) {
  const std::vector<ConfirmCase> cases = {
      {"an item opens its target", false, true, 5, true, {"Activate"}, {28}, true, 0},
      {"a disabled item does nothing", true, true, 5, true, {}, {}, false, 0},
      {"a dead target: sound and activation only", false, false, 5, true, {"Activate"}, {28},
       false, 0},
      {"label 43 offline: the prompt, not the target", false, true, 43, false, {"Activate"}, {28},
       false, 1},
      {"label 43 online opens the target", false, true, 43, true, {"Activate"}, {28}, true, 0},
      {"label 23 loads the scene", false, true, 23, true, {"Activate", "load MainMenu"}, {28},
       false, 0},
  };
  for (const ConfirmCase& c : cases) {
    MakePair(c.name);
    calls_.clear();
    sounds_.clear();
    // players_ outlives the rows and keeps earlier prompts, so the row counts only what it adds.
    const size_t prompts_before = players_.prompts().size();
    const gref<MenuItem> item = ItemOf(from_, 0);
    item->disabled = c.disabled;
    item->labelTextId = c.label;
    if (!c.live_target) {
      eng().scene().Destroy(to_.address);
      // A frame passes so that the destruction is complete before the confirm looks at the target.
      Step();
    }
    // Slot 0 gets controller 3, which has to come back as the second number of the prompt {7, 3}.
    Manager()->controllerOfSlot.get()->set(0, 3);
    players_.set_online_service_available(c.online);
    script().Call(fn::MenuScreen_Confirm, from_);
    EXPECT_EQ(calls_, c.calls) << c.name;
    EXPECT_EQ(sounds_, c.sounds) << c.name;
    // Skipped for a destroyed target, because Active() dereferences the object it looks up.
    if (c.live_target) {
      EXPECT_EQ(static_cast<bool>(to_->shown), c.opened) << c.name;
      EXPECT_EQ(Active(to_), c.opened) << c.name;
    }
    // The screen goes away either because its target opened or because label 23 loads a scene. In
    // both cases the way back must already be stored in the target, even though label 23 never
    // shows it.
    const bool hidden = c.opened || c.label == 23;
    EXPECT_EQ(static_cast<bool>(from_->shown), !hidden) << c.name;
    if (hidden) {
      EXPECT_EQ(to_->previous.get().address, from_.address) << c.name;
    }
    // An ASSERT, so that a missing prompt ends the test before back() is called on an empty list.
    ASSERT_EQ(players_.prompts().size() - prompts_before, c.prompts) << c.name;
    if (c.prompts) {
      EXPECT_EQ(players_.prompts().back(), (players::ConsolePlayers::Prompt{7, 3}));
    }
    if (c.label == 23) {
      const gref<MenuReturnRecord> record =
          script().Call<gref<MenuReturnRecord>>(fn::MenuReturnRecord_get_Instance);
      EXPECT_EQ(record->first.get().address, from_.address);
      EXPECT_EQ(record->second.get().address, to_.address);
      EXPECT_FALSE(static_cast<bool>(to_->shown)) << "the target is not shown before the load";
    }
  }
}

TEST_F(MenuConfirmTest, BackShowsThePreviousScreenWithItsSound) {
  // The confirm makes the link that GoBack follows; its sound 28 is cleared next, leaving only the
  // sound of going back.
  script().Call(fn::MenuScreen_Confirm, from_);
  sounds_.clear();
  script().Call(fn::MenuScreen_GoBack, to_);
  EXPECT_TRUE(static_cast<bool>(from_->shown));
  EXPECT_TRUE(Active(from_));
  EXPECT_FALSE(static_cast<bool>(to_->shown));
  EXPECT_FALSE(Active(to_));
  EXPECT_EQ(sounds_, std::vector<int32_t>{38});
  // Back from a screen with no live previous: no sound, the screen stays.
  sounds_.clear();
  from_->previous = gref<MenuScreen>();
  script().Call(fn::MenuScreen_GoBack, from_);
  EXPECT_TRUE(static_cast<bool>(from_->shown));
  EXPECT_TRUE(sounds_.empty());
}

// Show and hide switch the companion pairs they own; a screen that does not own the second pair
// leaves it as another screen left it.
TEST_F(MenuScreenTest, ShowAndHideSwitchTheCompanionPairs) {
  const gref<MenuScreen> owner = MakeScreen("owner", 1);
  const gref<MenuScreen> other = MakeScreen("other", 1);
  // The order A1, B1, A2, B2 is also the order of the flags in states(), with the child of A1 as
  // the fifth.
  std::vector<engine::GameObject*> pair;
  for (const char* name : {"A1", "B1", "A2", "B2"}) pair.push_back(MakeObject(name));
  engine::GameObject* child = MakeObject("child");
  // The child's own flag is checked as well, so switching a companion must reach its descendants
  // and not just the root object.
  eng().scene().SetParent(child->transform, pair[0]->transform);
  // Both screens refer to the same four objects and differ only in the two flags set on owner
  // below.
  for (gref<MenuScreen> s : {owner, other}) {
    s->firstGroupA = gref<Object>(pair[0]->wrapper);
    s->firstGroupB = gref<Object>(pair[1]->wrapper);
    s->secondGroupA = gref<Object>(pair[2]->wrapper);
    s->secondGroupB = gref<Object>(pair[3]->wrapper);
  }
  owner->showFirstGroup = true;
  owner->showSecondGroup = true;
  const auto states = [&] {
    std::vector<bool> out;
    for (engine::GameObject* go : pair) out.push_back(go->active_self);
    out.push_back(child->active_self);
    return out;
  };
  script().Call(fn::MenuScreen_Hide, owner);
  EXPECT_EQ(states(), (std::vector<bool>{false, false, false, false, false}));
  script().Call(fn::MenuScreen_Show, owner);
  EXPECT_EQ(states(), (std::vector<bool>{true, true, true, true, true}));
  script().Call(fn::MenuScreen_Show, other);  // owns neither: turns the first pair off
  EXPECT_EQ(states(), (std::vector<bool>{false, false, true, true, false}));
  script().Call(fn::MenuScreen_Hide, other);
  EXPECT_EQ(states(), (std::vector<bool>{false, false, true, true, false}));
  // A destroyed companion is skipped.
  eng().scene().Destroy(pair[1]->wrapper);
  Step();
  script().Call(fn::MenuScreen_Show, owner);
  EXPECT_TRUE(static_cast<bool>(owner->shown));
}

TEST_F(MenuScreenTest, StartShowsOnlyTheScreenTheManagerNames) {
  Manager()->startScreenName = gref<managed::String>(script().NewString("TitleScreen"));
  const gref<MenuScreen> title = MakeScreen("TitleScreen", 2);
  const gref<MenuScreen> other = MakeScreen("Options", 2);
  for (gref<MenuScreen> s : {title, other}) {
    // Activated first, so the inactive state found afterwards is the work of Start.
    eng().scene().SetActive(eng().scene().FindGameObject(s.address), true);
    script().Call(fn::MenuScreen_Start, s);
  }
  EXPECT_TRUE(static_cast<bool>(title->shown));
  EXPECT_FALSE(static_cast<bool>(other->shown));
  EXPECT_FALSE(eng().scene().FindGameObject(other.address)->active_self);
  EXPECT_EQ(title->buttons.get(), -1);
  EXPECT_EQ(title->layoutSlots.get()->length(), 2u);
}

TEST_F(MenuScreenTest, SelectionMovesWrapAndWaitForTheSlide) {
  const gref<MenuScreen> screen = MakeScreen("screen", 3);
  screen->shown = true;
  struct Case {
    int32_t from;
    bool next;
    int32_t to;
  };
  // With three items the selection wraps both ways: previous from 0 gives 2, and next from 2 gives
  // 0.
  for (const Case& c : {Case{0, false, 2}, Case{2, true, 0}, Case{1, true, 2}, Case{1, false, 0}}) {
    screen->selection = c.from;
    sounds_.clear();
    script().Call(c.next ? fn::MenuScreen_SelectNext : fn::MenuScreen_SelectPrevious, screen);
    EXPECT_EQ(screen->selection.get(), c.to) << c.from << c.next;
    EXPECT_EQ(screen->current.get(), c.to) << "current follows the window";
    EXPECT_EQ(sounds_, std::vector<int32_t>{29});
    // A move leaves items sliding, and the next one is refused while the selected item slides. All
    // three flags are cleared because the next row starts from another item.
    for (int32_t i = 0; i < 3; ++i) ItemOf(screen, i)->moving = false;
  }
  // The selected item slides: nothing moves, no sound.
  sounds_.clear();
  ItemOf(screen, 0)->moving = true;
  screen->selection = 0;
  script().Call(fn::MenuScreen_SelectNext, screen);
  EXPECT_EQ(screen->selection.get(), 0);
  EXPECT_TRUE(sounds_.empty());
  // One item: no move and no sound; an empty list raises the indexer's exception.
  const gref<MenuScreen> single = MakeScreen("single", 1);
  script().Call(fn::MenuScreen_SelectNext, single);
  EXPECT_EQ(single->selection.get(), 0);
  EXPECT_TRUE(sounds_.empty());
  const gref<MenuScreen> empty = MakeScreen("empty", 0);
  EXPECT_THROW(script().Call(fn::MenuScreen_SelectPrevious, empty), managed::ManagedException);
}

TEST_F(MenuScreenTest, ValueStepsReachOnlyItemsWithAValue) {
  const gref<MenuScreen> screen = MakeScreen("screen", 2);
  Redirect(fn::MenuItem_StepForward, [this](uint32_t i) { Note("forward " + std::to_string(i)); });
  Redirect(fn::MenuItem_StepBack, [this](uint32_t i) { Note("back " + std::to_string(i)); });
  // Value steps go to the item at current; the ids noted below must be those of item 1.
  screen->current = 1;
  script().Call(fn::MenuScreen_StepItemForward, screen);  // no value: sound only
  ItemOf(screen, 1)->hasValue = true;
  ItemOf(screen, 1)->disabled = true;  // a disabled item still steps
  script().Call(fn::MenuScreen_StepItemBack, screen);
  script().Call(fn::MenuScreen_StepItemForward, screen);
  const std::string id = std::to_string(ItemOf(screen, 1).address);
  // Three steps give two notes but three sounds, since the first step found no value and still
  // played its sound.
  EXPECT_EQ(calls_, (std::vector<std::string>{"back " + id, "forward " + id}));
  EXPECT_EQ(sounds_, (std::vector<int32_t>{30, 30, 30}));
}

// The carousel with 4 items in 3 slots from selection 3 places items 3, 0 and 1; item 2 keeps
// its place and flags.
TEST_F(MenuScreenTest, TheWindowFillsTheSlotsFromTheSelection) {
  const gref<MenuScreen> screen = MakeScreen("screen", 3);
  // Added straight to the list without a rebuild, so the table stays at three slots for four
  // items.
  managed::ListAdd(screen->items.get(), MakeItem("fourth").address);
  std::vector<std::string> moves;
  // Notes a move as item index, "@", the slot's x, a comma and the offset's y, which ties item,
  // slot and area together in one string.
  Redirect(fn::MenuItem_MoveTo, [&](uint32_t item, unity::Vector2 slot, unity::Vector2,
                                    unity::Vector2, unity::Vector2 offset) {
    for (int32_t i = 0; i < 4; ++i) {
      if (ItemOf(screen, i).address == item) {
        moves.push_back(std::to_string(i) + "@" + std::to_string(slot.x.get()) + "," +
                        std::to_string(offset.y.get()));
      }
    }
  });
  const gref<ArrayOf<unity::Vector2>> slots = screen->layoutSlots;
  // Set beforehand so that an item outside the window can be seen to keep its flag.
  ItemOf(screen, 2)->focused = true;
  screen->areaOffset = V2(0, 7);
  screen->selection = 3;
  screen->shown = false;
  script().Call(fn::MenuScreen_LayoutWindow, screen, V2(1, 1), V2(1, 1), V2(0, 7));
  EXPECT_TRUE(moves.empty()) << "a hidden screen lays nothing out";
  EXPECT_EQ(screen->current.get(), 0);
  screen->shown = true;
  script().Call(fn::MenuScreen_LayoutWindow, screen, V2(1, 1), V2(1, 1), V2(0, 7));
  const auto at = [&](int32_t item, uint32_t slot) {
    return std::to_string(item) + "@" + std::to_string(slots->at(slot).x.get()) + "," +
           std::to_string(7.0f);
  };
  // Slot k takes item (selection + k) modulo the item count: from 3 with four items that is 3,
  // then 4 % 4 = 0, then 5 % 4 = 1.
  EXPECT_EQ(moves, (std::vector<std::string>{at(3, 0), at(0, 1), at(1, 2)}));
  EXPECT_EQ(screen->current.get(), 3);
  EXPECT_TRUE(static_cast<bool>(ItemOf(screen, 3)->focused));
  EXPECT_FALSE(static_cast<bool>(ItemOf(screen, 0)->focused));
  EXPECT_TRUE(static_cast<bool>(ItemOf(screen, 2)->focused)) << "beyond the slots: untouched";
}

TEST_F(MenuScreenTest, TheFullLayoutPlacesItemIAtSlotIAndStoresTheArea) {
  const gref<MenuScreen> screen = MakeScreen("screen", 3);
  std::vector<uint32_t> placed;
  Redirect(fn::MenuItem_PlaceAt, [&](uint32_t item, unity::Vector2, unity::Vector2,
                                     unity::Vector2, unity::Vector2) { placed.push_back(item); });
  // Unlike the window layout, the full layout does not start from a chosen item; current only
  // decides which one gets the focus.
  screen->current = 1;
  screen->shown = true;
  script().Call(fn::MenuScreen_LayoutAll, screen, V2(2, 3), V2(4, 5), V2(6, 7));
  EXPECT_EQ(placed, (std::vector<uint32_t>{ItemOf(screen, 0).address, ItemOf(screen, 1).address,
                                           ItemOf(screen, 2).address}));
  // One component of each vector is enough to tell the three arguments apart, as all six numbers
  // differ.
  EXPECT_EQ(screen->areaSize.y.get(), 3.0f);
  EXPECT_EQ(screen->areaScale.x.get(), 4.0f);
  EXPECT_EQ(screen->areaOffset.y.get(), 7.0f);
  EXPECT_TRUE(static_cast<bool>(ItemOf(screen, 1)->focused));
  EXPECT_FALSE(static_cast<bool>(ItemOf(screen, 0)->focused));
  // A table shorter than the list: the items with a slot are placed, then the indexer raises.
  placed.clear();
  managed::ListAdd(screen->items.get(), MakeItem("extra").address);
  EXPECT_THROW(script().Call(fn::MenuScreen_LayoutAll, screen, V2(2, 3), V2(4, 5), V2(6, 7)),
               managed::ManagedException);
  EXPECT_EQ(placed.size(), 3u);
}

// The slot tables for n = 0 to 10: x is the base x shifted by the spread by group, y the base y
// shifted by the offset from slot 1 on; ten items lie on the ring.
TEST_F(MenuScreenTest, LayoutSlotTables) {
  // Indexed by item count, then by slot: '0' keeps the base x, '+' adds the spread and '-'
  // subtracts it. For n = 4, "0+0-" puts slots 0 and 2 at their base x, slot 1 at +0.125 and slot
  // 3 at -0.125.
  const char* groups[] = {"", "0", "0+", "0+-", "0+0-", "0++--", "0++---", "0+++---",
                          "0+++----", "0++++----"};
  // Runs on across all nine tables, which are packed one after another as x, y pairs. The table
  // for n = 3 thus starts 2 * (1 + 2) = 6 values in, and resetting base per screen would read the
  // wrong table.
  uint32_t base = kScrSlotBase;
  for (int32_t n = 1; n <= 9; ++n) {
    const gref<MenuScreen> screen = MakeScreen("screen" + std::to_string(n), n);
    screen->slotSpreadX = 0.125f;
    screen->slotOffsetY = 0.75f;
    // MakeScreen built the table with the default spread and offset, so it has to be built again
    // after the two fields change.
    script().Call(fn::MenuScreen_BuildLayoutSlots, screen);
    const gref<ArrayOf<unity::Vector2>> slots = screen->layoutSlots;
    ASSERT_EQ(slots->length(), static_cast<uint32_t>(n));
    for (int32_t k = 0; k < n; ++k, base += 2) {
      const float bx = SlotFloatValue(base), by = SlotFloatValue(base + 1);
      const char g = groups[n][k];
      const float x = g == '+' ? 0.125f + bx : g == '-' ? bx - 0.125f : bx;
      EXPECT_EQ(slots->at(static_cast<uint32_t>(k)).x.get(), x) << n << " " << k;
      EXPECT_EQ(slots->at(static_cast<uint32_t>(k)).y.get(), k == 0 ? by : 0.75f + by)
          << n << " " << k;
    }
  }
  // No items: no table.
  const gref<MenuScreen> empty = MakeScreen("empty", 0);
  EXPECT_FALSE(empty->layoutSlots.get());
  // Ten: the ring, slot i at angle i * sweep / 10, y mirrored.
  const gref<MenuScreen> ring = MakeScreen("ring", 10);
  const gref<ArrayOf<unity::Vector2>> slots = ring->layoutSlots;
  ASSERT_EQ(slots->length(), 10u);
  const float step = SlotFloatValue(kScrRingSweep) / 10.0f;
  for (uint32_t i = 0; i < 10; ++i) {
    const float angle = static_cast<float>(i) * step;
    const float r = SlotFloatValue(kScrRingRadius);
    // Compared with a tolerance because of the trigonometry. Slot 0 has angle 0, so it lies at
    // centre x + radius and at mirror - centre y.
    EXPECT_NEAR(slots->at(i).x.get(), SlotFloatValue(kScrRingCentreX) + r * std::cos(angle), 1e-5)
        << i;
    EXPECT_NEAR(slots->at(i).y.get(),
                SlotFloatValue(kScrRingMirror) -
                    (SlotFloatValue(kScrRingCentreY) + r * std::sin(angle)),
                1e-5)
        << i;
  }
}

}  // namespace
}  // namespace game_test
