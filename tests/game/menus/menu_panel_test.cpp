// MenuPanel: newly pressed buttons by the two words, direction precedence, the wrap with its
// looks and sound, confirm through the entry's widget (a page link), back to the
// return panel with the fade, the re-arm, and the renderer switches.
#include <string>
#include <vector>

#include "menus/menu_fixture.h"
#include "menus/menu_panel.h"
#include "menus/page_link_no_fade_widget.h"

namespace game_test {
namespace {

class MenuPanelTest : public MenuFixture {
 protected:
  void SetUp() override {
    MenuFixture::SetUp();
    if (HasFatalFailure()) return;
    script().BindStub(stub::SoundManager_PlayEffectAt,
                      [this](uint32_t, int32_t id, Vector3) { sounds_.push_back(id); });
    looks_ = {eng().render().CreateMaterial("normal"), eng().render().CreateMaterial("selected")};
    panel_ = MakePanel("panel", 3);
  }
  gref<MenuPanel> MakePanel(const std::string& name, uint32_t n) {
    engine::GameObject* go = MakeObject(name, false);
    const gref<MenuPanel> panel(AddBehaviour(go, "MenuPanel"));
    const ClassHandle component = managed::FindClass("UnityEngine.Component");
    const managed::Array<uint32_t> entries = managed::NewArray<uint32_t>(component, n);
    const managed::Array<uint32_t> targets = managed::NewArray<uint32_t>(component, n);
    for (uint32_t i = 0; i < n; ++i) {
      engine::GameObject* entry = MakeObject(name + "-entry" + std::to_string(i));
      engine::Renderer* r = AddRenderer(entry);
      entries->set(i, entry->transform->wrapper);
      targets->set(i, r->wrapper);
      renderers_.push_back(r);
    }
    panel->entries = entries;
    panel->lookTargets = targets;
    const managed::Array<uint32_t> looks = managed::NewArray<uint32_t>(component, 2);
    looks->set(0, looks_[0]->wrapper);
    looks->set(1, looks_[1]->wrapper);
    panel->looks = looks;
    return panel;
  }
  // The selected entries by look ("0" normal, "1" selected) of the first panel's renderers.
  std::string Looks() {
    std::string out;
    for (size_t i = 0; i < 3; ++i) out += renderers_[i]->materials.front() == looks_[1] ? '1' : '0';
    return out;
  }
  void Press(int32_t word) {
    SetButtons(0, word);
    script().Call(fn::MenuPanel_Update, panel_);
  }
  std::vector<engine::Material*> looks_;
  std::vector<engine::Renderer*> renderers_;
  gref<MenuPanel> panel_;
};

TEST_F(MenuPanelTest, DirectionsByPrecedenceWrapWithOneSelectedLook) {
  struct Case {
    int32_t word;
    int32_t selected;
    std::string looks;
  };
  // From entry 0: each press after a frame with no button.
  const std::vector<Case> cases = {
      {0x8000 | 0x4000, 1, "010"},  // forward wins
      {0x2000 | 0x1000, 2, "001"},  // forward wins
      {0x8000, 0, "100"},           // wraps to the first
      {0x4000, 2, "001"},           // wraps to the last
      {0x1000, 1, "010"},
      {0x4000, 0, "100"},           // back from the second to the first, no wrap
  };
  script().Call(fn::MenuPanel_HighlightFirst, panel_);
  for (const Case& c : cases) {
    Press(0);
    sounds_.clear();
    Press(c.word);
    EXPECT_EQ(panel_->selected.get(), c.selected) << c.word;
    EXPECT_EQ(Looks(), c.looks) << c.word;
    EXPECT_EQ(sounds_, std::vector<int32_t>{29});
    Press(c.word);  // held: no new press
    EXPECT_EQ(panel_->selected.get(), c.selected) << "held " << c.word;
  }
  // Out of menu state the words still refresh, so a button held across the return is no press.
  Manager()->gameState = 1;
  Press(0x8000);
  Manager()->gameState = 0;
  Press(0x8000);
  EXPECT_EQ(panel_->selected.get(), 0);
  Press(0);
  Press(0x8000);
  EXPECT_EQ(panel_->selected.get(), 1);
  // Hidden with entry 1 selected and shown again: entry 1 is marked.
  script().Call(fn::MenuPanel_Hide, panel_);
  script().Call(fn::MenuPanel_Show, panel_);
  EXPECT_TRUE(eng().scene().FindGameObject(panel_.address)->active_self);
  EXPECT_EQ(renderers_[1]->materials.front(), looks_[1]);
}

TEST_F(MenuPanelTest, ConfirmRunsTheSelectedWidgetAndBackReturnsWithTheFade) {
  // Entry 1's widget: a page link without a fade to a page of its own (the entry under the
  // panel, which the link hides).
  engine::GameObject* entry1 = eng().scene().FindGameObject(panel_->entries.get()->at(1));
  eng().scene().SetParent(entry1->transform,
                          eng().scene().FindGameObject(panel_.address)->transform);
  const gref<PageLinkNoFadeWidget> w(AddBehaviour(entry1, "PageLinkNoFadeWidget"));
  engine::GameObject* page = MakeObject("page", false);
  w->target = gref<Object>(page->wrapper);
  std::vector<uint32_t> activated;
  const auto confirm = [&](int32_t word) {
    Press(word);
    if (page->active_self) {
      activated.push_back(w.address);
      eng().scene().SetActive(page, false);
    }
  };
  const gref<MenuPanel> back_to = MakePanel("back", 1);
  panel_->returnPanel = back_to;
  RedirectShowEffectAt();
  Press(0);
  confirm(0x8000 | 0x02 | 0x08);  // the move first, then confirm on the new entry; back not tested
  EXPECT_EQ(activated, std::vector<uint32_t>{w.address});
  EXPECT_FALSE(eng().scene().FindGameObject(panel_.address)->active_self) << "the link hid it";
  eng().scene().SetActive(eng().scene().FindGameObject(panel_.address), true);
  EXPECT_EQ(sounds_, (std::vector<int32_t>{29, 28}));
  EXPECT_TRUE(CallsOf("ShowEffectAt").empty());
  confirm(0x02);  // still held
  EXPECT_EQ(activated.size(), 1u);
  Press(0);
  Press(0x08);
  EXPECT_EQ(CallsOf("ShowEffectAt").size(), 1u);
  EXPECT_FALSE(eng().scene().FindGameObject(panel_.address)->active_self);
  EXPECT_TRUE(eng().scene().FindGameObject(back_to.address)->active_self);
  // Without a return panel back does nothing.
  calls_.clear();
  for (int32_t word : {0, 0x08}) {
    SetButtons(0, word);
    script().Call(fn::MenuPanel_Update, back_to);
  }
  EXPECT_TRUE(eng().scene().FindGameObject(back_to.address)->active_self);
  EXPECT_TRUE(CallsOf("ShowEffectAt").empty());
}

TEST_F(MenuPanelTest, RearmTakesConfirmAndBackAsHeld) {
  const gref<MenuPanel> back_to = MakePanel("back", 1);
  panel_->returnPanel = back_to;
  RedirectShowEffectAt();
  SetButtons(0, 0x08);
  script().Call(fn::MenuPanel_Rearm, panel_);
  Press(0x08);
  EXPECT_TRUE(CallsOf("ShowEffectAt").empty()) << "the press that opened the panel";
  EXPECT_EQ(Looks(), "100") << "the looks applied";
  Press(0);
  Press(0x08);
  EXPECT_EQ(CallsOf("ShowEffectAt").size(), 1u);
}

TEST_F(MenuPanelTest, RendererSwitchesWalkEveryEntry) {
  script().Call(fn::MenuPanel_HideRenderers, panel_);
  for (size_t i = 0; i < 3; ++i) EXPECT_FALSE(renderers_[i]->enabled);
  script().Call(fn::MenuPanel_ShowRenderers, panel_);
  for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(renderers_[i]->enabled);
}

// A panel of one entry: the first start and a show both mark it.
TEST_F(MenuPanelTest, OneEntryIsMarkedAtStartAndShow) {
  renderers_.clear();
  const gref<MenuPanel> single = MakePanel("single", 1);
  script().Call(fn::MenuPanel_HighlightFirst, single);
  EXPECT_EQ(renderers_[0]->materials.front(), looks_[1]);
  renderers_[0]->materials.front() = looks_[0];
  script().Call(fn::MenuPanel_Show, single);
  EXPECT_EQ(renderers_[0]->materials.front(), looks_[1]);
}

}  // namespace
}  // namespace game_test
