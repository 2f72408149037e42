// The single page viewer and the paged picture viewer, in frames, opened from a menu panel's
// entry as a page opener opens them (the confirm that opened them still down): any player's new
// confirm closes the one-page viewer and turns the paged viewer's page (after the last one it
// closes), any player's new back closes either; closing fades, shows the panel they were opened
// from and hides them. While the input gate blocks, nothing they read changes.
#include <string>
#include <vector>

#include "input/input_blocker.h"
#include "menus/page_open_widget.h"
#include "menus/paged_picture_viewer.h"
#include "menus/single_page_viewer.h"
#include "menus/widget_fixture.h"
#include "player/managed/exception.h"

namespace game_test {
namespace {

class ViewerTest : public WidgetFixture {
 protected:
  void SetUp() override {
    WidgetFixture::SetUp();
    if (HasFatalFailure()) return;
    RedirectShowEffectAt();
    Manager()->playerCount = 1;
  }
  // An active panel whose one entry opens the viewer's object; the viewer's way back leads to it.
  gref<MenuPanel> MakeHome(engine::GameObject* viewer_object) {
    return MakeOpenerPanel("home", viewer_object);
  }
  // One frame with the words of slot 0's and slot 1's controllers.
  void Frame(int32_t word, int32_t second = 0) {
    SetButtons(0, word);
    SetButtons(1, second);
    Step();
  }
  // Opens the viewer from the panel: a release, then confirm, still held in the next frame.
  void Open(engine::GameObject* viewer_object, gref<MenuPanel> home) {
    script().Call(fn::MenuPanel_Show, home);
    Frame(0);
    Frame(0x02);
    ASSERT_TRUE(viewer_object->active_self);
    ASSERT_FALSE(Active(home.address));
  }
};

// Frames on an open viewer: the words of slot 0 and slot 1 per frame, the player count.
struct ViewerFrames {
  const char* name;
  int32_t players;
  std::vector<std::pair<int32_t, int32_t>> frames;
};

class SinglePageViewerTest : public ViewerTest {
 protected:
  void SetUp() override {
    ViewerTest::SetUp();
    if (HasFatalFailure()) return;
    viewer_object_ = MakeTarget("viewer", false);
    content_ = MakeTarget("content", false);
    viewer_ = gref<SinglePageViewer>(AddBehaviour(viewer_object_, "SinglePageViewer"));
    viewer_->content = gref<Object>(content_->wrapper);
    home_ = MakeHome(viewer_object_);
    viewer_->returnPanel = home_;
    Step();  // every behaviour starts: the opener hides the viewer
    ASSERT_FALSE(viewer_object_->active_self);
  }
  engine::GameObject* viewer_object_ = nullptr;
  engine::GameObject* content_ = nullptr;
  gref<SinglePageViewer> viewer_;
  gref<MenuPanel> home_;
};

TEST_F(SinglePageViewerTest, FramesOnTheOpenViewer) {
  struct Case {
    ViewerFrames frames;
    bool closed;
  };
  const std::vector<Case> cases = {
      {{"the opening confirm held", 1, {{0x02, 0}, {0x02, 0}}}, false},
      {{"confirm released and pressed again", 1, {{0x02, 0}, {0, 0}, {0x02, 0}}}, true},
      {{"back while the opening confirm is held", 1, {{0x0A, 0}}}, true},
      {{"confirm and back new in one frame", 1, {{0, 0}, {0x0A, 0}}}, true},
      {{"player two's back", 2, {{0, 0}, {0, 0x08}}}, true},
      {{"a second player beyond the count", 1, {{0, 0}, {0, 0x08}}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frames.name);
    eng().scene().SetActive(content_, false);
    Open(viewer_object_, home_);
    EXPECT_TRUE(content_->active_self) << "the opening shows the page";
    Manager()->playerCount = c.frames.players;
    calls_.clear();
    for (const auto& [first, second] : c.frames.frames) Frame(first, second);
    Manager()->playerCount = 1;
    EXPECT_EQ(viewer_object_->active_self, !c.closed);
    EXPECT_EQ(Active(home_.address), c.closed);
    EXPECT_EQ(CallsOf("ShowEffectAt").size(), c.closed ? 1u : 0u) << "one close";
    EXPECT_TRUE(content_->active_self) << "the page keeps its state";
    if (!c.closed) eng().scene().SetActive(viewer_object_, false);
  }
}

// Opening marks only confirm as held: a back that is down when the viewer opens closes it in
// the first frame, unless back was down at the viewer's last read as well.
TEST_F(SinglePageViewerTest, OnlyTheOpeningConfirmIsHeld) {
  for (int32_t last_read : {0, 0x08}) {
    SCOPED_TRACE(last_read);
    viewer_->buttons = last_read;
    viewer_->previousButtons = 0;
    eng().scene().SetActive(viewer_object_, true, &script().ctx());
    EXPECT_EQ(viewer_->buttons.get(), last_read | 0x02);
    Frame(0x08);
    EXPECT_EQ(viewer_object_->active_self, last_read != 0) << "closed by a new back only";
    eng().scene().SetActive(viewer_object_, false);
  }
}

// While the gate blocks the words stand still and no press closes; the gate lifted, a new press
// does. A viewer without a live return panel still hides itself, with no fade.
TEST_F(SinglePageViewerTest, TheGateAndNoReturnPanel) {
  Open(viewer_object_, home_);
  Frame(0);
  bool blocked = true;
  Redirect(fn::InputBlocker_IsBlocking, [&](uint32_t) { return blocked; });
  Frame(0x08);
  Frame(0x02);
  EXPECT_TRUE(viewer_object_->active_self);
  EXPECT_EQ(viewer_->buttons.get(), 0);
  blocked = false;
  viewer_->returnPanel = gref<MenuPanel>();
  calls_.clear();
  Frame(0x08);
  EXPECT_FALSE(viewer_object_->active_self);
  EXPECT_TRUE(CallsOf("ShowEffectAt").empty());
  EXPECT_FALSE(Active(home_.address));
}

// ShowContent (bound to no caller of the game) shows the page and leaves the buttons alone.
TEST_F(SinglePageViewerTest, ShowContentShowsThePageOnly) {
  viewer_->buttons = 0x10;
  viewer_->previousButtons = 0;
  script().Call(fn::SinglePageViewer_ShowContent, viewer_);
  EXPECT_TRUE(content_->active_self);
  EXPECT_EQ(viewer_->buttons.get(), 0x10);
  EXPECT_EQ(viewer_->previousButtons.get(), 0);
}

class PagedViewerTest : public ViewerTest {
 protected:
  // A viewer of n pages on an object with a renderer (found at start), opened from a panel.
  void MakeViewer(uint32_t pages, uint32_t objects) {
    viewer_object_ = MakeTarget("paged", false);
    renderer_ = AddRenderer(viewer_object_);
    viewer_ = gref<PagedPictureViewer>(AddBehaviour(viewer_object_, "PagedPictureViewer"));
    std::vector<uint32_t> textures, page_objects;
    page_objects_.clear();
    for (uint32_t i = 0; i < pages; ++i) {
      textures.push_back(
          eng().render().CreateTexture("page" + std::to_string(i), 1, 1, {1, 1, 1, 1})->wrapper);
    }
    for (uint32_t i = 0; i < objects; ++i) {
      page_objects_.push_back(MakeTarget("caption" + std::to_string(i), true));
      page_objects.push_back(page_objects_.back()->wrapper);
    }
    textures_ = textures;
    viewer_->pageTextures =
        gref<ArrayOf<uint32_t>>(script().NewReferenceArray("UnityEngine.Texture", textures));
    viewer_->pageObjects =
        gref<ArrayOf<uint32_t>>(script().NewReferenceArray("UnityEngine.GameObject", page_objects));
    home_ = MakeHome(viewer_object_);
    viewer_->returnPanel = home_;
    Step();  // the opener starts
    ASSERT_FALSE(viewer_object_->active_self);
  }
  // The page whose picture the renderer shows (-1: none of them) and which captions are active.
  int32_t Picture() {
    const auto& textures = renderer_->materials.front()->textures;
    auto it = textures.find(std::string(SlotText(kPpvTextureProperty)));
    if (it == textures.end()) return -1;
    for (size_t i = 0; i < textures_.size(); ++i) {
      if (textures_[i] == it->second) return static_cast<int32_t>(i);
    }
    return -1;
  }
  // The viewer, its pages and its panel gone at the end of the frame.
  void RemoveViewer() {
    eng().scene().Destroy(viewer_object_->wrapper);
    for (engine::GameObject* o : page_objects_) eng().scene().Destroy(o->wrapper);
    eng().scene().Destroy(eng().scene().FindGameObject(home_.address)->wrapper);
    Step();
  }
  std::string Captions() {
    std::string s;
    for (engine::GameObject* o : page_objects_) s += o->active_self ? '1' : '0';
    return s;
  }
  engine::GameObject* viewer_object_ = nullptr;
  engine::Renderer* renderer_ = nullptr;
  gref<PagedPictureViewer> viewer_;
  gref<MenuPanel> home_;
  std::vector<engine::GameObject*> page_objects_;
  std::vector<uint32_t> textures_;
};

TEST_F(PagedViewerTest, FramesOnTheOpenViewer) {
  struct Case {
    ViewerFrames frames;
    uint32_t pages;
    int32_t page;  // the page shown after the frames; -1: closed
    const char* captions;
  };
  const std::vector<Case> cases = {
      {{"the opening confirm does not turn", 1, {{0x02, 0}, {0x02, 0}}}, 3, 0, "100"},
      {{"a new confirm turns", 1, {{0, 0}, {0x02, 0}}}, 3, 1, "010"},
      {{"confirm and back new together turn only", 1, {{0, 0}, {0x0A, 0}}}, 3, 1, "010"},
      {{"player two's confirm turns", 2, {{0, 0}, {0, 0x02}}}, 3, 1, "010"},
      {{"back on the first page closes", 1, {{0, 0}, {0x08, 0}}}, 3, -1, "100"},
      {{"after the last page it closes", 1, {{0, 0}, {2, 0}, {0, 0}, {2, 0}, {0, 0}, {2, 0}}}, 3,
       -1, "000"},
      {{"one page: confirm closes at once", 1, {{0, 0}, {0x02, 0}}}, 1, -1, "0"},
      {{"back held at the opening closes in the first frame", 1, {{0x08, 0}}}, 3, -1, "100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frames.name);
    MakeViewer(c.pages, c.pages);
    Open(viewer_object_, home_);
    EXPECT_EQ(Picture(), 0) << "the own object's renderer, before the start keeps it";
    EXPECT_EQ(Captions(), std::string("1") + std::string(c.pages - 1, '0'));
    Manager()->playerCount = c.frames.players;
    calls_.clear();
    for (const auto& [first, second] : c.frames.frames) Frame(first, second);
    Manager()->playerCount = 1;
    const bool closed = c.page < 0;
    EXPECT_EQ(viewer_object_->active_self, !closed);
    EXPECT_EQ(Active(home_.address), closed);
    EXPECT_EQ(CallsOf("ShowEffectAt").size(), closed ? 1u : 0u);
    if (!closed) {
      EXPECT_EQ(viewer_->page.get(), c.page);
      EXPECT_EQ(Picture(), c.page);
      EXPECT_EQ(viewer_->pageRenderer.raw.get(), renderer_->wrapper) << "kept at start";
    }
    EXPECT_EQ(Captions(), c.captions);
    RemoveViewer();
  }
}

// A re-opening starts again at page 0, with every other caption hidden; while the gate blocks,
// presses neither turn nor close and the words keep their values.
TEST_F(PagedViewerTest, ReopeningAndTheGate) {
  MakeViewer(3, 3);
  Open(viewer_object_, home_);
  Frame(0);
  Frame(0x02);
  Frame(0);
  Frame(0x08);
  ASSERT_FALSE(viewer_object_->active_self);
  EXPECT_EQ(viewer_->page.get(), 1) << "kept while hidden";
  eng().scene().SetActive(page_objects_[2], true);
  Open(viewer_object_, home_);
  EXPECT_EQ(viewer_->page.get(), 0);
  EXPECT_EQ(Captions(), "100");
  EXPECT_EQ(Picture(), 0);
  Frame(0);
  Redirect(fn::InputBlocker_IsBlocking, [](uint32_t) { return true; });
  Frame(0x02);
  Frame(0x08);
  EXPECT_TRUE(viewer_object_->active_self);
  EXPECT_EQ(viewer_->page.get(), 0);
  EXPECT_EQ(viewer_->buttons.get(), 0);
}

// Fewer page objects than pictures: the turn to the page without one raises the index-out-of-
// range exception in that frame's step, after the page before it was hidden.
TEST_F(PagedViewerTest, FewerPageObjectsThanPictures) {
  MakeViewer(2, 1);
  Open(viewer_object_, home_);
  Frame(0);
  SetButtons(0, 0x02);
  EXPECT_EQ(RaisedKind([&] { script().Call(fn::PagedPictureViewer_Update, viewer_); }),
            managed::ExceptionKind::kIndexOutOfRange);
  EXPECT_EQ(Captions(), "0");
  EXPECT_EQ(viewer_->page.get(), 1);
}

}  // namespace
}  // namespace game_test
