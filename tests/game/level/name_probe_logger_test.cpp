// NameProbeLogger on the engine's scene store: of the 80 composed names exactly the present
// ones are logged, in order, and only in a debug build; HandOver passes the behaviour itself to
// the behaviour's print.
#include <string>
#include <vector>

#include "engine_stubs.h"
#include "level_behaviour_fixture.h"
#include "level/name_probe_logger.h"

namespace game_test {
namespace {

class NameProbeLoggerTest : public LevelBehaviourFixture {
 protected:
  std::string Name(int i, int j) {
    return SlotText(kNplFirstText) + std::to_string(i) + SlotText(kNplSecondText) +
           std::to_string(j);
  }
  std::vector<std::string> Logged() {
    std::vector<std::string> out;
    for (int i = 1; i <= 4; ++i)
      for (int j = 0; j < 20; ++j)
        for (const std::string& line : script().logs().lines())
          if (line.size() >= Name(i, j).size() &&
              line.compare(line.size() - Name(i, j).size(), std::string::npos, Name(i, j)) == 0)
            out.push_back(Name(i, j));
    return out;
  }
};

TEST_F(NameProbeLoggerTest, LogsThePresentNamesInADebugBuild) {
  const auto probe = Make<NameProbeLogger>("NameProbeLogger");
  eng().scenes().RegisterScene(Name(4, 19), {});
  eng().scenes().RegisterScene(Name(2, 0), {});
  bool debug = false;
  int queries = 0;
  script().BindStub(stub::Debug_get_isDebugBuild, [&] {
    ++queries;
    return debug;
  });
  script().Call(fn::NameProbeLogger_LogPresentNames, probe);
  EXPECT_TRUE(Logged().empty());
  EXPECT_EQ(queries, 2);  // asked only for the two present names
  debug = true;
  script().Call(fn::NameProbeLogger_LogPresentNames, probe);
  EXPECT_EQ(Logged(), (std::vector<std::string>{Name(2, 0), Name(4, 19)}));
}

TEST_F(NameProbeLoggerTest, HandOverPrintsItself) {
  const auto probe = Make<NameProbeLogger>("NameProbeLogger");
  std::vector<uint32_t> printed;
  script().BindStub(stub::MonoBehaviour_print, [&](uint32_t m) { printed.push_back(m); });
  script().Call(fn::NameProbeLogger_HandOver, probe);
  EXPECT_EQ(printed, std::vector<uint32_t>{probe.address});
}

}  // namespace
}  // namespace game_test
