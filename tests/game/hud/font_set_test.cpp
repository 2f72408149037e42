// FontSet and its users: the one instance, the apply operations over live and missing renderers
// and texts (primary against secondary, the scaled size applied twice, the suppression switch),
// the secondary material's outline colour, the installer on the awake message, the localized
// label and the text style override.
#include <string>

#include "engine_stubs.h"
#include "hud/font_set.h"
#include "hud/font_set_installer.h"
#include "level_behaviour_fixture.h"
#include "hud/localized_label.h"
#include "hud/localized_text.h"
#include "player/engine/text.h"
#include "hud/text_style_override.h"

namespace game_test {
namespace {

constexpr uint32_t kFont = 0x00F0F000;

class FontSetTest : public LevelBehaviourFixture {
 protected:
  void SetUp() override {
    LevelBehaviourFixture::SetUp();
    if (HasFatalFailure()) return;
    set_ = Instance();
    primary_ = eng().render().CreateMaterial("primary");
    secondary_ = eng().render().CreateMaterial("secondary");
    set_->primaryMaterial = gref<Object>(primary_->wrapper);
    set_->secondaryMaterial = gref<Object>(secondary_->wrapper);
    set_->font = gref<Object>(kFont);
  }
  gref<FontSet> Instance() { return script().Call<gref<FontSet>>(fn::FontSet_get_Instance); }
  // An object with a text and a renderer whose look is the material "own".
  engine::GameObject* TextObject(const std::string& name = "text") {
    engine::GameObject* go = MakeObject(name);
    text_ = eng().text().Add(go);
    text_->character_size = 2.0f;
    renderer_ = eng().render().AddRenderer(go, eng().render().CreateMaterial("own"));
    return go;
  }
  engine::Material* Look() { return renderer_->materials.front(); }
  void Suppress() {
    Redirect(fn::FontSet_IsSuppressed, [] { return true; });
  }

  gref<FontSet> set_;
  engine::Material* primary_ = nullptr;
  engine::Material* secondary_ = nullptr;
  engine::TextMesh* text_ = nullptr;
  engine::Renderer* renderer_ = nullptr;
};

TEST_F(FontSetTest, OneInstanceMadeByTheClassInitialisation) {
  EXPECT_EQ(Instance().address, set_.address);
  EXPECT_EQ(managed::ClassOf(set_.address), Slot(kClassFontSet));
  EXPECT_EQ(script().Call<bool>(fn::FontSet_IsSuppressed), false);
  // The constructor's base size (the instance's own was not changed by the fixture).
  EXPECT_EQ(set_->characterSize.get(), SlotFloatValue(kFsCharacterSize));
}

// Apply and ApplySecondary differ only in the material; a missing renderer or text is skipped.
TEST_F(FontSetTest, ApplyGivesTheLiveRendererAMaterialAndTheLiveTextFontAndSize) {
  struct Case {
    const char* name;
    bool secondary, with_text, with_renderer;
  };
  const Case cases[] = {
      {"primary, both", false, true, true},
      {"secondary, both", true, true, true},
      {"renderer only", false, false, true},
      {"text only", true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextObject();
    engine::Material* own = Look();
    const uint32_t text = c.with_text ? text_->wrapper : 0;
    const uint32_t renderer = c.with_renderer ? renderer_->wrapper : 0;
    script().Call(c.secondary ? fn::FontSet_ApplySecondary : fn::FontSet_Apply, set_, text,
                  renderer, 0.5f);
    EXPECT_EQ(Look(), c.with_renderer ? (c.secondary ? secondary_ : primary_) : own);
    EXPECT_EQ(text_->font, c.with_text ? kFont : 0u);
    EXPECT_EQ(text_->character_size, c.with_text ? 0.5f : 2.0f);
  }
}

TEST_F(FontSetTest, ADestroyedRendererOrTextIsSkipped) {
  TextObject();
  const uint32_t renderer = renderer_->wrapper;
  eng().scene().Destroy(renderer);
  Step(0.0f);
  script().Call(fn::FontSet_ApplyScaled, set_, text_->wrapper, renderer);
  EXPECT_EQ(text_->font, kFont);
  TextObject("other");
  const uint32_t text = text_->wrapper;
  eng().scene().Destroy(text);
  Step(0.0f);
  script().Call(fn::FontSet_ApplyScaled, set_, text, renderer_->wrapper);
  EXPECT_EQ(Look(), primary_);
}

TEST_F(FontSetTest, ApplyScaledMultipliesTheTextsOwnSizeEachTime) {
  TextObject();
  set_->characterSize = 1.5f;
  script().Call(fn::FontSet_ApplyScaled, set_, text_->wrapper, renderer_->wrapper);
  EXPECT_EQ(text_->character_size, 3.0f);
  EXPECT_EQ(Look(), primary_);
  EXPECT_EQ(text_->font, kFont);
  script().Call(fn::FontSet_ApplyScaled, set_, text_->wrapper, renderer_->wrapper);
  EXPECT_EQ(text_->character_size, 4.5f);
}

TEST_F(FontSetTest, WhileSuppressedNoApplyChangesAnything) {
  Suppress();
  TextObject();
  engine::Material* own = Look();
  script().Call(fn::FontSet_Apply, set_, text_->wrapper, renderer_->wrapper, 0.5f);
  script().Call(fn::FontSet_ApplySecondary, set_, text_->wrapper, renderer_->wrapper, 0.5f);
  script().Call(fn::FontSet_ApplyScaled, set_, text_->wrapper, renderer_->wrapper);
  EXPECT_EQ(Look(), own);
  EXPECT_EQ(text_->font, 0u);
  EXPECT_EQ(text_->character_size, 2.0f);
}

TEST_F(FontSetTest, TheSecondaryMaterialGetsTheOutlineColourWhenItHasIt) {
  const std::string outline = SlotText(kFsOutlineProperty);
  engine::Material* with = eng().render().CreateMaterial("with");
  with->colors[outline] = engine::Color{1, 1, 1, 0};
  with->colors["_Color"] = engine::Color{0.5f, 0.5f, 0.5f, 0.5f};
  script().Call(fn::FontSet_SetSecondaryMaterial, set_, with->wrapper);
  EXPECT_EQ(set_->secondaryMaterial.get().address, with->wrapper);
  EXPECT_EQ(with->colors[outline], (engine::Color{SlotFloatValue(kFsOutlineColour),
                                                  SlotFloatValue(kFsOutlineColour + 1),
                                                  SlotFloatValue(kFsOutlineColour + 2),
                                                  SlotFloatValue(kFsOutlineColour + 3)}));
  EXPECT_EQ(with->colors["_Color"].a, 0.5f);
  engine::Material* without = eng().render().CreateMaterial("without");
  without->colors["_Color"] = engine::Color{0.5f, 0.5f, 0.5f, 0.5f};
  script().Call(fn::FontSet_SetSecondaryMaterial, set_, without->wrapper);
  EXPECT_EQ(set_->secondaryMaterial.get().address, without->wrapper);
  EXPECT_EQ(without->colors.size(), 1u);
  EXPECT_EQ(without->colors["_Color"].a, 0.5f);
}

// The installer, woken with its object: the size, then the font from the third asset, the
// primary material from the first and the secondary from the second.
TEST_F(FontSetTest, TheInstallerFillsTheFontSetWhenItsObjectWakes) {
  engine::Material* first = eng().render().CreateMaterial("first");
  engine::Material* second = eng().render().CreateMaterial("second");
  engine::GameObject* holder = MakeObject("installer", false);
  const gref<FontSetInstaller> installer(AddBehaviour(holder, "FontSetInstaller"));
  EXPECT_EQ(installer->characterSize.get(), SlotFloatValue(kFsiCharacterSize));
  installer->firstAsset = gref<Object>(first->wrapper);
  installer->secondAsset = gref<Object>(second->wrapper);
  installer->thirdAsset = gref<Object>(kFont + 4);
  installer->characterSize = 0.25f;
  eng().scene().SetActive(holder, true, &script().ctx());
  EXPECT_EQ(set_->characterSize.get(), 0.25f);
  EXPECT_EQ(set_->font.get().address, kFont + 4);
  EXPECT_EQ(set_->primaryMaterial.get().address, first->wrapper);
  EXPECT_EQ(set_->secondaryMaterial.get().address, second->wrapper);
}

// The localized label: its own text component when none is given, the text of its id, and the
// font set's primary look when its object has a renderer.
TEST_F(FontSetTest, TheLocalizedLabelShowsItsTextWithTheFontSet) {
  const auto Text = [&](int32_t id) {
    return script().ReadString(script().Call<uint32_t>(fn::LocalizedText_GetText, id));
  };
  engine::GameObject* go = TextObject("label");
  const gref<LocalizedLabel> label(AddBehaviour(go, "LocalizedLabel"));
  EXPECT_EQ(label->characterSize.get(), SlotFloatValue(kLlCharacterSize));
  label->textId = 228;
  Step();
  EXPECT_EQ(label->label.get().address, text_->wrapper);
  EXPECT_EQ(text_->text, Text(228));
  EXPECT_EQ(Look(), primary_);
  EXPECT_EQ(text_->font, kFont);
  EXPECT_EQ(text_->character_size, SlotFloatValue(kLlCharacterSize));

  // Without a renderer: the text and nothing else; a label given by the scene stays in use.
  engine::GameObject* bare = MakeObject("bare", false);
  engine::TextMesh* given = eng().text().Add(MakeObject("given"));
  const gref<LocalizedLabel> other(AddBehaviour(bare, "LocalizedLabel"));
  other->label = gref<Object>(given->wrapper);
  other->textId = 201;
  eng().scene().SetActive(bare, true, &script().ctx());
  Step();
  EXPECT_EQ(given->text, Text(201));
  EXPECT_EQ(given->font, 0u);
}

// The override: its own look on its own object (a renderer it is given stays), nothing at all
// while the switch suppresses the font set.
TEST_F(FontSetTest, TheTextStyleOverrideGivesItsObjectItsOwnLook) {
  engine::Material* mine = eng().render().CreateMaterial("mine");
  for (const bool suppressed : {true, false}) {
    SCOPED_TRACE(suppressed);
    if (suppressed) Suppress();
    engine::GameObject* go = TextObject("override");
    engine::Material* own = Look();
    const gref<TextStyleOverride> o(AddBehaviour(go, "TextStyleOverride"));
    EXPECT_EQ(o->characterSize.get(), SlotFloatValue(kTsoCharacterSize));
    o->material = gref<Object>(mine->wrapper);
    o->font = gref<Object>(kFont + 8);
    Step();
    EXPECT_EQ(o->renderer.get().address, suppressed ? 0u : renderer_->wrapper);
    EXPECT_EQ(o->text.get().address, suppressed ? 0u : text_->wrapper);
    EXPECT_EQ(Look(), suppressed ? own : mine);
    EXPECT_EQ(text_->font, suppressed ? 0u : kFont + 8);
    EXPECT_EQ(text_->character_size, suppressed ? 2.0f : SlotFloatValue(kTsoCharacterSize));
    if (suppressed) Redirect(fn::FontSet_IsSuppressed, [] { return false; });
  }
  // A renderer given in the field is kept and gets the look.
  engine::GameObject* go = TextObject("given");
  engine::Renderer* elsewhere =
      eng().render().AddRenderer(MakeObject("elsewhere"), eng().render().CreateMaterial("x"));
  const gref<TextStyleOverride> o(AddBehaviour(go, "TextStyleOverride"));
  o->renderer = gref<Object>(elsewhere->wrapper);
  o->material = gref<Object>(mine->wrapper);
  Step();
  EXPECT_EQ(o->renderer.get().address, elsewhere->wrapper);
  EXPECT_EQ(elsewhere->materials.front(), mine);
  EXPECT_NE(Look(), mine);
}

}  // namespace
}  // namespace game_test
