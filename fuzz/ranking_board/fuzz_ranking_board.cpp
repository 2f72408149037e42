// The ranking board file: any bytes as a board's file, read through the console's ranking
// service. The rows read are ranked from 1, highest value first, one per player id; written back
// and read again they are the same rows; no written name breaks its line.
#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "player/players/console_players.h"
#include "player/ranking/console_ranking.h"

namespace {

std::filesystem::path g_root;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::InitLogging();
  g_root = fuzz_support::ScratchFolder() / "ranking";
  std::filesystem::create_directories(g_root);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  players::ConsolePlayers players;
  ranking::ConsoleRanking service(g_root, &players);
  fuzz_support::WriteScratchFile(g_root / "13", data, size);
  const std::vector<ranking::Row> rows = service.Board(13);
  if (rows != ranking::ParseBoard(text)) fuzz_support::Fail("the file and its text read apart");

  std::set<uint64_t> ids;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].rank != static_cast<int32_t>(i + 1)) fuzz_support::Fail("ranks not from 1");
    if (i > 0 && rows[i - 1].value < rows[i].value) fuzz_support::Fail("a higher value below");
    if (!ids.insert(rows[i].player_id).second) fuzz_support::Fail("two rows of one player");
  }

  const std::string written = ranking::FormatBoard(rows);
  if (static_cast<size_t>(std::count(written.begin(), written.end(), '\n')) != rows.size()) {
    fuzz_support::Fail("a row that is not one line");
  }
  for (char c : written) {
    const auto b = static_cast<unsigned char>(c);
    if ((b < 0x20 && c != '\n') || b == 0x7F) fuzz_support::Fail("a control byte written");
  }
  if (ranking::ParseBoard(written) != rows) fuzz_support::Fail("rows written and read differ");

  // The same bytes as a name: one line, read back unchanged.
  if (service.PutRow(14, 1, 1, text)) {
    const std::vector<ranking::Row> named = service.Board(14);
    if (named.size() != 1 || named[0].name != text) fuzz_support::Fail("a name not kept");
  }
  return 0;
}
