// RankingTablePanel in the frame loop, on the console's ranking boards and players, the real
// platform services, text table, font set and input registry, with controller 2 as the first
// player: the shown page and its lines, the cursor marker, the window moves over every page
// crossing and back, the buttons (held, during a read, the board and view changes), the own row
// in view 1, the profile card, the online check and the reload on enable.
#include <string>
#include <vector>

#include "display_objects.h"
#include "hud/localized_text.h"
#include "hud/ranking_table_panel.h"
#include "input/input_source.h"
#include "input/input_source_registry.h"
#include "menus/state_prompt.h"
#include "player/engine/text.h"
#include "ranking_fixture.h"
#include "services/status_record.h"

namespace game_test {
namespace {

class RankingTablePanelTest : public RankingFixture {
 protected:
  static constexpr uint64_t kIdBase = 0x0000000700000000ull;

  static int64_t Value(int rank) { return 100000 - 2 * rank; }
  // `rows` players on the board, ranked 1.. by falling values ("P1" has rank 1).
  void FillBoard(int32_t board, int rows) {
    for (int i = 1; i <= rows; ++i) {
      ASSERT_TRUE(ranking_->PutRow(board, kIdBase + static_cast<uint64_t>(i), Value(i),
                                   "P" + std::to_string(i)));
    }
  }
  engine::GameObject* Drawn(const std::string& name) {
    engine::GameObject* go = MakeObject(name);
    eng().render().AddRenderer(go, eng().render().CreateMaterial(name));
    return go;
  }
  engine::GameObject* TextObject(const std::string& name) {
    engine::GameObject* go = Drawn(name);
    eng().text().Add(go);
    return go;
  }
  std::string TextOf(engine::GameObject* go) { return eng().text().TextOf(go)->text; }
  uint32_t Array(const std::vector<engine::GameObject*>& objects) {
    std::vector<uint32_t> wrappers;
    for (auto* go : objects) wrappers.push_back(go->wrapper);
    return script().NewReferenceArray("UnityEngine.GameObject", wrappers);
  }
  std::string Text(int32_t id) {
    return script().ReadString(script().Call<uint32_t>(fn::LocalizedText_GetText, id));
  }

  // The panel, started and enabled (which reads the first window), on board 13's window.
  gref<RankingTablePanel> Panel() {
    panel_object_ = MakeObject("ranking", false);
    title_ = TextObject("title");
    view_ = TextObject("view");
    table_ = TextObject("table");
    marker_ = MakeObject("marker");
    marker_->transform->local_position = {1, 2, 3};
    loading_ = Drawn("loading");
    table_object_ = Drawn("frame");
    hidden_ = Drawn("hidden");
    const gref<RankingTablePanel> p(AddBehaviour(panel_object_, "RankingTablePanel"));
    p->titleText = gref<Object>(TextComponentOf(title_));
    p->viewText = gref<Object>(TextComponentOf(view_));
    p->tableText = gref<Object>(TextComponentOf(table_));
    p->cursorMarker = gref<Object>(marker_->wrapper);
    p->loadingObjects = gref<ArrayOf<gref<Object>>>(Array({loading_}));
    p->tableObjects = gref<ArrayOf<gref<Object>>>(Array({table_object_}));
    p->hiddenAtStart = gref<ArrayOf<gref<Object>>>(Array({hidden_}));
    eng().scene().SetActive(panel_object_, true, &script().ctx());
    return p;
  }
  void SetButtons(int32_t word) {
    script()
        .Call<gref<InputSourceRegistry>>(fn::InputSourceRegistry_get_Instance)
        ->sources.get()
        ->at(kFirst)
        ->buttonState.buttons = word;
  }
  // One frame: the platform's completions, then the engine's frame with the first player's word.
  void Frame(int32_t buttons = 0) {
    SetButtons(buttons);
    Pump();
    Step();
  }
  // A press on one frame and the release on the next (which also takes over a read it started).
  void Press(int32_t buttons) {
    Frame(buttons);
    Frame(0);
  }
  gref<StatusRecord> ShownSet(gref<RankingTablePanel> p) {
    return p->resultSets.get()->at(static_cast<uint32_t>(p->showIndex.get()));
  }
  // The rank of the cursor row in the shown rows.
  int32_t CursorRank(gref<RankingTablePanel> p) {
    return ShownSet(p)->entries.get()->at(p->cursorRow)->rank.get();
  }
  static std::string Line(bool cursor, int rank) {
    auto pad = [](std::string s, size_t w) { return s.size() < w ? s + std::string(w - s.size(), ' ') : s; };
    return std::string(cursor ? "> " : "  ") + pad(std::to_string(rank), 8) +
           pad("P" + std::to_string(rank), 34) + pad(std::to_string(Value(rank)), 10) + "\n";
  }
  std::string Lines(int first_rank, int last_rank, int cursor_rank) {
    std::string text;
    for (int r = first_rank; r <= last_rank; ++r) text += Line(r == cursor_rank, r);
    return text;
  }
  float MarkerY() { return eng().scene().WorldPosition(marker_->transform).y; }

  engine::GameObject* panel_object_ = nullptr;
  engine::GameObject *title_ = nullptr, *view_ = nullptr, *table_ = nullptr;
  engine::GameObject* marker_ = nullptr;
  engine::GameObject *loading_ = nullptr, *table_object_ = nullptr, *hidden_ = nullptr;
};

TEST_F(RankingTablePanelTest, StartsWithTitlesAndReadsTheFirstWindowWhenEnabled) {
  FillBoard(13, 5);
  const gref<RankingTablePanel> p = Panel();
  EXPECT_EQ(TextOf(table_), SlotText(kRtpPlaceholderText));
  ASSERT_EQ(ranking_->reads().size(), 1u);
  EXPECT_EQ(ranking_->reads()[0].board, 13);
  EXPECT_EQ(ranking_->reads()[0].first, 1u);
  EXPECT_EQ(ranking_->reads()[0].count, 80);
  EXPECT_TRUE(RendererOn(loading_));
  EXPECT_FALSE(RendererOn(table_object_));
  EXPECT_TRUE(p->readPending);
  Frame();  // started; the read answered by this frame's pump is taken over
  EXPECT_EQ(TextOf(title_), Text(228));
  EXPECT_EQ(TextOf(view_), Text(231));
  EXPECT_FALSE(RendererOn(hidden_));
  EXPECT_EQ(p->rowsPerPage.get(), 16u);
  EXPECT_FALSE(p->readPending);
  EXPECT_FALSE(RendererOn(loading_));
  EXPECT_TRUE(RendererOn(table_object_));
  EXPECT_EQ(ShownSet(p)->status.get(), 2);
  EXPECT_EQ(ShownSet(p)->value.get(), 5u);
  EXPECT_EQ(TextOf(table_), Lines(1, 5, 1));
  EXPECT_FLOAT_EQ(MarkerY(), 2.0f);
}

TEST_F(RankingTablePanelTest, PageTwoShowsItsRowsWithTheCursorAndMarkerLine) {
  FillBoard(13, 40);
  FillBoard(15, 20);
  const gref<RankingTablePanel> p = Panel();
  Frame();
  for (const int rows : {40, 20}) {
    SCOPED_TRACE(rows);
    for (int i = 0; i < 17; ++i) Press(kRtpDownStep);
    EXPECT_EQ(p->cursorRow.get(), 17u);
    EXPECT_EQ(p->page.get(), 1u);
    EXPECT_EQ(TextOf(table_), Lines(17, rows == 40 ? 32 : 20, 18));
    EXPECT_FLOAT_EQ(MarkerY(), 2.0f - p->lineStep.get());
    Press(kRtpNextBoardButton);  // board 1 reads board 15 from its first row
    EXPECT_EQ(p->cursorRow.get(), 0u);
  }
  EXPECT_EQ(ranking_->reads().size(), 3u);
}

TEST_F(RankingTablePanelTest, OneTableOverEveryPageCrossingDownAndBackUp) {
  FillBoard(13, 112);  // windows from ranks 1 and 33 are full; the one from 65 has 48 rows
  const gref<RankingTablePanel> p = Panel();
  Frame();
  std::vector<uint32_t> windows = {p->windowStart};
  int rank = 1;
  auto move = [&](int32_t button, int step) {
    Press(button);
    rank += step;
    ASSERT_FALSE(p->readPending);
    ASSERT_LT(p->cursorRow.get(), ShownSet(p)->value.get());
    EXPECT_EQ(p->page.get(), p->cursorRow.get() / 16);
    EXPECT_EQ(CursorRank(p), rank);
    EXPECT_EQ(static_cast<uint32_t>(rank), p->windowStart + p->cursorRow);
    if (p->windowStart != windows.back()) {
      windows.push_back(p->windowStart);
      EXPECT_NE(p->cursorRow.get(), 0u);
      EXPECT_EQ(p->cursorRow.get(), step > 0 ? 16u : 47u);
    }
  };
  while (rank < 112) move(kRtpDownStep, 1);
  Press(kRtpDownStep);  // the board's last row
  EXPECT_EQ(CursorRank(p), 112);
  while (rank > 1) move(kRtpUpStep, -1);
  EXPECT_EQ(p->cursorRow.get(), 0u);
  Press(kRtpUpStep);
  EXPECT_EQ(p->cursorRow.get(), 0u);
  EXPECT_EQ(windows, (std::vector<uint32_t>{1, 33, 65, 33, 1}));
  // Down reads at row 48 of windows 1 and 33, up at row 15 of windows 65, 33 and 1.
  EXPECT_EQ(ranking_->reads().size(), 6u);
  EXPECT_EQ(ranking_->reads()[3].first, 33u);
}

TEST_F(RankingTablePanelTest, ViewOneKeepsItsWindowAndPlacesTheCursorOnTheOwnRow) {
  FillBoard(13, 150);
  FillBoard(15, 150);
  ASSERT_TRUE(ranking_->PutRow(13, kFirstId, Value(100) + 1, "First"));  // rank 100 of 151
  ASSERT_TRUE(ranking_->PutRow(15, kFirstId, Value(20) + 1, "First"));   // rank 20
  const gref<RankingTablePanel> p = Panel();
  Frame();
  Frame();
  Press(kRtpNextViewButton);
  EXPECT_EQ(p->view.get(), 1);
  EXPECT_EQ(TextOf(view_), Text(232));
  EXPECT_EQ(ranking_->reads().back().kind, ranking::ReadKind::kAroundPlayer);
  const int32_t own = Services()->ownRankingRow;
  EXPECT_EQ(p->cursorRow.get(), static_cast<uint32_t>(own));
  EXPECT_EQ(p->page.get(), static_cast<uint32_t>(own) / 16);
  EXPECT_EQ(ShownSet(p)->entries.get()->at(p->cursorRow)->playerIdLow.get(),
            static_cast<uint32_t>(kFirstId));
  const size_t reads = ranking_->reads().size();
  for (int i = 0; i < 40; ++i) Press(kRtpDownStep);
  EXPECT_EQ(ranking_->reads().size(), reads);
  EXPECT_EQ(p->cursorRow.get(), static_cast<uint32_t>(own) + 40);
  Press(kRtpNextBoardButton);
  EXPECT_EQ(ranking_->reads().back().board, 15);
  EXPECT_EQ(p->cursorRow.get(), static_cast<uint32_t>(Services()->ownRankingRow.get()));
  EXPECT_EQ(CursorRank(p), 20);
  EXPECT_EQ(p->page.get(), p->cursorRow.get() / 16);
}

TEST_F(RankingTablePanelTest, BoardsWrapBothWaysWithTheirIdsAndTitles) {
  const gref<RankingTablePanel> p = Panel();
  Frame();
  Frame();
  struct Step {
    int32_t button;
    int32_t board, id, title;
  };
  const Step steps[] = {
      {kRtpNextBoardButton, 1, 15, 229}, {kRtpNextBoardButton, 2, 14, 227},
      {kRtpNextBoardButton, 0, 13, 228}, {kRtpPreviousBoardButton, 2, 14, 227},
      {kRtpPreviousBoardButton, 1, 15, 229},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.board);
    Press(s.button);
    EXPECT_EQ(p->board.get(), s.board);
    EXPECT_EQ(ranking_->reads().back().board, s.id);
    EXPECT_EQ(ranking_->reads().back().first, 1u);
    EXPECT_EQ(TextOf(title_), Text(s.title));
  }
}

TEST_F(RankingTablePanelTest, ButtonsActOncePerPressAndStepsWaitForTheRead) {
  FillBoard(13, 40);
  const gref<RankingTablePanel> p = Panel();
  Frame();
  Frame();
  for (int i = 0; i < 4; ++i) Frame(kRtpDownStep);  // held: once
  EXPECT_EQ(p->cursorRow.get(), 1u);
  Frame(0);
  Frame(kRtpDownStep | kRtpUpStep);  // the first matching line wins
  EXPECT_EQ(p->cursorRow.get(), 2u);
  Frame(0);

  ASSERT_FALSE(p->readPending);
  ranking_->HoldCompletions(100);
  Press(kRtpPreviousBoardButton);
  ASSERT_TRUE(p->readPending);
  EXPECT_EQ(p->cursorRow.get(), 0u);
  Press(kRtpDownStep);  // ignored during the read
  EXPECT_EQ(p->cursorRow.get(), 0u);
  Press(kRtpDownStep | kRtpNextBoardButton);  // the step is passed over: the board changes
  EXPECT_EQ(p->board.get(), 0);
  Press(kRtpDownHeld);  // the other down button moves in the old rows
  EXPECT_EQ(p->cursorRow.get(), 1u);
  EXPECT_EQ(p->page.get(), 0u);  // the board change started the page over
  EXPECT_EQ(TextOf(table_), Lines(1, 16, 2));
  Press(kRtpUpHeld);
  EXPECT_EQ(p->cursorRow.get(), 0u);
  EXPECT_TRUE(p->readPending);
}

TEST_F(RankingTablePanelTest, ConfirmShowsTheProfileCardOfTheCursorRow) {
  const gref<RankingTablePanel> p = Panel();
  Frame();
  Frame();
  Press(kRtpCardButton);  // no rows
  EXPECT_TRUE(players_->profile_card_requests().empty());
  FillBoard(13, 10);
  Press(kRtpNextViewButton);
  Press(kRtpNextViewButton);
  Press(kRtpNextViewButton);  // back to view 0, read again
  Press(kRtpDownStep);
  Press(kRtpDownStep);
  Press(kRtpCardButton | kRtpNextViewButton);  // the card wins over the view
  EXPECT_EQ(p->view.get(), 0);
  using Card = players::ConsolePlayers::ProfileCardRequest;
  EXPECT_EQ(players_->profile_card_requests(), (std::vector<Card>{{kFirst, kIdBase + 3}}));
}

TEST_F(RankingTablePanelTest, AFailedOnlineCheckLeavesThroughThePromptAndAsksEveryFrame) {
  struct Case {
    bool service, signed_in;
  };
  for (const Case c : {Case{false, true}, Case{true, false}}) {
    SCOPED_TRACE(c.service);
    const gref<RankingTablePanel> p = Panel();
    engine::GameObject* prompt_object = MakeObject("prompt");
    const uint32_t prompt_wrapper = prompt_object->wrapper;  // the record dies with the object
    const gref<StatePrompt> prompt(AddBehaviour(prompt_object, "StatePrompt"));
    prompt->leaveState = 9;
    p->exitPrompt = prompt;
    Frame();
    const size_t before = players_->prompts().size();
    EXPECT_EQ(Manager()->gameState.get(), 4);  // the prompt's own state
    players_->set_online_service_available(c.service);
    players_->SetPlayer(kFirst,
                        {.online = c.signed_in, .id = kFirstId, .second_id = 0, .name = "First"});
    Frame();
    EXPECT_EQ(Manager()->gameState.get(), 9);
    Frame();
    EXPECT_FALSE(eng().scene().IsAlive(prompt_wrapper));
    Frame();
    using Prompt = players::ConsolePlayers::Prompt;
    const std::vector<Prompt> asked(players_->prompts().begin() + static_cast<long>(before),
                                    players_->prompts().end());
    EXPECT_EQ(asked, (std::vector<Prompt>(3, Prompt{kRtpOnlineNotice, kFirst})));
    const int32_t board = p->board;
    Press(kRtpNextBoardButton);  // the table still works
    EXPECT_EQ(p->board.get(), board + 1);
    players_->set_online_service_available(true);
    players_->SetPlayer(kFirst, {.online = true, .id = kFirstId, .second_id = 0, .name = "First"});
    const size_t settled = players_->prompts().size();
    Frame();
    EXPECT_EQ(players_->prompts().size(), settled);
    eng().scene().Destroy(panel_object_->wrapper);
    Frame();
  }
}

TEST_F(RankingTablePanelTest, TheTableObjectsReturnAtTheFirstRefreshAfterAReload) {
  FillBoard(13, 3);
  const gref<RankingTablePanel> p = Panel();
  Frame();
  Frame();
  ASSERT_TRUE(RendererOn(table_object_));
  eng().scene().SetActive(panel_object_, false, &script().ctx());
  eng().scene().SetActive(panel_object_, true, &script().ctx());  // shown again: reloaded
  EXPECT_FALSE(RendererOn(table_object_));
  EXPECT_TRUE(RendererOn(loading_));
  EXPECT_EQ(TextOf(table_), SlotText(kRtpPlaceholderText));
  EXPECT_TRUE(p->readPending);
  Frame();
  EXPECT_TRUE(RendererOn(table_object_));
  EXPECT_FALSE(RendererOn(loading_));
  EXPECT_EQ(TextOf(table_), Lines(1, 3, 1));
  EXPECT_EQ(ranking_->reads().size(), 2u);
}

}  // namespace
}  // namespace game_test
