// HudDisplay over an engine scene with the central manager: the set-up's copies of the score
// template for 0, 1 and 4 players (numbers, places, parents, tints with the material's own
// alpha, the second material's tint, materials without the colour property), the start target,
// too few anchors; and the wide-screen fix bound over the set-up, by render size, camera and
// template, through the display's start, with its twin entry.
#include <cstdlib>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "hud/font_set.h"
#include "hud/font_set_installer.h"
#include "hud/hud_display.h"
#include "hud/player_status_panel.h"
#include "level_behaviour_fixture.h"
#include "manager/central_manager.h"
#include "player/engine/rendering.h"
#include "player/engine/text.h"
#include "player/managed/array.h"
#include "player/managed/class.h"
#include "player/managed/exception.h"

namespace game_test {
namespace {

constexpr float kFrame = 0.05f;

std::vector<float> Rgba(const engine::Color& c) { return {c.r, c.g, c.b, c.a}; }

class HudDisplayTest : public LevelBehaviourFixture {
 protected:
  void SetUp() override {
    LevelBehaviourFixture::SetUp();
    if (HasFatalFailure()) return;
    unsetenv("ZANDREL_RENDER_WIDTH");
    unsetenv("ZANDREL_RENDER_HEIGHT");
    // The template waits off stage: a panel, a renderer with one material (alpha 0.5), one with
    // two, and one whose material has no colour property.
    template_ = MakeObject("ScoreTemplate");
    template_->transform->local_position = {0, -100, 0};
    const gref<PlayerStatusPanel> panel(AddBehaviour(template_, "PlayerStatusPanel"));
    panel->pips = managed::NewArray<gref<Object>>(managed::FindClass("UnityEngine.GameObject"), 0);
    engine::Material* own = eng().render().CreateMaterial("single");
    own->colors["_Color"] = engine::Color{1, 1, 1, 0.5f};
    eng().render().AddRenderer(template_, own);
    engine::GameObject* two = Child("TwoMaterials");
    engine::Material* first = eng().render().CreateMaterial("first");
    first->colors["_Color"] = engine::Color{1, 1, 1, 1};
    engine::Material* second = eng().render().CreateMaterial("second");
    second->colors["_Color"] = engine::Color{0, 0, 0, 0};
    engine::Renderer* r = eng().render().AddRenderer(two, first);
    r->materials.push_back(second);
    engine::GameObject* plain = Child("Plain");
    engine::Material* uncoloured = eng().render().CreateMaterial("plain");
    uncoloured->colors.erase("_Color");
    eng().render().AddRenderer(plain, uncoloured);

    engine::GameObject* row = MakeObject("Anchors");
    row_ = row;
    const gref<ArrayOf<gref<Object>>> anchors =
        managed::NewArray<gref<Object>>(managed::FindClass("UnityEngine.GameObject"), 4);
    for (uint32_t i = 0; i < 4; ++i) {
      engine::GameObject* a = MakeObject("Anchor" + std::to_string(i));
      eng().scene().SetParent(a->transform, row->transform);
      a->transform->local_position = {static_cast<float>(i) * 2.0f, 5.0f, 1.0f};
      anchors->set(i, gref<Object>(a->wrapper));
    }
    const gref<ArrayOf<Colour>> colours =
        managed::NewArray<Colour>(managed::FindClass("UnityEngine.Color"), 4);
    for (uint32_t i = 0; i < 4; ++i) colours->set(i, Colour{0.1f * (i + 1), 0.5f, 1.0f, 0.25f});

    engine::GameObject* camera_object = MakeObject("HudCamera");
    camera_ = eng().render().AddCamera(camera_object);
    camera_->orthographic = true;

    hud_object_ = MakeObject("Hud", false);  // the set-up is called by the tests
    hud_ = gref<HudDisplay>(AddBehaviour(hud_object_, "HudDisplay"));
    hud_->scoreTemplate = gref<Object>(template_->wrapper);
    hud_->playerAnchors = anchors;
    hud_->playerColours = colours;
    hud_->hudCamera = gref<Object>(camera_->wrapper);
    Step(kFrame);  // the template's panel starts, as player 1
  }
  void TearDown() override {
    unsetenv("ZANDREL_RENDER_WIDTH");
    unsetenv("ZANDREL_RENDER_HEIGHT");
    LevelBehaviourFixture::TearDown();
  }
  engine::GameObject* Child(const std::string& name) {
    engine::GameObject* go = MakeObject(name);
    eng().scene().SetParent(go->transform, template_->transform);
    return go;
  }
  std::vector<engine::GameObject*> Copies() {
    std::vector<engine::GameObject*> found;
    eng().scene().ForEachObject<engine::GameObject>([&](engine::GameObject* go) {
      if (go->name == "ScoreTemplate(Clone)" && !go->destroy_pending) found.push_back(go);
    });
    return found;
  }
  engine::GameObject* ChildOf(engine::GameObject* go, const std::string& name) {
    for (engine::Transform* t : go->transform->children) {
      if (t->game_object->name == name) return t->game_object;
    }
    return nullptr;
  }
  engine::Renderer* RendererOn(engine::GameObject* go) {
    return static_cast<engine::Renderer*>(
        eng().scene().GetComponent(go, managed::FindClass("UnityEngine.Renderer")));
  }
  gref<PlayerStatusPanel> PanelOn(engine::GameObject* go) {
    return gref<PlayerStatusPanel>(
        eng().scene().GetComponent(go, managed::FindClass("PlayerStatusPanel"))->wrapper);
  }
  void SetUpHud() { script().Call(fn::HudDisplay_SetUp, hud_); }

  engine::GameObject* template_ = nullptr;
  engine::GameObject* row_ = nullptr;
  engine::GameObject* hud_object_ = nullptr;
  engine::Camera* camera_ = nullptr;
  gref<HudDisplay> hud_;
};

TEST_F(HudDisplayTest, ConstructionMakesTheTwoArraysOfFour) {
  const gref<HudDisplay> fresh(AddBehaviour(MakeObject("other", false), "HudDisplay"));
  ASSERT_TRUE(fresh->playerAnchors.get());
  EXPECT_EQ(fresh->playerAnchors.get()->length(), 4u);
  EXPECT_FALSE(fresh->playerAnchors.get()->at(3));
  ASSERT_TRUE(fresh->playerColours.get());
  EXPECT_EQ(fresh->playerColours.get()->length(), 4u);
  EXPECT_EQ(fresh->playerColours.get()->at(3).a.get(), 0.0f);
}

// One copy per player beside its anchor: numbered from 1, running, at the anchor's x and z,
// tinted with the player's colour (each material's own alpha kept), a second material with the
// tint times the second tint, a material without the colour property untouched; the template
// neither moved nor hidden. With no player nothing is copied, and the margin is written anyway.
TEST_F(HudDisplayTest, OneCopyPerPlayerBesideItsAnchor) {
  for (const int32_t players : {0, 1, 4}) {
    SCOPED_TRACE(players);
    for (engine::GameObject* c : Copies()) eng().scene().Destroy(c->wrapper);
    Step(kFrame);
    hud_->layoutMargin = -1.0f;
    Manager()->playerCount = players;
    const int32_t registered = managed::ListCount(ManagerStatics()->roundObjects.get());
    SetUpHud();
    EXPECT_EQ(hud_->layoutMargin.get(), SlotFloatValue(kHudLayoutMargin));
    const std::vector<engine::GameObject*> copies = Copies();
    ASSERT_EQ(copies.size(), static_cast<size_t>(players));
    const std::vector<float> second_tint{
        SlotFloatValue(kHudSecondTint), SlotFloatValue(kHudSecondTint + 1),
        SlotFloatValue(kHudSecondTint + 2), SlotFloatValue(kHudSecondTint + 3)};
    for (int32_t i = 0; i < players; ++i) {
      SCOPED_TRACE(i);
      engine::GameObject* copy = copies[static_cast<size_t>(i)];
      const gref<PlayerStatusPanel> panel = PanelOn(copy);
      EXPECT_EQ(panel->playerNumber.get(), i + 1);
      EXPECT_TRUE(eng().scene().FindAs<engine::Behaviour>(panel.address)->enabled);
      EXPECT_EQ(copy->transform->parent, row_->transform);
      const engine::Vec3 at = eng().scene().WorldPosition(copy->transform);
      EXPECT_EQ((std::vector<float>{at.x, at.y, at.z}),
                (std::vector<float>{2.0f * static_cast<float>(i), SlotFloatValue(kHudCopyHeight),
                                    1.0f}));
      const float red = 0.1f * static_cast<float>(i + 1);
      EXPECT_EQ(Rgba(RendererOn(copy)->materials[0]->colors["_Color"]),
                (std::vector<float>{red, 0.5f, 1.0f, 0.5f}));
      engine::Renderer* two = RendererOn(ChildOf(copy, "TwoMaterials"));
      EXPECT_EQ(Rgba(two->materials[0]->colors["_Color"]),
                (std::vector<float>{red, 0.5f, 1.0f, 1.0f}));
      const std::vector<float> combined{red * second_tint[0], 0.5f * second_tint[1],
                                        1.0f * second_tint[2], 1.0f * second_tint[3]};
      EXPECT_EQ(Rgba(two->materials[1]->colors["_Color"]), combined);
      EXPECT_EQ(RendererOn(ChildOf(copy, "Plain"))->materials[0]->colors.count("_Color"), 0u);
    }
    // The template stays where it is, shown, in its own colours.
    EXPECT_TRUE(template_->active_self);
    EXPECT_EQ(eng().scene().WorldPosition(template_->transform).y, -100.0f);
    EXPECT_EQ(Rgba(RendererOn(template_)->materials[0]->colors["_Color"]),
              (std::vector<float>{1, 1, 1, 0.5f}));
    // Every copy's panel registers when it starts (the template's did, as player 1).
    Step(kFrame);
    EXPECT_EQ(managed::ListCount(ManagerStatics()->roundObjects.get()), registered + players);
  }
}

// The start target, a font set installer, is installed first when it is live; a destroyed one
// is left alone and the set-up goes on.
TEST_F(HudDisplayTest, TheStartTargetIsInstalledWhenLive) {
  engine::GameObject* go = MakeObject("TextLook", false);
  const gref<FontSetInstaller> installer(AddBehaviour(go, "FontSetInstaller"));
  installer->firstAsset = gref<Object>(eng().render().CreateMaterial("a")->wrapper);
  installer->secondAsset = gref<Object>(eng().render().CreateMaterial("b")->wrapper);
  installer->characterSize = 7.0f;
  eng().scene().SetActive(go, true, &script().ctx());
  hud_->startTarget = gref<Object>(installer.address);
  Manager()->playerCount = 1;
  const auto font_set = [&] { return script().Call<gref<FontSet>>(fn::FontSet_get_Instance); };
  for (const bool live : {true, false}) {
    SCOPED_TRACE(live);
    if (!live) {
      eng().scene().Destroy(installer.address);
      Step(kFrame);
    }
    font_set()->characterSize = 1.0f;
    SetUpHud();
    EXPECT_EQ(font_set()->characterSize.get(), live ? 7.0f : 1.0f);
    EXPECT_EQ(Copies().size(), live ? 1u : 2u);
  }
}

// More players than anchors: the copies made before the missing anchor stay, then the index is
// out of range.
TEST_F(HudDisplayTest, TooFewAnchorsRaiseAfterTheCopiesBefore) {
  const gref<ArrayOf<gref<Object>>> two =
      managed::NewArray<gref<Object>>(managed::FindClass("UnityEngine.GameObject"), 2);
  two->set(0, hud_->playerAnchors.get()->at(0));
  two->set(1, hud_->playerAnchors.get()->at(1));
  hud_->playerAnchors = two;
  Manager()->playerCount = 4;
  EXPECT_EQ(RaisedKind([&] { SetUpHud(); }), managed::ExceptionKind::kIndexOutOfRange);
  EXPECT_EQ(Copies().size(), 2u);
}

// The wide-screen fix by render size, through the display's start: above 1.8 : 1 the template is
// hidden and an orthographic HUD camera's far plane becomes 20.
TEST_F(HudDisplayTest, TheWideScreenFixByRenderSize) {
  struct Case {
    const char* width;
    const char* height;
    bool wide;
  };
  const Case cases[] = {
      {"1280", "720", false},  {"1440", "720", true},   {"1800", "1000", false},
      {"1920", nullptr, false}, {nullptr, "720", false}, {"1920", "0", false},
      {"1920", "-720", false}, {"1920", "tall", false}, {"1920x", "720", true},
      {"wide", "720", false},  {"", "720", false},      {" +1441", " 720", true},
      {"99999999999", "720", true},
  };
  Manager()->playerCount = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.width ? c.width : "(none)") + " x " + (c.height ? c.height : "(none)"));
    c.width ? setenv("ZANDREL_RENDER_WIDTH", c.width, 1) : unsetenv("ZANDREL_RENDER_WIDTH");
    c.height ? setenv("ZANDREL_RENDER_HEIGHT", c.height, 1) : unsetenv("ZANDREL_RENDER_HEIGHT");
    eng().scene().SetActive(template_, true);
    camera_->far_clip = 1000.0f;
    script().logs().clear();
    SetUpHud();
    EXPECT_EQ(template_->active_self, !c.wide);
    EXPECT_EQ(camera_->far_clip, c.wide ? 20.0f : 1000.0f);
    EXPECT_EQ(script().logs().matching(fmt::format(
                  "ZAND_DISPLAY hidden offstage score template {:08X}", template_->wrapper)).size(),
              c.wide ? 1u : 0u);
    EXPECT_EQ(script().logs().matching(fmt::format("ZAND_DISPLAY HUD camera {:08X} far plane=20",
                                                   camera_->wrapper)).size(),
              c.wide ? 1u : 0u);
  }
}

// At a wide size: a perspective camera keeps its far plane (only the template line), no camera
// or no template ends the fix there, and the twin entry runs the set-up without the fix. The
// display's own start runs the fix.
TEST_F(HudDisplayTest, TheWideScreenFixByCameraTemplateAndEntry) {
  setenv("ZANDREL_RENDER_WIDTH", "1440", 1);
  setenv("ZANDREL_RENDER_HEIGHT", "720", 1);
  struct Case {
    const char* name;
    bool orthographic, camera, score_template, twin;
    bool hidden, far;
  };
  const Case cases[] = {
      {"perspective camera", false, true, true, false, true, false},
      {"no camera", true, false, true, false, true, false},
      {"no template", true, true, false, false, false, false},
      {"twin entry", true, true, true, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    eng().scene().SetActive(template_, true);
    camera_->far_clip = 1000.0f;
    camera_->orthographic = c.orthographic;
    hud_->hudCamera = gref<Object>(c.camera ? camera_->wrapper : 0u);
    hud_->scoreTemplate = gref<Object>(c.score_template ? template_->wrapper : 0u);
    // Without a template there is nothing to copy: no player.
    Manager()->playerCount = c.score_template ? 1 : 0;
    script().logs().clear();
    const size_t copies = Copies().size();
    script().Call(c.twin ? fn::HudDisplay_SetUp_Twin : fn::HudDisplay_SetUp, hud_);
    EXPECT_EQ(Copies().size(), copies + (c.score_template ? 1u : 0u));
    EXPECT_EQ(template_->active_self, !c.hidden);
    EXPECT_EQ(camera_->far_clip, c.far ? 20.0f : 1000.0f);
    EXPECT_EQ(script().logs().matching("ZAND_DISPLAY hidden offstage").size(), c.hidden ? 1u : 0u);
    EXPECT_FALSE(script().logs().contains("ZAND_DISPLAY HUD camera"));
  }
  // The display's start is the patched entry.
  Manager()->playerCount = 1;
  hud_->hudCamera = gref<Object>(camera_->wrapper);
  hud_->scoreTemplate = gref<Object>(template_->wrapper);
  camera_->orthographic = true;
  eng().scene().SetActive(template_, true);
  eng().scene().SetActive(hud_object_, true);
  Step(kFrame);
  EXPECT_FALSE(template_->active_self);
  EXPECT_EQ(camera_->far_clip, 20.0f);
}

}  // namespace
}  // namespace game_test
