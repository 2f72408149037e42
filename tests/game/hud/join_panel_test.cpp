// JoinPanel in the frame loop on the real manager and input registry, over the console's players,
// with player one on controller 2: joining through the pending sign-in, the worked example of
// three joins and a leave from the first row, a last-row leave, presses at four players, the
// sign-in screen, two pending joins for the last slot, and the human count after every change.
#include <string>
#include <vector>

#include "display_objects.h"
#include "hud/join_panel.h"
#include "input/input_source.h"
#include "input/input_source_registry.h"
#include "player/engine/text.h"
#include "ranking_fixture.h"

namespace game_test {
namespace {

class JoinPanelTest : public RankingFixture {
 protected:
  void SetUp() override {
    RankingFixture::SetUp();
    if (HasFatalFailure()) return;
    for (int32_t c = 0; c < 4; ++c) SignIn(c, true);
  }
  void SignIn(int32_t c, bool signed_in) {
    players::Player player = players_->PlayerOf(c);
    player.signed_in = signed_in;
    players_->SetPlayer(c, player);
  }
  engine::GameObject* Drawn(const std::string& name) {
    engine::GameObject* go = MakeObject(name);
    eng().render().AddRenderer(go, eng().render().CreateMaterial(name));
    return go;
  }
  // The panel with its four rows, started.
  gref<JoinPanel> Panel() {
    engine::GameObject* holder = MakeObject("join", false);
    const gref<JoinPanel> p(AddBehaviour(holder, "JoinPanel"));
    for (uint32_t k = 0; k < 4; ++k) {
      markers_[k] = Drawn("marker" + std::to_string(k));
      texts_[k] = Drawn("text" + std::to_string(k));
      eng().text().Add(texts_[k]);
      p->rowMarkers.get()->set(k, gref<Object>(markers_[k]->wrapper));
      p->rowTexts.get()->set(k, gref<Object>(TextComponentOf(texts_[k])));
    }
    eng().scene().SetActive(holder, true, &script().ctx());
    Frame();
    return p;
  }
  void Frame(std::vector<std::pair<int32_t, int32_t>> words = {}) {
    const auto sources = script()
                             .Call<gref<InputSourceRegistry>>(fn::InputSourceRegistry_get_Instance)
                             ->sources.get();
    for (uint32_t c = 0; c < 4; ++c) sources->at(c)->buttonState.buttons = 0;
    for (const auto& [c, word] : words) sources->at(static_cast<uint32_t>(c))->buttonState.buttons = word;
    Step();
  }
  // A press of controller c, its release, and the next frame, in which a pending join resolves.
  void Press(int32_t c, int32_t word) {
    Frame({{c, word}});
    Frame();
    Frame();
  }
  std::vector<int32_t> Table() {
    const auto t = Manager()->controllerOfSlot.get();
    return {t->at(0), t->at(1), t->at(2), t->at(3)};
  }
  // Per row: the controller number shown, or "-" for a hidden row (marker and text both off).
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    for (uint32_t k = 0; k < 4; ++k) {
      const bool marker = RendererOn(markers_[k]), text = RendererOn(texts_[k]);
      EXPECT_EQ(marker, text) << k;
      rows.push_back(marker ? eng().text().TextOf(texts_[k])->text : "-");
    }
    return rows;
  }
  int32_t Humans() { return Manager()->humanPlayerCount; }
  size_t OrdersHandedOn() {
    size_t n = 0;
    for (const auto& m : messages_) n += m == "Controllers: order set";
    return n;
  }

  engine::GameObject* markers_[4] = {};
  engine::GameObject* texts_[4] = {};
};

TEST_F(JoinPanelTest, ThreeJoinsAndALeaveFromTheFirstRow) {
  Manager()->humanPlayerCount = 3;
  const gref<JoinPanel> p = Panel();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"3", "-", "-", "-"}));
  EXPECT_EQ(Humans(), 1);
  struct Step {
    int32_t controller, word;
    std::vector<int32_t> table;
    std::vector<std::string> rows;
    int32_t humans;
  };
  const Step steps[] = {
      {1, kJpJoinButton, {2, 1, 0, 3}, {"3", "2", "-", "-"}, 2},
      {3, kJpJoinButton, {2, 1, 3, 0}, {"3", "2", "4", "-"}, 3},
      {0, kJpJoinButton, {2, 1, 3, 0}, {"3", "2", "4", "1"}, 4},
      {1, kJpLeaveButton, {2, 3, 0, 1}, {"3", "4", "1", "-"}, 3},
  };
  size_t orders = OrdersHandedOn();
  for (const Step& s : steps) {
    SCOPED_TRACE(::testing::Message() << "controller " << s.controller);
    Press(s.controller, s.word);
    EXPECT_EQ(Table(), s.table);
    EXPECT_EQ(Rows(), s.rows);
    EXPECT_EQ(Humans(), s.humans);
    EXPECT_EQ(p->playerCount.get(), s.humans);
    EXPECT_EQ(OrdersHandedOn(), ++orders);
  }
  const auto slots = p->slotOfController.get();
  EXPECT_EQ((std::vector<int32_t>{slots->at(0), slots->at(1), slots->at(2), slots->at(3)}),
            (std::vector<int32_t>{2, 0, 0, 1}));
  // Player one's controller never joins or leaves.
  Press(2, kJpJoinButton | kJpLeaveButton);
  EXPECT_EQ(Table(), (std::vector<int32_t>{2, 3, 0, 1}));
  EXPECT_EQ(p->playerCount.get(), 3);
}

TEST_F(JoinPanelTest, TheLastRowLeavesAloneAndTheTableKeepsItsOrder) {
  const gref<JoinPanel> p = Panel();
  Press(3, kJpJoinButton);
  Press(0, kJpJoinButton);
  ASSERT_EQ(Table(), (std::vector<int32_t>{2, 3, 0, 1}));
  Press(0, kJpLeaveButton);
  EXPECT_EQ(Table(), (std::vector<int32_t>{2, 3, 0, 1}));
  EXPECT_EQ(Rows(), (std::vector<std::string>{"3", "4", "-", "-"}));
  EXPECT_EQ(Humans(), 2);
  EXPECT_EQ(p->slotOfController.get()->at(0), 0);
  Press(0, kJpJoinButton);  // back in the same slot
  EXPECT_EQ(Rows(), (std::vector<std::string>{"3", "4", "1", "-"}));
  Press(3, kJpLeaveButton);  // the first of two rows leaves: the second moves up
  EXPECT_EQ(Table(), (std::vector<int32_t>{2, 0, 3, 1}));
  EXPECT_EQ(Rows(), (std::vector<std::string>{"3", "1", "-", "-"}));
  Press(0, kJpLeaveButton);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"3", "-", "-", "-"}));
  EXPECT_EQ(Humans(), 1);
  Press(1, kJpLeaveButton);  // not in: nothing
  EXPECT_EQ(Humans(), 1);
}

TEST_F(JoinPanelTest, PressesNeedAReleaseAndStartIsIgnoredAtFour) {
  const gref<JoinPanel> p = Panel();
  for (int i = 0; i < 5; ++i) Frame({{1, kJpJoinButton}});  // held: one press
  EXPECT_EQ(p->playerCount.get(), 1);
  Frame();
  Frame();
  EXPECT_EQ(p->playerCount.get(), 2);
  Press(0, kJpJoinButton);
  Press(3, kJpJoinButton | kJpLeaveButton);  // out: only the start path
  EXPECT_EQ(p->playerCount.get(), 4);
  const size_t screens = players_->sign_in_requests().size();
  for (const int32_t c : {0, 1, 3}) Press(c, kJpJoinButton);
  EXPECT_EQ(p->playerCount.get(), 4);
  EXPECT_EQ(Table(), (std::vector<int32_t>{2, 1, 0, 3}));
  const auto pending = p->signInPending.get();
  for (uint32_t c = 0; c < 4; ++c) EXPECT_FALSE(pending->at(c)) << c;
  EXPECT_EQ(players_->sign_in_requests().size(), screens);
  Press(1, kJpJoinButton | kJpLeaveButton);  // in: only the back path
  EXPECT_EQ(p->playerCount.get(), 3);
  EXPECT_EQ(Table(), (std::vector<int32_t>{2, 0, 3, 1}));
}

TEST_F(JoinPanelTest, ASignedOutControllerJoinsAfterTheSignInScreen) {
  const gref<JoinPanel> p = Panel();
  SignIn(1, false);
  players_->set_system_overlay_showing(true);
  Press(1, kJpJoinButton);
  using Request = players::ConsolePlayers::SignInRequest;
  EXPECT_EQ(players_->sign_in_requests(), (std::vector<Request>{{kJpSignInPanes, kJpSignInFlags, -1}}));
  for (int i = 0; i < 3; ++i) Press(1, 0x01);  // new readings while the screen shows
  EXPECT_TRUE(p->signInPending.get()->at(1));
  EXPECT_EQ(p->playerCount.get(), 1);
  players_->set_system_overlay_showing(false);  // closed without a profile: out
  Frame();
  EXPECT_FALSE(p->signInPending.get()->at(1));
  EXPECT_EQ(p->playerCount.get(), 1);
  players_->set_system_overlay_showing(true);
  Press(1, kJpJoinButton);  // asked again
  EXPECT_EQ(players_->sign_in_requests().size(), 2u);
  SignIn(1, true);
  players_->set_system_overlay_showing(false);
  Frame();
  EXPECT_EQ(p->playerCount.get(), 2);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"3", "2", "-", "-"}));
  Press(3, kJpJoinButton);  // signed in: no screen
  EXPECT_EQ(players_->sign_in_requests().size(), 2u);
  EXPECT_EQ(p->playerCount.get(), 3);
}

// Two pending joins for the last slot: the panel holds four players, so the one resolved second
// is dropped. Only one controller is out at three players, so the test gives the second flag to
// a joined controller; without the slot test its join would write a fifth slot.
TEST_F(JoinPanelTest, TwoPendingJoinsForTheLastSlotJoinOne) {
  const gref<JoinPanel> p = Panel();
  Press(1, kJpJoinButton);
  Press(3, kJpJoinButton);
  ASSERT_EQ(p->playerCount.get(), 3);
  players_->set_system_overlay_showing(true);
  Frame({{0, kJpJoinButton}});
  Frame();
  p->signInPending.get()->set(3, true);
  players_->set_system_overlay_showing(false);
  Frame({{3, 0x01}});  // controller 0 joins; controller 3's pending join finds the panel full
  EXPECT_EQ(p->playerCount.get(), 4);
  EXPECT_EQ(Humans(), 4);
  EXPECT_EQ(Table(), (std::vector<int32_t>{2, 1, 3, 0}));
  EXPECT_FALSE(p->signInPending.get()->at(3));
  EXPECT_FALSE(p->signInPending.get()->at(0));
  EXPECT_EQ(Rows(), (std::vector<std::string>{"3", "2", "4", "1"}));
  EXPECT_EQ(p->previousButtons.get()->at(3), 0x01);  // the frame went on past it
}

}  // namespace
}  // namespace game_test
