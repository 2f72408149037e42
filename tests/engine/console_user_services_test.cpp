// The console's user services of the start screen through their guest addresses, over the console
// player's players: the system language, the sign-in state and its name, the second user test and
// the user request, the sign-in queries, the recorded calls and the SystemLanguage names; and
// what they answer with no players.
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "player/players/console_players.h"

namespace engine_test {
namespace {

using players::ConsolePlayers;

constexpr uint32_t kSystemLanguage = 0x89290000;
constexpr uint32_t kSignInState = 0x89290010;
constexpr uint32_t kUserReady = 0x89290020;
constexpr uint32_t kRequestUser = 0x89290030;
constexpr uint32_t kQuerySignIn2 = 0x89290040;
constexpr uint32_t kQuerySignIn3 = 0x89290050;
constexpr uint32_t kStartUpCall = 0x89290060;
constexpr uint32_t kAcceptController = 0x89290070;
constexpr uint32_t kAcceptDone = 0x89290080;
constexpr uint32_t kLanguageName = 0x89290090;
constexpr uint32_t kSignInStateName = 0x892900A0;

class ConsoleUserServicesTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    if (HasFatalFailure()) return;
    // The guest functions find the players through this current pointer, so a test can set state
    // on players_ and read it back through a guest call.
    players::SetCurrentPlayers(&players_);
  }
  void TearDown() override {
    // players_ is a member of the fixture, so the pointer to it is cleared before the fixture goes
    // away.
    players::SetCurrentPlayers(nullptr);
    EngineTest::TearDown();
  }
  // Only the two flags vary between the cases; the ids and the name are filled with fixed values.
  static players::Player Player(bool signed_in, bool online) {
    return {.signed_in = signed_in, .online = online, .id = 0, .second_id = 0, .name = ""};
  }
  // The guest function returns a reference to a guest string, which is read into a host string for
  // comparing.
  std::string Name(uint32_t function, int32_t value) {
    return script().ReadString(script().Call<uint32_t>(function, value));
  }

  ConsolePlayers players_;
};

TEST_F(ConsoleUserServicesTest, SystemLanguageIsEnglishUntilSet) {
  // 10 is the value that the language name test below reads as "English", and 34 is "Spanish".
  EXPECT_EQ(script().Call<int32_t>(kSystemLanguage), 10);
  players_.set_system_language(34);
  EXPECT_EQ(script().Call<int32_t>(kSystemLanguage), 34);
  // The region that goes with the default language is outside the two European ones.
  EXPECT_NE(engine::kDefaultGameRegion, 0x2FE);
  EXPECT_NE(engine::kDefaultGameRegion, 0x2FF);
}

TEST_F(ConsoleUserServicesTest, SignInStateFollowsThePlayerAndHasANameLogged) {
  struct Case {
    players::Player player;
    int32_t state;
    const char* name;
    int32_t query;  // both sign-in queries
  };
  const Case cases[] = {
      {Player(false, false), 0, "NotSignedIn", 0},
      {Player(true, false), 1, "SignedInLocally", 1},
      {Player(true, true), 2, "SignedInOnline", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each round overwrites the same slot, 3, the last in range, so an answer kept from the round
    // before would fail.
    players_.SetPlayer(3, c.player);
    const int32_t state = script().Call<int32_t>(kSignInState, 3);
    EXPECT_EQ(state, c.state);
    EXPECT_EQ(Name(kSignInStateName, state), c.name);
    // Both queries give 1 for a local and an online sign-in alike: they tell whether someone is
    // signed in, not how.
    EXPECT_EQ(script().Call<int32_t>(kQuerySignIn2, 3, 0), c.query);
    EXPECT_EQ(script().Call<int32_t>(kQuerySignIn3, 3, 1, 0), c.query);
  }
  // A value with no state of its own, above or below the range, is written as its number.
  EXPECT_EQ(Name(kSignInStateName, 3), "3");
  EXPECT_EQ(Name(kSignInStateName, -1), "-1");
}

TEST_F(ConsoleUserServicesTest, TheSecondUserTestPassesOnceTheUserWasRequested) {
  EXPECT_FALSE(script().Call<bool>(kUserReady, 1));
  script().Call(kRequestUser, 1);
  EXPECT_TRUE(script().Call<bool>(kUserReady, 1));
  EXPECT_FALSE(script().Call<bool>(kUserReady, 2));  // per controller
  EXPECT_EQ(players_.user_requests(), (std::vector<int32_t>{1}));

  // Queued answers come first, each once; then the rule again.
  players_.QueueUserReadyAnswers(1, {false, true, false});
  // The three queued answers are used up in order, even where they contradict the request already
  // made. The fourth call finds the queue empty and gets true from the rule, as controller 1 was
  // requested.
  for (bool expected : {false, true, false, true}) {
    EXPECT_EQ(script().Call<bool>(kUserReady, 1), expected);
  }
  // Two calls before the queue was filled and four in the loop make 6, so queued answers count as
  // queries too.
  EXPECT_EQ(players_.user_ready_queries(1), 6);
  EXPECT_EQ(players_.user_ready_queries(2), 1);

  // Outside 0-3: no user; the request is still recorded.
  script().Call(kRequestUser, 7);
  EXPECT_FALSE(script().Call<bool>(kUserReady, 7));
  // The call just made for 7 is answered without being counted, unlike those for controllers 1 and
  // 2.
  EXPECT_EQ(players_.user_ready_queries(7), 0);
  EXPECT_EQ(players_.user_requests(), (std::vector<int32_t>{1, 7}));
}

TEST_F(ConsoleUserServicesTest, TheCallsOfTheStartUpAndOfAnAcceptanceAreRecorded) {
  script().Call(kStartUpCall, 0);
  script().Call(kStartUpCall, 0x10000);
  script().Call(kAcceptController, 2);
  script().Call(kAcceptDone);
  using Call = ConsolePlayers::OpenCall;
  // All three functions write to one list, so the order between them is checked as well. The last
  // takes no argument and is recorded with -1.
  EXPECT_EQ(players_.open_calls(),
            (std::vector<ConsolePlayers::OpenCallRecord>{{Call::kStartUp, 0},
                                                         {Call::kStartUp, 0x10000},
                                                         {Call::kAcceptController, 2},
                                                         {Call::kAcceptDone, -1}}));
}

TEST_F(ConsoleUserServicesTest, SystemLanguageNames) {
  struct Case {
    int32_t value;
    const char* name;
  };
  // The samples include both sides of the upper end: 40 still has a name, while 41 and the
  // negative value come back as their digits.
  const Case cases[] = {{0, "Afrikaans"}, {10, "English"}, {11, "Estonian"}, {14, "French"},
                        {15, "German"},   {21, "Italian"}, {34, "Spanish"},  {40, "Unknown"},
                        {41, "41"},       {-2, "-2"}};
  for (const Case& c : cases) EXPECT_EQ(Name(kLanguageName, c.value), c.name) << c.value;
}

TEST_F(ConsoleUserServicesTest, WithoutPlayersNobodyIsThere) {
  // Takes away the players that SetUp installed. Every service must still answer: the default
  // language, signed out, not ready.
  players::SetCurrentPlayers(nullptr);
  EXPECT_EQ(script().Call<int32_t>(kSystemLanguage), ConsolePlayers::kDefaultSystemLanguage);
  EXPECT_EQ(script().Call<int32_t>(kSignInState, 0), 0);
  EXPECT_FALSE(script().Call<bool>(kUserReady, 0));
  EXPECT_EQ(script().Call<int32_t>(kQuerySignIn2, 0, 0), 0);
  EXPECT_EQ(script().Call<int32_t>(kQuerySignIn3, 0, 1, 0), 0);
  // Calls that return nothing must also come back normally when there are no players to record
  // them.
  script().Call(kRequestUser, 0);
  script().Call(kAcceptDone);
  // players_ still exists but is no longer current, so nothing may have reached it.
  EXPECT_TRUE(players_.user_requests().empty());
  EXPECT_TRUE(players_.open_calls().empty());
}

}  // namespace
}  // namespace engine_test
