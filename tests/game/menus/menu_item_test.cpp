// MenuItem: its strings by text id, the text objects it builds from the menu prefabs, the value
// text shown with the focus, the refresh, and the background's placement and slide (frames of
// the real per-frame step, the camera's conversion and the material's colour).
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "hud/font_set.h"
#include "hud/localized_text.h"
#include "menus/menu_fixture.h"
#include "player/engine/text.h"
#include "player/managed/exception.h"

namespace game_test {
namespace {

// Drives single menu items through script calls and reads the results back from the engine's
// scene: object parents, text meshes, world positions, scales and material colours. Expected
// sizes, depths and colours are read from the same slot table the game uses, so a changed slot
// value moves both sides of a comparison. Style calls are replaced by notes, so their order and
// sizes can be compared as strings. The slide tests share one prepared item and step it by hand,
// because its object is inactive: start a move, advance the frame time, then call the item's
// update.
class MenuItemTest : public MenuFixture {
 protected:
  std::string Text(int32_t id) {
    return script().ReadString(script().Call<StringRef>(fn::LocalizedText_GetText, id).address);
  }
  std::string Read(StringRef s) { return s ? script().ReadString(s.address) : "<null>"; }
  engine::GameObject* Go(uint32_t wrapper) { return eng().scene().FindGameObject(wrapper); }
  // Returns the text of the first TextMesh among the components. An object without one gives a
  // marker string, so a comparison fails readably. The object must still exist, since the lookup
  // result is dereferenced directly.
  std::string TextOn(uint32_t object) {
    for (engine::Component* c : Go(object)->components) {
      if (auto* t = dynamic_cast<engine::TextMesh*>(c)) return t->text;
    }
    return "<no text>";
  }
  // Gives 0 for an object at the scene root, which is how the release test recognises a detached
  // value text.
  uint32_t ParentOf(uint32_t object) {
    engine::Transform* p = Go(object)->transform->parent;
    return p ? p->game_object->wrapper : 0;
  }
  // The world point of the view point (x, y, depth) through the main camera.
  engine::Vec3 ViewPoint(float x, float y, float depth) {
    return eng().render().ViewportToWorldPoint(camera_, {x, y, depth});
  }
  // Notes every text style the font set is asked for: "main size", "second size", "start".
  void NoteStyles() {
    // The bindings replace the real styling, so no font changes while they are in place. Sizes go
    // through std::to_string, which prints six decimals, as in "main 0.500000"; expected strings
    // must be built the same way to match.
    script().BindStub(stub::FontSet_Apply, [this](uint32_t, uint32_t, uint32_t, float size) {
      Note("main " + std::to_string(size));
    });
    script().BindStub(stub::FontSet_ApplySecondary,
                      [this](uint32_t, uint32_t, uint32_t, float size) {
                        Note("second " + std::to_string(size));
                      });
    script().BindStub(stub::FontSet_ApplyScaled,
                      [this](uint32_t, uint32_t, uint32_t) { Note("start"); });
  }
};

// The value id decides first: 82 gives null even with the fixed flag set, and 46 gives the fixed
// text even with the flag clear. For another id such as 12 the flag chooses between the fixed text
// and the table's text.
TEST_F(MenuItemTest, StringsByTextId) {
  const gref<MenuItem> item = MakeItem("item");
  item->fixedValueText = gref<managed::String>(script().NewString("fixed"));
  struct Case {
    int32_t label_id, value_id;
    bool use_fixed;
    std::string label, value;
  };
  const std::vector<Case> cases = {
      {82, 82, true, "<null>", "<null>"},  // 82: no text, whatever the fixed flag says
      {5, 46, false, Text(5), "fixed"},
      {5, 12, true, Text(5), "fixed"},
      {82, 12, false, "<null>", Text(12)},
  };
  for (const Case& c : cases) {
    // One item serves each row, so all three deciding fields are written every time and nothing
    // carries over from the row before.
    item->labelTextId = c.label_id;
    item->valueTextId = c.value_id;
    item->useFixedValueText = c.use_fixed;
    EXPECT_EQ(Read(script().Call<StringRef>(fn::MenuItem_GetLabelText, item)), c.label);
    EXPECT_EQ(Read(script().Call<StringRef>(fn::MenuItem_GetValueText, item)), c.value)
        << c.value_id;
  }
  // Prepare gives an empty fixed value text the default one.
  item->useFixedValueText = true;
  item->fixedValueText = gref<managed::String>(script().NewString(""));
  script().Call(fn::MenuItem_Prepare, item);
  EXPECT_EQ(Read(item->fixedValueText.get()), SlotText(kMiDefaultValueText));
}

// The tree an item without a background builds: the default background under the item, the
// label and its shadow, and (with a value) the value text and its shadow, each styled once.
TEST_F(MenuItemTest, BuildTextsTrees) {
  NoteStyles();
  struct Case {
    const char* name;
    bool scene_background, no_background, has_value, label_prefab;
    std::vector<std::string> objects;  // which of background, label, label shadow, value,
                                       // value shadow exist, "1" or "0"
  };
  // A background that already exists, or one that is ruled out, stops the whole build, even with a
  // value set. Otherwise label and value are independent pairs: a label that cannot be copied
  // costs its own shadow but leaves the value pair intact.
  const std::vector<Case> cases = {
      {"scene background", true, false, true, true, {"1", "0", "0", "0", "0"}},
      {"no background", false, true, true, true, {"0", "0", "0", "0", "0"}},
      {"no value", false, false, false, true, {"1", "1", "1", "0", "0"}},
      {"value", false, false, true, true, {"1", "1", "1", "1", "1"}},
      {"no label prefab copy", false, false, true, false, {"1", "0", "0", "1", "1"}},
  };
  for (const Case& c : cases) {
    // The scene background has to be in place before the build, because its presence is what makes
    // the build create nothing.
    const gref<MenuItem> item = MakeItem(c.name, c.scene_background);
    item->noBackground = c.no_background;
    item->hasValue = c.has_value;
    item->labelTextId = 5;
    item->valueTextId = 46;
    item->fixedValueText = gref<managed::String>(script().NewString("on"));
    if (!c.label_prefab) {
      // The text prefab's first copy (the label's) gives nothing; the value's is real.
      // The count lives with the binding, which outlasts this case.
      auto copies = std::make_shared<int>(0);
      script().BindStub(stub::Resources_Load, [this, copies](StringRef name) -> uint32_t {
        const std::string n = script().ReadString(name.address);
        // The name is tested first, so loading another resource, such as the background, does not
        // advance the count. The first matching load returns 0 and later ones reach the real
        // loader.
        if (n == "Menus/ItemText" && (*copies)++ == 0) return 0;
        return eng().scenes().LoadResource(n);
      });
    }
    calls_.clear();
    script().Call(fn::MenuItem_BuildTexts, item);
    // A snapshot of the handles after the first build, in the order of the case's flags. The
    // value's entry is compared again after the second build.
    const uint32_t objects[] = {item->background.raw, item->labelText.raw,
                                item->labelShadowText.raw, item->valueText.raw,
                                item->valueShadowText.raw};
    std::vector<std::string> seen;
    for (uint32_t o : objects) seen.push_back(o ? "1" : "0");
    EXPECT_EQ(seen, c.objects) << c.name;
    // A background supplied by the fixture is skipped here: it stands at the root under its own
    // "-bg" name and is not scaled by the build.
    if (c.objects[0] == "1" && !c.scene_background) {
      EXPECT_EQ(ParentOf(item->background.raw), Go(item.address)->wrapper) << c.name;
      EXPECT_EQ(Go(item->background.raw)->name, c.name) << "named after the item";
      EXPECT_EQ(item->baseScale.x.get(), item->focusScale.x.get() * 0.5f);
    }
    if (c.objects[1] == "1") {
      EXPECT_EQ(ParentOf(item->labelText.raw), item->background.raw);
      EXPECT_EQ(ParentOf(item->labelShadowText.raw), item->labelText.raw);
      EXPECT_EQ(TextOn(item->labelText.raw), Text(5));
      EXPECT_EQ(TextOn(item->labelShadowText.raw), Text(5));
      const engine::Vec3 p = Go(item->labelText.raw)->transform->local_position;
      // The depth is a world z, so it is measured through the parents; the label's local position
      // depends on where the background stands.
      EXPECT_NEAR(eng().scene().WorldPosition(Go(item->labelText.raw)->transform).z,
                  SlotFloatValue(kMiLabelDepth), 1e-5);
      (void)p;
    }
    if (c.objects[3] == "1") {
      EXPECT_EQ(ParentOf(item->valueText.raw), item->background.raw);
      EXPECT_EQ(ParentOf(item->valueShadowText.raw), item->valueText.raw);
      EXPECT_EQ(TextOn(item->valueText.raw), "on");
      EXPECT_EQ(TextOn(item->valueShadowText.raw), "on");
      // The view point supplies x and y, while the final z comes from a slot of its own, so the
      // depth used for the conversion is not the depth the text ends at. The shadow's offset is
      // added in world units after the conversion.
      const engine::Vec3 at = ViewPoint(SlotFloatValue(kMiValueOffset),
                                        SlotFloatValue(kMiValueOffset + 1),
                                        SlotFloatValue(kMiValueViewDepth));
      const engine::Vec3 value = eng().scene().WorldPosition(Go(item->valueText.raw)->transform);
      const engine::Vec3 shadow =
          eng().scene().WorldPosition(Go(item->valueShadowText.raw)->transform);
      EXPECT_NEAR(value.x, at.x, 1e-4);
      EXPECT_NEAR(value.z, SlotFloatValue(kMiValueDepth), 1e-5);
      EXPECT_NEAR(shadow.x, at.x + SlotFloatValue(kMiValueShadowOffset), 1e-4);
      EXPECT_NEAR(shadow.y, at.y + SlotFloatValue(kMiValueShadowOffset + 1), 1e-4);
    }
    size_t built = 0;
    // Counting starts at 1 because the background carries no text style. The full tree gives 4,
    // and the row without a label copy gives 2.
    for (size_t i = 1; i < seen.size(); ++i) built += seen[i] == "1";
    EXPECT_EQ(CallsOf("start").size(), built) << c.name << ": each created text styled once";
    // A second build creates nothing.
    calls_.clear();
    // This also covers the row whose label failed to load. The loader would deliver a copy by now,
    // so a retry would show up as a "start" note; the existing background is enough to end the
    // build.
    script().Call(fn::MenuItem_BuildTexts, item);
    EXPECT_TRUE(CallsOf("start").empty()) << c.name;
    // Catches a value text being swapped for a new object. In rows without a value both sides are
    // 0.
    EXPECT_EQ(item->valueText.raw, objects[3]);
  }
}

TEST_F(MenuItemTest, RefreshWritesAndStylesLiveTextsOnly) {
  NoteStyles();
  const gref<MenuItem> item = MakeItem("item", false);
  item->hasValue = true;
  item->labelTextId = 5;
  item->valueTextId = 46;
  item->fixedValueText = gref<managed::String>(script().NewString("on"));
  script().Call(fn::MenuItem_BuildTexts, item);
  // Clears the notes first and returns a copy, so each result holds the style calls of one refresh
  // in their order.
  const auto refresh = [&] {
    calls_.clear();
    script().Call(fn::MenuItem_RefreshTexts, item);
    return calls_;
  };
  // Four consecutive slots hold the sizes: label, label shadow, value, value shadow. The texts
  // themselves use the main style and the shadows the secondary one.
  const std::string label = "main " + std::to_string(SlotFloatValue(kMiRefreshSizes));
  const std::string label_shadow = "second " + std::to_string(SlotFloatValue(kMiRefreshSizes + 1));
  const std::string value = "main " + std::to_string(SlotFloatValue(kMiRefreshSizes + 2));
  const std::string value_shadow =
      "second " + std::to_string(SlotFloatValue(kMiRefreshSizes + 3));
  EXPECT_EQ(refresh(), (std::vector<std::string>{label, label_shadow, value, value_shadow}));
  item->fixedValueText = gref<managed::String>(script().NewString("off"));
  refresh();
  // Reading the shadow shows that the new text reaches both objects of the pair.
  EXPECT_EQ(TextOn(item->valueShadowText.raw), "off");
  // Value id 82: the value texts are neither written nor styled.
  item->valueTextId = 82;
  // Id 82 yields a null value text, so the pair is skipped although both objects are still alive.
  EXPECT_EQ(refresh(), (std::vector<std::string>{label, label_shadow}));
  // One label object destroyed: neither label object is handled, the value still is.
  item->valueTextId = 46;
  // The shadow is the label's child, so destroying it leaves the label itself alive. The label is
  // skipped all the same, because the two are handled as a pair.
  eng().scene().Destroy(item->labelShadowText.raw);
  // Destruction takes effect at the end of the frame, so a frame must pass before the refresh can
  // see the object as gone.
  Step();
  EXPECT_EQ(refresh(), (std::vector<std::string>{value, value_shadow}));
  // A destroyed background: nothing at all.
  eng().scene().Destroy(item->background.raw);
  Step();
  EXPECT_TRUE(refresh().empty());
}

TEST_F(MenuItemTest, TheValueTextShowsWithTheFocusAndCanBeReleased) {
  const gref<MenuItem> item = MakeItem("item", false);
  item->hasValue = true;
  item->valueTextId = 46;
  item->fixedValueText = gref<managed::String>(script().NewString("on"));
  script().Call(fn::MenuItem_BuildTexts, item);
  // The handle is kept here because the release clears the item's field, and the object must still
  // be inspected afterwards.
  const uint32_t value = item->valueText.raw;
  script().Call(fn::MenuItem_HideHighlight, item);
  EXPECT_FALSE(Go(value)->active_self);
  // Changed while hidden, so the new text can appear only if showing the highlight rewrites it.
  item->fixedValueText = gref<managed::String>(script().NewString("changed"));
  script().Call(fn::MenuItem_ShowHighlight, item);
  EXPECT_TRUE(Go(value)->active_self);
  EXPECT_EQ(TextOn(value), "changed") << "showing refreshes";
  script().Call(fn::MenuItem_ReleaseValueText, item);
  EXPECT_EQ(item->valueText.raw, value) << "an item with a value keeps its value text";
  item->hasValue = false;
  // With no value the release clears the handle, deactivates the object and moves it to the root.
  // The shadow stays attached to the released text, and the item keeps its shadow handle.
  script().Call(fn::MenuItem_ReleaseValueText, item);
  EXPECT_EQ(item->valueText.raw, 0u);
  EXPECT_FALSE(Go(value)->active_self);
  EXPECT_EQ(ParentOf(value), 0u);
  EXPECT_EQ(ParentOf(item->valueShadowText.raw), value);
  // The item has let go of the object, so a later focus must not bring it back.
  script().Call(fn::MenuItem_ShowHighlight, item);
  EXPECT_FALSE(Go(value)->active_self);
}

// The restyle applies the styles alone, with its own sizes, to the live text objects.
TEST_F(MenuItemTest, RestyleStylesWithoutWriting) {
  NoteStyles();
  const gref<MenuItem> item = MakeItem("item", false);
  item->hasValue = true;
  item->valueTextId = 46;
  item->fixedValueText = gref<managed::String>(script().NewString("on"));
  script().Call(fn::MenuItem_BuildTexts, item);
  // The new string differs from the one built, so a restyle that also wrote the text would be
  // caught below.
  item->fixedValueText = gref<managed::String>(script().NewString("changed"));
  calls_.clear();
  script().Call(fn::MenuItem_RestyleTexts, item);
  std::vector<std::string> want;
  for (uint32_t i = 0; i < 4; ++i) {
    // Even indices are texts in the main style and odd ones their shadows in the secondary style,
    // giving main, second, main, second.
    want.push_back((i % 2 ? "second " : "main ") + std::to_string(SlotFloatValue(kMiRestyleSizes + i)));
  }
  EXPECT_EQ(calls_, want);
  EXPECT_EQ(TextOn(item->valueText.raw), "on") << "nothing written";
  eng().scene().Destroy(item->background.raw);
  Step();
  calls_.clear();
  script().Call(fn::MenuItem_RestyleTexts, item);
  EXPECT_TRUE(calls_.empty());
}

// Provides an item with a live background and round numbers: x scale 1 unfocused and 2 focused,
// over half a second. A 0.1 second frame is then progress 0.2, which shows as 1.2 when growing and
// 1.8 when shrinking.
class MenuSlideTest : public MenuItemTest {
 protected:
  void SetUp() override {
    MenuItemTest::SetUp();
    if (HasFatalFailure()) return;
    item_ = MakeItem("item");
    item_->focusScale = Vector3{2, 1, 1};
    item_->baseScale = Vector3{1, 0.5f, 0.5f};
    item_->moveDuration = 0.5f;
  }
  // The default alpha is neither 0 nor 1, so code that overwrites alpha along with the colour is
  // noticed.
  void SetColour(float r, float g, float b, float a = 0.75f) {
    BackgroundRenderer(item_)->materials.front()->colors["_Color"] = engine::Color{r, g, b, a};
  }
  engine::Transform* Background() { return Go(item_->background.raw)->transform; }
  // A slide from (1, 2, 3) towards the slot, then one frame of dt.
  void SlideOneFrame(float dt) {
    // The start position is set before the move begins, because the slide interpolates from where
    // the background stands at that moment.
    eng().scene().SetWorldPosition(Background(), {1, 2, 3});
    script().Call(fn::MenuItem_MoveTo, item_, unity::Vector2{0.75f, 1.5f}, unity::Vector2{},
                  unity::Vector2{}, unity::Vector2{});
    SlideFrame(dt);
  }
  // A frame of dt and the item's per-frame step (its object is inactive).
  void SlideFrame(float dt) {
    // The frame must advance first, so that the update called next sees dt as the elapsed time.
    Step(dt);
    script().Call(fn::MenuItem_Update, item_);
  }
  gref<MenuItem> item_;
};

TEST_F(MenuSlideTest, PlaceAtGivesTheFocusLookAtOnce) {
  for (bool focused : {true, false}) {
    item_->focused = focused;
    SetColour(0.1f, 0.1f, 0.1f);
    script().Call(fn::MenuItem_PlaceAt, item_, unity::Vector2{0.25f, 2.0f}, unity::Vector2{},
                  unity::Vector2{}, unity::Vector2{});
    const engine::Vec3 at = ViewPoint(0.25f, item_->viewY, 20.0f);  // camera z -10, slot y 2
    const engine::Vec3 p = eng().scene().WorldPosition(Background());
    EXPECT_NEAR(p.x, at.x, 1e-4);
    EXPECT_NEAR(p.z, at.z, 1e-4);
    // The target is set to the placed position as well, so the item is left with no distance to
    // travel.
    EXPECT_EQ(item_->moveTarget.x.get(), p.x);
    const uint32_t colour = focused ? kMiFocusedColour : kMiUnfocusedColour;
    EXPECT_EQ(ColourOf(item_).r, SlotFloatValue(colour));
    EXPECT_EQ(ColourOf(item_).g, SlotFloatValue(colour + 1));
    EXPECT_EQ(ColourOf(item_).b, SlotFloatValue(colour + 2));
    EXPECT_EQ(ColourOf(item_).a, 0.75f);
    EXPECT_EQ(Background()->local_scale.x, focused ? 2.0f : 1.0f);
    EXPECT_FALSE(static_cast<bool>(item_->moving));
  }
}

// One frame of a slide by state and red: colour and scale at progress p = dt / 0.5.
TEST_F(MenuSlideTest, SlideFrames) {
  // NaN has two roles here: as an expected red it means the colour must stay unchanged, and as a
  // starting red it is an input under test.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    bool focused, disabled;
    float red;
    float dt;
    float want_red;    // NaN: unchanged
    float want_scale;  // x of the local scale
    float want_green = 0.5f;
  };
  const float p = 0.2f;  // dt 0.1
  // The fade starts from a slot value, not from the colour the material had. The starting red
  // merely selects whether a fade happens.
  const auto fade = [&](uint32_t base, uint32_t rate, float sign) {
    return SlotFloatValue(base) + sign * SlotFloatValue(rate) * p;
  };
  // Both thresholds are strict: red of exactly 0.45 does not fade and exactly 1.0 does not rise,
  // and NaN fails the comparison. Without a fade a losing item jumps to its base scale, whereas a
  // gaining one still grows. In the last row the rise at 0.2 plus the remaining 0.8 of the rate
  // gives the full end colour.
  const std::vector<Case> cases = {
      {"losing, red above the fade threshold", false, false, 0.9f, 0.1f,
       fade(kMiFadeBase, kMiFadeRate, -1), 2.0f - 1.0f * p,
       fade(kMiFadeBase + 1, kMiFadeRate + 1, -1)},
      {"losing, red at the threshold: no fade, base scale", false, false, 0.45f, 0.1f, nan, 1.0f},
      {"losing, red NaN: no fade", false, false, nan, 0.1f, nan, 1.0f},
      {"gaining, red below the rise threshold", true, false, 0.45f, 0.1f,
       fade(kMiRiseBase, kMiRiseRate, 1), 1.0f + 1.0f * p,
       fade(kMiRiseBase + 1, kMiRiseRate + 1, 1)},
      {"gaining, red at the rise threshold: grows only", true, false, 1.0f, 0.1f, nan,
       1.0f + 1.0f * p},
      {"disabled", false, true, 0.9f, 0.1f, SlotFloatValue(kMiSlideDisabledColour), 1.0f,
       SlotFloatValue(kMiSlideDisabledColour + 1)},
      {"disabled and focused grows", true, true, 0.9f, 0.1f,
       SlotFloatValue(kMiSlideDisabledColour), 1.0f + 1.0f * p,
       SlotFloatValue(kMiSlideDisabledColour + 1)},
      {"the first frame passes the end: the end state", true, false, 0.45f, 0.3f,
       fade(kMiRiseBase, kMiRiseRate, 1) + (SlotFloatValue(kMiRiseRate)) * (1 - p), 2.0f,
       SlotFloatValue(kMiRiseBase + 1) + SlotFloatValue(kMiRiseRate + 1)},
  };
  for (const Case& c : cases) {
    item_->focused = c.focused;
    item_->disabled = c.disabled;
    const float duration = c.dt > 0.25f ? 0.25f : 0.5f;  // the end case passes it in one frame
    item_->moveDuration = duration;
    SetColour(c.red, 0.5f, 0.5f);
    SlideOneFrame(c.dt);
    const engine::Color got = ColourOf(item_);
    if (std::isnan(c.want_red)) {
      if (std::isnan(c.red)) {
        // NaN never equals itself, so an unchanged NaN needs its own check.
        EXPECT_TRUE(std::isnan(got.r)) << c.name;
      } else {
        EXPECT_EQ(got.r, c.red) << c.name;
      }
    } else {
      EXPECT_NEAR(got.r, c.want_red, 1e-5) << c.name;
    }
    EXPECT_NEAR(got.g, c.want_green, 1e-5) << c.name;
    EXPECT_EQ(got.a, 0.75f) << c.name << ": alpha kept";
    EXPECT_NEAR(Background()->local_scale.x, c.want_scale, 1e-5) << c.name;
    const engine::Vec3 target{item_->moveTarget.x.get(), item_->moveTarget.y.get(),
                              item_->moveTarget.z.get()};
    // Progress is capped at 1: 0.1 of 0.5 gives 0.2, while 0.3 of 0.25 would give 1.2 and counts
    // as finished.
    const float q = std::min(c.dt / duration, 1.0f);
    const engine::Vec3 pos = eng().scene().WorldPosition(Background());
    EXPECT_NEAR(pos.x, 1 + (target.x - 1) * q, 1e-4) << c.name;
    EXPECT_EQ(pos.y, 2.0f) << c.name << ": the height the slide began at";
    EXPECT_EQ(static_cast<bool>(item_->moving), c.dt < duration) << c.name;
  }
}

TEST_F(MenuSlideTest, TheSlideEndShowsTheValueOfAFocusedItemWithAValue) {
  engine::GameObject* value = MakeObject("value", false);
  item_->valueText = gref<Object>(value->wrapper);
  // The order matters: the value object is never hidden again, so the row that shows it has to
  // come last.
  for (bool has_value : {false, true}) {
    item_->focused = true;
    item_->hasValue = has_value;
    SlideOneFrame(0.3f);
    EXPECT_FALSE(value->active_self);
    // The first frame reached 0.3 of 0.5 seconds; this one brings the total to 0.6 and ends the
    // slide, which is when the value may appear.
    SlideFrame(0.3f);
    EXPECT_FALSE(static_cast<bool>(item_->moving));
    EXPECT_EQ(value->active_self, has_value);
  }
  // Without a live background nothing moves: the slide waits with `moving` set.
  SlideOneFrame(0.1f);
  eng().scene().Destroy(item_->background.raw);
  Step();
  // Together with the earlier 0.1 this would be enough time to finish, so a flag still set shows
  // that the update did not complete the slide.
  SlideFrame(0.5f);
  EXPECT_TRUE(static_cast<bool>(item_->moving));
}

TEST_F(MenuSlideTest, TheDisabledColourKeepsAlpha) {
  SetColour(0.9f, 0.9f, 0.9f);
  script().Call(fn::MenuItem_ApplyDisabledColor, item_);
  // This operation takes its colour from a different slot than the one a slide gives a disabled
  // item.
  EXPECT_EQ(ColourOf(item_).g, SlotFloatValue(kMiDisabledColour + 1));
  EXPECT_EQ(ColourOf(item_).a, 0.75f);
}

}  // namespace
}  // namespace game_test
