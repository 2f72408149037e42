// The counter marks, the digit clock, the page cycler, the mode material, the texture assigner
// and the callback relay through their guest entries, on the real manager, input registry and
// engine.
#include <map>
#include <string>
#include <vector>

#include "character/player_character.h"
#include "class_library_stubs.h"
#include "hud/callback_relay.h"
#include "hud/counter_indicator.h"
#include "hud/digit_time_display.h"
#include "hud/mode_material_selector.h"
#include "hud/page_cycler.h"
#include "hud/texture_assigner.h"
#include "level_behaviour_fixture.h"
#include "player/managed/delegate.h"
#include "player/scripting/stub_calls.h"

namespace game_test {
namespace {

using managed::ExceptionKind;

// --- CounterIndicator ---

class CounterIndicatorTest : public LevelBehaviourFixture {
 protected:
  // The marks in field order A1, A2, A3, B1, B2, B3, each a renderer of its own object.
  void SetUp() override {
    LevelBehaviourFixture::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so without this check the
    // code below would go on with a fixture that is not ready.
    if (HasFatalFailure()) return;
    for (const char* name : {"A1", "A2", "A3", "B1", "B2", "B3"}) {
      marks_.push_back(AddRenderer(MakeObject(name)));
      // Keyed by wrapper, so that a recorded set_enabled call, which carries only the renderer's
      // address, can be turned back into a mark's name.
      mark_names_[marks_.back()->wrapper] = name;
    }
    player_ = MakeObject("player", false);
    character_ = gref<PlayerCharacter>(AddBehaviour(player_, "PlayerCharacter"));
  }
  gref<CounterIndicator> Indicator() {
    const auto c = Make<CounterIndicator>("CounterIndicator", true, "indicator");
    // The order must match the names in SetUp, because the loop below pairs marks_[i] with
    // fields[i]; swapping two entries would make every pattern string read wrongly.
    bref<Object>* fields[] = {&c->firstMarkA, &c->secondMarkA, &c->thirdMarkA,
                              &c->firstMarkB, &c->secondMarkB, &c->thirdMarkB};
    for (size_t i = 0; i < marks_.size(); ++i) *fields[i] = gref<Object>(marks_[i]->wrapper);
    return c;
  }
  // Character i of the pattern switches mark i, so the pattern needs one character for each of the
  // six marks.
  void SetMarks(const std::string& pattern) {
    for (size_t i = 0; i < marks_.size(); ++i) marks_[i]->enabled = pattern[i] == '1';
  }
  std::string Marks() {
    std::string s;
    for (const engine::Renderer* r : marks_) s += r->enabled ? '1' : '0';
    return s;
  }

  std::vector<engine::Renderer*> marks_;
  std::map<uint32_t, std::string> mark_names_;
  engine::GameObject* player_ = nullptr;
  gref<PlayerCharacter> character_;
};

TEST_F(CounterIndicatorTest, MarksByCounter) {
  struct Case {
    int32_t counter;
    const char* marks;  // A1 A2 A3 B1 B2 B3
  };
  const Case cases[] = {{0, "000000"}, {1, "100100"}, {2, "110110"},
                        {3, "010101"},  // equal to the start count: no redraw
                        {4, "111111"}, {-1, "111111"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.counter);
    // A mixed pattern that no redraw in the table produces: if it is still there after the frame,
    // nothing was drawn, and otherwise the indicator did the work.
    SetMarks("010101");
    // Each case needs a new indicator, since the shown count must start at 3 again for the case
    // with counter 3 to find nothing to do.
    const gref<CounterIndicator> indicator = Indicator();
    EXPECT_EQ(indicator->shownCount.get(), 3);
    script().Call(fn::CounterIndicator_SetSource, indicator, player_->wrapper);
    // The source is given as a game object, and the indicator stores the PlayerCharacter found on
    // it.
    ASSERT_EQ(indicator->sourceCharacter.get().address, character_.address);
    character_->livesLeft = c.counter;
    Step();
    EXPECT_EQ(Marks(), c.marks);
    EXPECT_EQ(indicator->shownCount.get(), c.counter);
    // All cases share the six marks, so an old indicator must not live on. The one from counter 2,
    // for example, would see the counter change to 3 and redraw, spoiling the "010101" that the
    // next case expects to stay untouched.
    eng().scene().Destroy(holder_->wrapper);
    Step();
  }
}

TEST_F(CounterIndicatorTest, SwitchesAllOffInPairOrderThenOn) {
  const gref<CounterIndicator> indicator = Indicator();
  script().Call(fn::CounterIndicator_SetSource, indicator, player_->wrapper);
  character_->livesLeft = 1;
  // Update is called directly and not through a frame, so the record holds the calls of this one
  // update and the order of the switches can be compared exactly.
  scripting::StartStubCallRecord();
  script().Call(fn::CounterIndicator_Update, indicator);
  std::vector<std::string> switched;
  for (const scripting::StubCall& call : scripting::StopStubCallRecord()) {
    if (call.symbol != "UnityEngine.Renderer::set_enabled") continue;
    // Argument 0 is the renderer and argument 1 the new state. A renderer that is not one of the
    // marks would get an empty name and fail the comparison.
    switched.push_back(mark_names_[call.arguments[0].word()] +
                       (call.arguments[1].word() ? "+" : "-"));
  }
  // A redraw first switches off all six marks, A before B in each pair, and then switches on the
  // first pair for a counter of 1. That makes eight calls, including those for marks that were
  // already off.
  EXPECT_EQ(switched, (std::vector<std::string>{"A1-", "B1-", "A2-", "B2-", "A3-", "B3-", "A1+",
                                                "B1+"}));
  // The same counter again redraws nothing.
  scripting::StartStubCallRecord();
  // The first update left the shown count at 1, which equals livesLeft.
  script().Call(fn::CounterIndicator_Update, indicator);
  for (const scripting::StubCall& call : scripting::StopStubCallRecord()) {
    EXPECT_NE(call.symbol, "UnityEngine.Renderer::set_enabled");
  }
}

TEST_F(CounterIndicatorTest, SetSourceKeepsTheSourceForNoLiveObject) {
  const gref<CounterIndicator> indicator = Indicator();
  script().Call(fn::CounterIndicator_SetSource, indicator, 0u);
  EXPECT_FALSE(indicator->sourceCharacter);
  script().Call(fn::CounterIndicator_SetSource, indicator, player_->wrapper);
  // The address is kept past the object's destruction, so that SetSource can be given a reference
  // that is not null but no longer names a live object.
  const uint32_t gone = MakeObject("gone")->wrapper;
  eng().scene().Destroy(gone);
  Step();
  script().Call(fn::CounterIndicator_SetSource, indicator, gone);
  script().Call(fn::CounterIndicator_SetSource, indicator, 0u);
  EXPECT_EQ(indicator->sourceCharacter.get().address, character_.address);
  // An object without a player character clears it: nothing is redrawn any more.
  script().Call(fn::CounterIndicator_SetSource, indicator, MakeObject("plain")->wrapper);
  EXPECT_FALSE(indicator->sourceCharacter);
  // Set only now, because the frame run above had a source and may have redrawn the marks. With a
  // source still in place, a counter of 0 would turn this pattern into "000000".
  SetMarks("010101");
  character_->livesLeft = 0;
  Step();
  EXPECT_EQ(Marks(), "010101");
}

// --- DigitTimeDisplay ---

class DigitTimeDisplayTest : public LevelBehaviourFixture {
 protected:
  void SetUp() override {
    LevelBehaviourFixture::SetUp();
    if (HasFatalFailure()) return;
    std::vector<uint32_t> positions, looks;
    for (int i = 0; i < 7; ++i) {
      positions_.push_back(AddRenderer(MakeObject("digit" + std::to_string(i))));
      positions.push_back(positions_.back()->wrapper);
    }
    const uint32_t blank = eng().render().CreateMaterial("blank")->wrapper;
    // Maps each material back to a character, so that the seven renderers can be read as one
    // string.
    digit_of_[blank] = '_';
    for (int d = 0; d < 10; ++d) {
      looks.push_back(eng().render().CreateMaterial("d" + std::to_string(d))->wrapper);
      digit_of_[looks.back()] = static_cast<char>('0' + d);
    }
    display_ = Make<DigitTimeDisplay>("DigitTimeDisplay", true, "clock");
    display_->digitRenderers =
        gref<ArrayOf<gref<Object>>>(script().NewReferenceArray("UnityEngine.Renderer", positions));
    display_->blankMaterial = gref<Object>(blank);
    display_->digitMaterials =
        gref<ArrayOf<gref<Object>>>(script().NewReferenceArray("UnityEngine.Material", looks));
  }
  std::string Shown() {
    std::string s;
    for (engine::Renderer* r : positions_) {
      // A '?' stands for a material that is neither the blank nor a digit, such as one the display
      // has not replaced yet.
      auto it = digit_of_.find(LookOf(r));
      s += it == digit_of_.end() ? '?' : it->second;
    }
    return s;
  }
  ExceptionKind Show(const std::string& digits) {
    try {
      script().Call(fn::DigitTimeDisplay_ShowDigits, display_, script().NewString(digits));
    } catch (const managed::ManagedException& e) {
      return e.kind();
    }
    // Reached when nothing was raised; the case table uses kException with this meaning.
    return ExceptionKind::kException;
  }

  std::vector<engine::Renderer*> positions_;
  std::map<uint32_t, char> digit_of_;
  gref<DigitTimeDisplay> display_;
};

TEST_F(DigitTimeDisplayTest, DigitsFromTheLeft) {
  struct Case {
    const char* digits;
    const char* shown;
    ExceptionKind raised;  // kException: none
  };
  const Case cases[] = {
      {"", "_______", ExceptionKind::kException},
      {"507", "507____", ExceptionKind::kException},
      {"1234567", "1234567", ExceptionKind::kException},
      {"12", "12_____", ExceptionKind::kException},  // after seven digits: nothing stale
      {"-1", "_______", ExceptionKind::kFormat},     // blanked, then the sign fails
      {"4x", "4______", ExceptionKind::kFormat},
      {"12345678", "1234567", ExceptionKind::kIndexOutOfRange},
  };
  // One display serves all the cases, so their order matters: "12" comes right after "1234567" to
  // show that the five remaining positions are blanked. Digits are placed one at a time, so "4x"
  // leaves the 4 standing when the x fails, and "12345678" fills all seven positions before the
  // eighth digit runs past the array.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.digits);
    EXPECT_EQ(Show(c.digits), c.raised);
    EXPECT_EQ(Shown(), c.shown);
  }
  // The last case left every position filled, so Clear has all seven to blank.
  script().Call(fn::DigitTimeDisplay_Clear, display_);
  EXPECT_EQ(Shown(), "_______");
}

TEST_F(DigitTimeDisplayTest, EachFrameShowsTheRoundTimeLeft) {
  struct Case {
    float time;
    const char* shown;
  };
  // The time is rounded to the nearest whole second and not cut off: 9.4 shows 9, but 12.6 shows
  // 13.
  const Case cases[] = {{9.4f, "9______"}, {12.6f, "13_____"}, {0.0f, "0______"},
                        {-3.0f, "0______"}};  // below the floor: the replacement
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    Manager()->timeRemaining = c.time;
    Step();
    EXPECT_EQ(Shown(), c.shown);
  }
  // The floor and its replacement are separate values that are both 0 here, which is why -3.0 is
  // shown as a single 0.
  EXPECT_EQ(SlotFloatValue(kDtdTimeFloor), 0.0f);
  EXPECT_EQ(SlotFloatValue(kDtdFloorReplacement), 0.0f);
}

TEST_F(DigitTimeDisplayTest, FewerThanSevenPositionsFailTheBlanking) {
  // The text "1" would fit into the one position left. The failure comes from blanking, which runs
  // before any digit is placed and goes through seven positions whatever the array's length.
  display_->digitRenderers = gref<ArrayOf<gref<Object>>>(
      script().NewReferenceArray("UnityEngine.Renderer", {positions_[0]->wrapper}));
  EXPECT_EQ(Show("1"), ExceptionKind::kIndexOutOfRange);
}

// --- PageCycler ---

class PageCyclerTest : public LevelBehaviourFixture {
 protected:
  gref<PageCycler> Cycler(int pages) {
    pages_.clear();
    std::vector<uint32_t> wrappers;
    for (int i = 0; i < pages; ++i) {
      pages_.push_back(MakeObject("page" + std::to_string(i)));
      wrappers.push_back(pages_.back()->wrapper);
    }
    // No button may be down in the starting frame, or it could count as a press or block the first
    // one.
    SetButtons(0, 0);
    const auto c = Make<PageCycler>("PageCycler", true, "cycler");
    // The list must be in place before the frame below, since starting already shows page 0.
    c->pages = gref<ArrayOf<gref<Object>>>(script().NewReferenceArray("UnityEngine.GameObject", wrappers));
    Step();  // starts: page 0 shown
    return c;
  }
  // The active pages as a pattern ("100").
  std::string Shown() {
    std::string s;
    for (const engine::GameObject* p : pages_) s += p->active_self ? '1' : '0';
    return s;
  }
  // The second frame, with nothing held, is needed because the cycler ignores further presses
  // until the buttons are released.
  void Press(int32_t buttons) {
    SetButtons(0, buttons);
    Step();
    SetButtons(0, 0);
    Step();
  }
  std::vector<engine::GameObject*> pages_;
};

TEST_F(PageCyclerTest, StepsAndWrapsBothWays) {
  const gref<PageCycler> c = Cycler(3);
  EXPECT_EQ(Shown(), "100");
  // This local type hides the fixture's Step() inside the test, so frames are run here only
  // through Press.
  struct Step {
    int32_t buttons;
    const char* shown;
    int32_t page;
  };
  // The page carries over from row to row: back from 0 wraps to 2, forward from 2 wraps to 0, and
  // forward again gives 1. Pressing both from page 1 tells the directions apart, since back leads
  // to 0 and forward would lead to 2.
  const Step steps[] = {{0x4000, "001", 2}, {0x8000, "100", 0}, {0x8000, "010", 1},
                        {0xC000, "100", 0},  // both: back wins
                        {0x0001, "100", 0}};  // another button: no step
  for (const Step& s : steps) {
    SCOPED_TRACE(s.buttons);
    Press(s.buttons);
    EXPECT_EQ(Shown(), s.shown);
    EXPECT_EQ(c->currentPage.get(), s.page);
  }
}

TEST_F(PageCyclerTest, AHeldButtonStepsOnceAndBlocksUntilReleased) {
  const gref<PageCycler> c = Cycler(3);
  // Held over two frames, the button moves the page from 0 to 1 and no further.
  SetButtons(0, 0x8000);
  Step();
  Step();
  EXPECT_EQ(c->currentPage.get(), 1);
  SetButtons(0, 0x8001);  // a direction pressed while another button is held
  Step();
  SetButtons(0, 0x0001);
  Step();
  EXPECT_EQ(c->currentPage.get(), 1);
  // After a frame with no button down, the same direction counts again and moves the page from 1
  // to 2.
  SetButtons(0, 0);
  Step();
  SetButtons(0, 0x8000);
  Step();
  EXPECT_EQ(c->currentPage.get(), 2);
  EXPECT_EQ(Shown(), "001");
}

TEST_F(PageCyclerTest, OnePageAndAnEmptyList) {
  const gref<PageCycler> c = Cycler(1);
  // With a single page both directions wrap onto page 0, which must end up active and not hidden
  // as the page being left.
  for (int32_t buttons : {0x4000, 0x8000}) {
    Press(buttons);
    EXPECT_EQ(Shown(), "1");
    EXPECT_EQ(c->currentPage.get(), 0);
  }
  // The list is emptied only after the start, so the error comes from the direct ShowFirst call,
  // which has no page 0 to show.
  c->pages = gref<ArrayOf<gref<Object>>>(script().NewReferenceArray("UnityEngine.GameObject", {}));
  EXPECT_EQ(RaisedKind([&] { script().Call(fn::PageCycler_ShowFirst, c); }),
            ExceptionKind::kIndexOutOfRange);
}

// --- ModeMaterialSelector, TextureAssigner, CallbackRelay ---

class SmallBehavioursTest : public LevelBehaviourFixture {};

TEST_F(SmallBehavioursTest, ModeMaterialByMode) {
  struct Case {
    int32_t mode;
    int materials;        // of the list (the second entry null)
    bool scene_renderer;  // the field is given; else looked up on the own object
    int given;            // the entry the renderer gets; -1: it keeps its material
  };
  // The mode is used as an index into the list. With three materials, mode 3 is the first one past
  // the end and leaves the renderer alone, as does mode 0 with an empty list.
  const Case cases[] = {{0, 0, false, -1}, {0, 3, false, 0}, {1, 3, true, 1},
                        {2, 3, false, 2},  {3, 3, true, -1},  {5, 3, false, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Manager()->mode = c.mode;
    std::vector<uint32_t> list;
    for (int i = 0; i < c.materials; ++i) {
      // The null entry separates two outcomes: mode 1 really hands the renderer a null material,
      // while a mode outside the list keeps the old one.
      list.push_back(i == 1 ? 0u : eng().render().CreateMaterial("m" + std::to_string(i))->wrapper);
    }
    // Built inactive so that the list and the renderer field are filled in before activation lets
    // the behaviour start.
    engine::GameObject* go = MakeObject("dressed", false);
    engine::Renderer* own = AddRenderer(go);
    engine::Renderer* other = AddRenderer(MakeObject("other"));
    engine::Renderer* target = c.scene_renderer ? other : own;
    const uint32_t before = LookOf(target);
    const gref<ModeMaterialSelector> s(AddBehaviour(go, "ModeMaterialSelector"));
    s->modeMaterials =
        gref<ArrayOf<gref<Object>>>(script().NewReferenceArray("UnityEngine.Material", list));
    if (c.scene_renderer) s->targetRenderer = gref<Object>(other->wrapper);
    eng().scene().SetActive(go, true);
    Step();
    // A renderer found by lookup is also stored in the field, so the field names the target in
    // both kinds of case.
    EXPECT_EQ(s->targetRenderer.get().address, target->wrapper);
    EXPECT_EQ(LookOf(target), c.given < 0 ? before : list[static_cast<size_t>(c.given)]);
    if (c.scene_renderer) {
      // In the mode 1 case the null material must go to the given renderer; the object's own
      // renderer would read 0 here if it had been dressed instead.
      EXPECT_NE(LookOf(own), 0u);
    }
  }
}

TEST_F(SmallBehavioursTest, TextureAssignerTargetsAndDefaults) {
  engine::Texture2D* picture = eng().render().CreateTexture("badge", 2, 2, {1, 0, 0, 1});
  struct Case {
    bool own_target, texture;
  };
  for (const Case c : {Case{true, true}, Case{false, true}, Case{true, false}}) {
    SCOPED_TRACE(::testing::Message() << c.own_target << c.texture);
    engine::GameObject* go = MakeObject("assigner", false);
    engine::Renderer* own = AddRenderer(go);
    engine::GameObject* shared = MakeObject("shared");
    engine::Renderer* other = AddRenderer(shared);
    const gref<TextureAssigner> a(AddBehaviour(go, "TextureAssigner"));
    // The test never sets the property name, so this is the value the behaviour is created with.
    EXPECT_EQ(script().ReadString(a->textureProperty.get().address), "_MainTex");
    if (!c.own_target) a->targetObject = gref<Object>(shared->wrapper);
    if (c.texture) a->texture = gref<Object>(picture->wrapper);
    eng().scene().SetActive(go, true);
    Step();
    // An empty target is filled with the behaviour's own object, while a given one is kept.
    EXPECT_EQ(a->targetObject.get().address, c.own_target ? go->wrapper : shared->wrapper);
    engine::Renderer* target = c.own_target ? own : other;
    const auto& textures = target->materials.front()->textures;
    if (c.texture) {
      ASSERT_EQ(textures.count("_MainTex"), 1u);
      EXPECT_EQ(textures.at("_MainTex"), picture->wrapper);
    } else {
      // Without a texture the material is not touched at all: there is not even a null entry under
      // the property name.
      EXPECT_TRUE(textures.empty());
    }
  }
}

TEST_F(SmallBehavioursTest, CallbackRelayRunsItsCallbackEachTime) {
  const auto relay = Make<CallbackRelay>("CallbackRelay", true, "relay");
  // No callback has been assigned yet, and relaying then raises instead of doing nothing.
  EXPECT_EQ(RaisedKind([&] { script().Call(fn::CallbackRelay_Relay, relay); }),
            ExceptionKind::kNullReference);
  int runs = 0;
  // Wraps the host lambda as a method that guest code can call. It captures runs by reference, so
  // both relays count into the same variable.
  const uint32_t method = script().AddTypedDouble<void()>([&] { ++runs; });
  relay->callback = managed::NewDelegate(Slot(kClassCallback), 0, method);
  script().Call(fn::CallbackRelay_Relay, relay);
  script().Call(fn::CallbackRelay_Relay, relay);
  // The second relay counts too, so relaying does not use up the callback.
  EXPECT_EQ(runs, 2);
}

}  // namespace
}  // namespace game_test
