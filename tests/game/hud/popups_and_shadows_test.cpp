// PopupStack on the stand-in popup prefabs (pushes placed a step apart, only the top shown, the
// top destroyed and the one below shown again, a popup without a text, the empty stack) and
// TextShadow on a text in the engine's frame loop (the shadow made once under the text, its
// look, and its text and visibility following the source's).
#include <string>
#include <vector>

#include "hud/font_set.h"
#include "hud/popup_stack.h"
#include "hud/text_shadow.h"
#include "level_behaviour_fixture.h"
#include "player/engine/rendering.h"
#include "player/engine/text.h"
#include "player/managed/list.h"

namespace game_test {
namespace {

// Two views of the popups are compared here: Stacked() reads the list the stack keeps, Live()
// searches the scene. A popup that stands in the scene without being tracked shows up only in the
// second, which is what the test of a popup without a text relies on.
class PopupStackTest : public LevelBehaviourFixture {
 protected:
  gref<PopupStack> Popups() { return script().Call<gref<PopupStack>>(fn::PopupStack_get_Instance); }
  void Push(int32_t tag, const std::string& text) {
    script().Call(fn::PopupStack_Push, Popups(), tag, script().NewString(text));
  }
  // The order is that of the pushes, so index 0 is the bottom popup and the last element is the
  // top one.
  std::vector<engine::GameObject*> Stacked() {
    const managed::ListRef stack(Popups()->popups.get().address);
    std::vector<engine::GameObject*> out;
    for (int32_t i = 0; i < managed::ListCount(stack); ++i) {
      out.push_back(eng().scene().FindGameObject(managed::ListGet(stack, i)));
    }
    return out;
  }
  // Assets are passed over so that a prefab is not counted as a popup, and so are objects already
  // marked for destruction but not yet gone.
  std::vector<engine::GameObject*> Live(const std::string& name) {
    std::vector<engine::GameObject*> found;
    eng().scene().ForEachObject<engine::GameObject>([&](engine::GameObject* go) {
      if (go->name == name && !go->asset && !go->destroy_pending) found.push_back(go);
    });
    return found;
  }
  bool Has() { return script().Call<bool>(fn::PopupStack_HasPopups, Popups()); }
};

TEST_F(PopupStackTest, PushesStandAStepApartAndOnlyTheTopShows) {
  EXPECT_FALSE(Has());
  // With nothing stacked the call must neither raise nor create a popup; the count of three after
  // the pushes confirms the latter.
  script().Call(fn::PopupStack_SetTopText, Popups(), script().NewString("nothing"));  // no popup
  Push(1, "one");
  Push(2, "two");
  Push(3, "three");
  EXPECT_TRUE(Has());
  const std::vector<engine::GameObject*> popups = Stacked();
  ASSERT_EQ(popups.size(), 3u);
  const float base = SlotFloatValue(kPsBaseOffset), step = SlotFloatValue(kPsStep);
  for (uint32_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    // The height is the one the popup starts with (2 here), plus the base offset, plus one step
    // for each popup already below it. The third push, i = 2, therefore stands at 2 + base + 2 *
    // step.
    EXPECT_NEAR(popups[i]->transform->local_position.y, 2.0f + base + step * static_cast<float>(i),
                1e-5f);
    EXPECT_EQ(popups[i]->active_self, i == 2);
  }
  EXPECT_EQ(eng().text().TextOf(popups[1])->text, "two");
  EXPECT_EQ(Live("PopupShade(Clone)").size(), 1u);  // made by the first push only
  EXPECT_NE(Popups()->companionObject.get().address, 0u);

  eng().scene().SetActive(popups[2], false);  // hidden by someone else: the text shows it again
  script().Call(fn::PopupStack_SetTopText, Popups(), script().NewString("three!"));
  EXPECT_TRUE(popups[2]->active_self);
  EXPECT_EQ(eng().text().TextOf(popups[2])->text, "three!");

  // The top popup's object goes with this pop, so popups[2] must not be read from here on; the
  // checks below use only the first two.
  script().Call(fn::PopupStack_PopAndDestroy, Popups());
  Step();
  EXPECT_EQ(Live("Popup(Clone)").size(), 2u);
  EXPECT_EQ(Stacked(), (std::vector<engine::GameObject*>{popups[0], popups[1]}));
  EXPECT_TRUE(popups[1]->active_self);
  // No frame runs between this pop and the check, so the popup below has to be shown within the
  // call itself.
  script().Call(fn::PopupStack_PopAndDestroy, Popups());
  EXPECT_TRUE(popups[0]->active_self);  // the last one left shows again
  script().Call(fn::PopupStack_PopAndDestroy, Popups());
  EXPECT_FALSE(Has());
  // Unlike setting the top text, popping an empty stack raises, so a caller has to know that a
  // popup is there.
  EXPECT_EQ(RaisedKind([&] { script().Call(fn::PopupStack_PopAndDestroy, Popups()); }),
            managed::ExceptionKind::kInvalidOperation);
}

// A popup resource without a text: the popup stands at its place, untracked, and the top before
// it stays shown.
TEST_F(PopupStackTest, APopupWithoutATextIsNotStacked) {
  Push(1, "one");
  engine::GameObject* bare = MakeObject("Bare");
  bare->transform->local_position = {0, 1, 0};
  // Registering under the popup's path changes what the next push loads; the popup made by the
  // first push stays as it was.
  eng().scenes().RegisterResource("Popups/Popup", bare->wrapper);
  Push(2, "two");
  EXPECT_EQ(Stacked().size(), 1u);
  EXPECT_TRUE(Stacked()[0]->active_self);
  const std::vector<engine::GameObject*> copies = Live("Bare(Clone)");
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_TRUE(copies[0]->active_self);
  // The starting height is 1 this time. One step is added because one popup is already stacked, so
  // the place is worked out as for a tracked second popup.
  EXPECT_NEAR(copies[0]->transform->local_position.y,
              1.0f + SlotFloatValue(kPsBaseOffset) + SlotFloatValue(kPsStep), 1e-5f);
}

class TextShadowTest : public LevelBehaviourFixture {
 protected:
  // A fatal assertion in the base set-up only leaves that function, so the failure is checked
  // before anything is built on it.
  void SetUp() override {
    LevelBehaviourFixture::SetUp();
    if (HasFatalFailure()) return;
    const gref<FontSet> font_set = script().Call<gref<FontSet>>(fn::FontSet_get_Instance);
    secondary_ = eng().render().CreateMaterial("secondary");
    font_set->secondaryMaterial = gref<Object>(secondary_->wrapper);
    font_set->font = gref<Object>(kFont);
    label_ = MakeObject("label");
    // The doubled scale makes the later check of the shadow's local scale meaningful: a shadow
    // that kept a world scale of 1 under this parent would have a local scale of 0.5.
    label_->transform->local_scale = {2, 2, 2};
    text_ = eng().text().Add(label_);
    text_->text = "Ready";
    text_->font_size = 30;
    text_->anchor = engine::TextAnchor::kLowerRight;
    source_renderer_ = AddRenderer(label_);
    texture_ = eng().render().CreateRenderTexture(4, 4, 0)->wrapper;
    // The texture sits on the source's own material, so finding it on the shadow material later
    // proves that it was carried over.
    source_renderer_->materials.front()->textures["_MainTex"] = texture_;
    shadow_material_ = eng().render().CreateMaterial("shadow");
  }
  // The material is assigned after the behaviour is added but before the next frame, in which its
  // start runs. A caller that sets sourceText must also do so before stepping.
  gref<TextShadow> AddShadow(engine::GameObject* on) {
    const gref<TextShadow> shadow(AddBehaviour(on, "TextShadow"));
    shadow->shadowMaterial = gref<Object>(shadow_material_->wrapper);
    return shadow;
  }
  // Serves only as a recognisable address to compare; no font object is created for it.
  static constexpr uint32_t kFont = 0x00F0F000;
  uint32_t texture_ = 0;
  engine::Material* secondary_ = nullptr;
  engine::Material* shadow_material_ = nullptr;
  engine::GameObject* label_ = nullptr;
  engine::TextMesh* text_ = nullptr;
  engine::Renderer* source_renderer_ = nullptr;
};

TEST_F(TextShadowTest, StartMakesOneShadowUnderTheText) {
  const gref<TextShadow> shadow = AddShadow(label_);
  Step();
  // A second frame would reveal a shadow being made again, as the label would then have two
  // children.
  Step();
  EXPECT_EQ(shadow->sourceText.get().address, text_->wrapper);
  ASSERT_EQ(label_->transform->children.size(), 1u);
  engine::GameObject* made = label_->transform->children[0]->game_object;
  EXPECT_EQ(made->name, SlotText(kTsShadowName));
  const engine::TextMesh* copy = eng().text().TextOf(made);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(shadow->shadowText.get().address, copy->wrapper);
  EXPECT_EQ(copy->text, "Ready");
  EXPECT_EQ(copy->font_size, 30);
  EXPECT_EQ(copy->anchor, engine::TextAnchor::kLowerRight);
  EXPECT_EQ(copy->font, kFont);
  EXPECT_EQ(copy->character_size, SlotFloatValue(kTsCharacterSize));
  EXPECT_EQ(shadow_material_->textures.at("_MainTex"), texture_);
  EXPECT_EQ(LookOf(RendererOf(eng().scene().GetComponentByName(made, "Renderer")->wrapper)),
            secondary_->wrapper);
  EXPECT_EQ(made->transform->local_position.x, SlotFloatValue(kTsOffset));
  EXPECT_EQ(made->transform->local_position.y, SlotFloatValue(kTsOffset + 1));
  EXPECT_EQ(made->transform->local_scale, (engine::Vec3{1, 1, 1}));
}

// A source set in the scene data is used as it is; the shadow follows its text and visibility.
TEST_F(TextShadowTest, TheShadowFollowsTheSource) {
  engine::GameObject* holder = MakeObject("holder");
  // The holder has a text of its own, so a start that searched its own object despite the given
  // source would copy the wrong one. The shadow is then expected under the label, not under the
  // holder.
  eng().text().Add(holder)->text = "not this";
  const gref<TextShadow> shadow = AddShadow(holder);
  shadow->sourceText = gref<Object>(text_->wrapper);
  Step();
  ASSERT_EQ(label_->transform->children.size(), 1u);
  engine::GameObject* made = label_->transform->children[0]->game_object;
  engine::Renderer* shadow_renderer =
      RendererOf(eng().scene().GetComponentByName(made, "Renderer")->wrapper);
  text_->text = "Go";
  source_renderer_->enabled = false;
  Step();
  EXPECT_EQ(eng().text().TextOf(made)->text, "Go");
  EXPECT_FALSE(shadow_renderer->enabled);
  // Turned back on to show that visibility is followed in both directions, not just switched off
  // once.
  source_renderer_->enabled = true;
  Step();
  EXPECT_TRUE(shadow_renderer->enabled);
}

}  // namespace
}  // namespace game_test
