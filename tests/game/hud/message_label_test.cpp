// MessageLabel: the set-up from the label prefab, attaching, showing with the plate fitted to the
// text, colouring and hiding. The font set is a double; the prefab lies flat (rotated about x),
// so the text's height runs along world z.
#include <string>
#include <utility>
#include <vector>

#include "engine_stubs.h"
#include "hud/font_set.h"
#include "lists_fixture.h"
#include "hud/message_label.h"

namespace game_test {
namespace {

// Runs a MessageLabel against a small scene and compares the resulting engine objects with
// expected states. Prefab builds a label object and registers it as the resource that SetUpLabel
// copies, so a test calls them in that order before it attaches, shows, hides or colours anything.
// The label keeps references to its copy, and the helpers look the engine objects up through those
// references on each call, so they follow a label that is set up again. ExpectedScale repeats the
// plate calculation from the engine's own measurements, which lets the tests compare scales
// exactly.
class MessageLabelTest : public ListsFixture {
 protected:
  // A plain value that the tests compare to see which texts received the font set's font.
  static constexpr uint32_t kFont = 0x00F0F000;

  void SetUp() override {
    ListsFixture::SetUp();
    if (HasFatalFailure()) return;
    label_ = Construct<MessageLabel>(kClassMessageLabel, fn::MessageLabel_ctor);
    // The font set's look, which the label's text gets.
    const gref<FontSet> font_set = script().Call<gref<FontSet>>(fn::FontSet_get_Instance);
    look_ = eng().render().CreateMaterial("look");
    font_set->primaryMaterial = gref<Object>(look_->wrapper);
    font_set->font = gref<Object>(kFont);
  }

  // The label prefab: a flat text with its renderer (two materials, the second without the
  // colour property) and a background plate child.
  engine::GameObject* Prefab(int backgrounds = 1) {
    engine::GameObject* root = Make("Label-prefab");
    root->transform->local_rotation = engine::Quat::Euler(90, 0, 0);
    eng().text().Add(root);
    engine::Renderer* r =
        eng().render().AddRenderer(root, eng().render().CreateMaterial("LabelFront"));
    engine::Material* plain = eng().render().CreateMaterial("LabelBack");
    // Materials start with a colour entry, as the plate's does. Clearing it gives the label one
    // material that SetColour has to pass over.
    plain->colors.clear();
    r->materials.push_back(plain);
    // A child with another name comes before the plate, so taking the first child would find the
    // wrong object.
    Make("Decoration", root);
    for (int i = 0; i < backgrounds; ++i) {
      engine::GameObject* plate = Make("Background", root);
      // The odd starting scale exposes a fit that measures the plate without first bringing it
      // back to scale 1.
      plate->transform->local_scale = {7, 7, 7};
      engine::Renderer* pr =
          eng().render().AddRenderer(plate, eng().render().CreateMaterial("Plate"));
      // The widths differ, 2 for the first plate and 3 for the second, so a test can tell which
      // one the label chose.
      pr->mesh_size = {2.0f + static_cast<float>(i), 0.5f, 1.0f};
      // The plate starts switched off, so Show has to switch it on together with the text.
      pr->enabled = false;
    }
    AsResource("MessageLabel", root);
    return root;
  }

  void SetUpLabel() { script().Call(fn::MessageLabel_SetUp, label_); }
  void Show(const std::string& text) { script().Call(fn::MessageLabel_Show, label_, Str(text)); }
  void Hide() { script().Call(fn::MessageLabel_Hide, label_); }

  engine::GameObject* LabelObject() {
    return eng().scene().FindGameObject(label_->labelObject.get().address);
  }
  engine::TextMesh* Text() {
    return eng().scene().FindAs<engine::TextMesh>(label_->labelText.get().address);
  }
  engine::Renderer* LabelRenderer() {
    return eng().scene().FindAs<engine::Renderer>(label_->labelRenderer.get().address);
  }
  engine::Renderer* Background() {
    return eng().scene().FindAs<engine::Renderer>(label_->backgroundRenderer.get().address);
  }
  engine::Vec3 PlateScale() { return Background()->game_object->transform->local_scale; }

  // The plate scale the label computes from the engine's measurements of the current text.
  engine::Vec3 ExpectedScale() {
    engine::Transform* plate = Background()->game_object->transform;
    const engine::Vec3 kept = plate->local_scale;
    // World bounds include the object's scale. Both sizes must be taken with the plate at 1, or
    // the result would depend on how it was last fitted.
    plate->local_scale = {1, 1, 1};
    const engine::Vec3 text = eng().render().WorldBounds(LabelRenderer()).size();
    const engine::Vec3 back = eng().render().WorldBounds(Background()).size();
    // The label's own scale is put back, so measuring here does not disturb what PlateScale
    // returns afterwards.
    plate->local_scale = kept;
    // The steps keep the label's arithmetic: divide in double, round to float, then add the margin
    // in double and round again. The constants are floats widened to double, so 0.2f is not quite
    // 0.2. Another order or plain double constants could differ in the last bit and break the
    // exact comparisons.
    const float sx = static_cast<float>(static_cast<double>(text.x) /
                                        (static_cast<double>(back.x) - static_cast<double>(0.2f)));
    // Unlike the width, the depth takes nothing off the plate's size before dividing. The margin
    // of 0.2 is added afterwards.
    const float sz = static_cast<float>(static_cast<double>(text.z) / static_cast<double>(back.z));
    return {static_cast<float>(static_cast<double>(sx) + static_cast<double>(0.3f)), 1.0f,
            static_cast<float>(static_cast<double>(sz) + static_cast<double>(0.2f))};
  }

  gref<MessageLabel> label_;
  engine::Material* look_ = nullptr;
};

TEST_F(MessageLabelTest, ConstructionLeavesEveryFieldNull) {
  EXPECT_EQ(label_->labelObject.get().address, 0u);
  EXPECT_EQ(label_->labelText.get().address, 0u);
  EXPECT_EQ(label_->backgroundRenderer.get().address, 0u);
  EXPECT_EQ(label_->labelRenderer.get().address, 0u);
}

TEST_F(MessageLabelTest, SetUpMakesACopyWithItsTextRenderersAndFontSet) {
  engine::GameObject* prefab = Prefab();
  SetUpLabel();
  engine::GameObject* label = LabelObject();
  ASSERT_NE(label, nullptr);
  EXPECT_NE(label, prefab);
  EXPECT_EQ(label->name, "Label-prefab(Clone)");
  ASSERT_NE(Text(), nullptr);
  EXPECT_EQ(Text()->game_object, label);
  EXPECT_EQ(Text()->text, " ") << "the initial text";
  ASSERT_NE(LabelRenderer(), nullptr);
  EXPECT_EQ(LabelRenderer()->game_object, label);
  EXPECT_FALSE(LabelRenderer()->enabled) << "the label starts hidden";
  ASSERT_NE(Background(), nullptr);
  EXPECT_EQ(Background()->game_object->name, "Background");
  EXPECT_EQ(Background()->game_object->transform->parent, label->transform);
  EXPECT_FALSE(Background()->enabled) << "as the prefab has it";

  EXPECT_EQ(Text()->font, kFont);
  EXPECT_FLOAT_EQ(Text()->character_size, 0.1f);
  // The prefab's front material is replaced by the font set's material, so the copy must not keep
  // LabelFront here.
  EXPECT_EQ(LabelRenderer()->materials.front(), look_);
}

TEST_F(MessageLabelTest, TheLastBackgroundChildIsThePlate) {
  Prefab(2);
  SetUpLabel();
  ASSERT_NE(Background(), nullptr);
  EXPECT_EQ(Background()->mesh_size.x, 3.0f) << "the second child named Background";
}

TEST_F(MessageLabelTest, SetUpAgainTakesOverANewCopy) {
  Prefab();
  SetUpLabel();
  engine::GameObject* first = LabelObject();
  SetUpLabel();
  EXPECT_NE(LabelObject(), first);
  EXPECT_FALSE(Destroyed(first->wrapper)) << "earlier copies are left as they are";
}

TEST_F(MessageLabelTest, SetUpWithAPrefabThatIsNoGameObjectRaisesInvalidCast) {
  // The resource exists under the right name but is a material, so loading succeeds and the cast
  // to a game object fails.
  eng().scenes().RegisterResource("MessageLabel",
                                  eng().render().CreateMaterial("NotALabel")->wrapper);
  EXPECT_EQ(RaisedKind([&] { SetUpLabel(); }), managed::ExceptionKind::kInvalidCast);
  // The cast fails before anything is stored, so the label is left as it was after construction.
  EXPECT_EQ(label_->labelObject.get().address, 0u);
  EXPECT_EQ(label_->labelText.get().address, 0u);
  size_t styled = 0;  // no text got the font set's font
  // The comparison binds tighter than the addition, so each text with the font adds one.
  eng().scene().ForEachObject<engine::TextMesh>([&](engine::TextMesh* t) { styled += t->font == kFont; });
  EXPECT_EQ(styled, 0u);
}

TEST_F(MessageLabelTest, AttachToPlacesTheLabelUnderTheParentAtTheOffset) {
  Prefab();
  SetUpLabel();
  // The parent stands away from the origin, so a label placed in world space would not show the
  // local offset expected below.
  engine::GameObject* player = Make("Player", nullptr, {10, 0, -3});
  script().Call(fn::MessageLabel_AttachTo, label_, player->wrapper);
  EXPECT_EQ(LabelObject()->transform->parent, player->transform);
  EXPECT_EQ(LabelObject()->transform->local_position, (engine::Vec3{0.0f, 2.5f, 0.0f}));
  player->transform->local_position = {20, 0, 0};
  EXPECT_EQ(eng().scene().WorldPosition(LabelObject()->transform),
            (engine::Vec3{20.0f, 2.5f, 0.0f}))
      << "the label follows its parent";
}

TEST_F(MessageLabelTest, ShowSetsTheTextSwitchesBothOnAndFitsThePlate) {
  Prefab();
  SetUpLabel();
  Show("HELLO");
  EXPECT_EQ(Text()->text, "HELLO");
  EXPECT_TRUE(LabelRenderer()->enabled);
  EXPECT_TRUE(Background()->enabled);
  // Taken after Show because it measures the current text. Before Show the label still holds its
  // initial text.
  const engine::Vec3 expected = ExpectedScale();
  EXPECT_EQ(PlateScale(), expected);
  // The measurements at the font set's character size 0.1: 5 glyphs of 0.06 wide, one line of
  // 0.1 along world z; a 2 x 0.5 plate.
  EXPECT_NEAR(expected.x, 0.3 / (2.0 - 0.2) + 0.3, 1e-5);
  EXPECT_NEAR(expected.z, 0.1 / 0.5 + 0.2, 1e-5);
  EXPECT_EQ(expected.y, 1.0f);
}

TEST_F(MessageLabelTest, HideKeepsTextAndScaleAndAnotherShowRescales) {
  Prefab();
  SetUpLabel();
  Show("HELLO");
  const engine::Vec3 shown = PlateScale();
  Hide();
  EXPECT_FALSE(LabelRenderer()->enabled);
  EXPECT_FALSE(Background()->enabled);
  EXPECT_EQ(Text()->text, "HELLO");
  EXPECT_EQ(PlateScale(), shown);

  // The plate still has the scale of the shorter text when this call measures it, so the new fit
  // must not build on the old one.
  Show("HELLO AGAIN");
  EXPECT_EQ(PlateScale(), ExpectedScale());
  EXPECT_GT(PlateScale().x, shown.x);
  EXPECT_EQ(PlateScale().y, 1.0f);
}

TEST_F(MessageLabelTest, FitBackgroundTwiceGivesTheSameScale) {
  Prefab();
  SetUpLabel();
  Show("SCORE 1200");
  const engine::Vec3 once = PlateScale();
  // Were the plate measured at its current scale, a second fit would give another result. Equal
  // scales show that it starts from 1 again.
  script().Call(fn::MessageLabel_FitBackground, label_);
  EXPECT_EQ(PlateScale(), once);
}

TEST_F(MessageLabelTest, RendererSwitchesGoThroughTheEnabledSetterStub) {
  Prefab();
  SetUpLabel();
  std::vector<std::pair<uint32_t, bool>> switched;
  // The recorder takes the setter's place and switches nothing itself, so the list is the sole
  // evidence of the calls.
  script().BindStub(stub::Renderer_set_enabled, [&](uint32_t r, bool on) {
    switched.push_back({r, on});
  });
  const uint32_t label = LabelRenderer()->wrapper, plate = Background()->wrapper;
  Show("GO");
  Hide();
  // Show switches the text on before the plate, and Hide goes the other way round, plate first.
  EXPECT_EQ(switched, (std::vector<std::pair<uint32_t, bool>>{
                          {label, true}, {plate, true}, {plate, false}, {label, false}}));
}

TEST_F(MessageLabelTest, SetColourTintsOnlyLabelMaterialsWithTheProperty) {
  Prefab();
  SetUpLabel();
  // The alpha of 0.5 shows that the fourth component is passed on too.
  const Colour red{1.0f, 0.0f, 0.0f, 0.5f};
  script().Call(fn::MessageLabel_SetColour, label_, red);
  const std::vector<engine::Material*>& materials = LabelRenderer()->materials;
  ASSERT_EQ(materials.size(), 2u);
  EXPECT_EQ(materials[0]->colors.at("_Color"), (engine::Color{1.0f, 0.0f, 0.0f, 0.5f}));
  EXPECT_EQ(materials[1]->colors.count("_Color"), 0u) << "no colour property, no colour";
  // The plate has the colour property as well, so its unchanged white shows that SetColour stays
  // with the label's renderer.
  EXPECT_EQ(Background()->materials[0]->colors.at("_Color"), (engine::Color{1, 1, 1, 1}));
}

TEST_F(MessageLabelTest, OperationsBeforeSetUpWorkOnNullReferences) {
  // The references are null until SetUp has run, and using them raises a managed exception that a
  // caller can catch.
  EXPECT_EQ(RaisedKind([&] { Show("x"); }), managed::ExceptionKind::kNullReference);
  EXPECT_EQ(RaisedKind([&] { Hide(); }), managed::ExceptionKind::kNullReference);
}

}  // namespace
}  // namespace game_test
