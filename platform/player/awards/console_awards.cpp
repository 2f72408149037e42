/*
 * Keeps the award ids granted to each controller in a text file, one whole number per line, named
 * after the controller's number under a root folder. Grant first reads the file through Granted,
 * so an id already held is not added again, then appends a line. Nothing is cached, so each query
 * reads the file anew. An empty root or a controller out of range has no file: queries then give
 * no ids and grants fail.
 */
#include "player/awards/console_awards.h"

#include <charconv>
#include <fstream>
#include <string>
#include <system_error>
#include <utility>

#include "player/console_player.h"
#include "rex/logging.h"

namespace awards {

namespace {

// A plain pointer that owns nothing: whoever sets it keeps the object alive, and sets null before
// destroying it.
ConsoleAwards* g_current = nullptr;

}  // namespace

ConsoleAwards::ConsoleAwards(std::filesystem::path root) : root_(std::move(root)) {}

std::filesystem::path ConsoleAwards::FileOf(int32_t controller) const {
  if (root_.empty() || controller < 0 || controller >= kControllerCount) return {};
  return root_ / std::to_string(controller);
}

std::vector<int32_t> ConsoleAwards::Granted(int32_t controller) const {
  std::vector<int32_t> ids;
  const std::filesystem::path path = FileOf(controller);
  if (path.empty()) return ids;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    int32_t id = 0;
    const auto [end, ec] = std::from_chars(line.data(), line.data() + line.size(), id);
    // A line that is not a whole number is no award (a torn or foreign line is skipped).
    if (ec == std::errc() && end == line.data() + line.size()) ids.push_back(id);
  }
  return ids;
}

// True means newly recorded. False covers both an id already held and a failed write.
bool ConsoleAwards::Grant(int32_t controller, int32_t id) {
  const std::filesystem::path path = FileOf(controller);
  if (path.empty()) return false;
  for (int32_t held : Granted(controller)) {
    if (held == id) return false;
  }
  std::error_code ec;
  std::filesystem::create_directories(root_, ec);
  if (ec) {
    REX_LOG_WARN(player::PlayerLogCategory(), "Awards: cannot make {}: {}", root_.string(),
                 ec.message());
    return false;
  }
  std::ofstream out(path, std::ios::app);
  out << id << '\n';
  // Output is buffered, so a write error may show in the stream's state only after the flush.
  out.flush();
  if (!out) {
    REX_LOG_WARN(player::PlayerLogCategory(), "Awards: cannot write {}", path.string());
    return false;
  }
  REX_LOG_INFO(player::PlayerLogCategory(), "Award {} granted to the player of controller {}", id,
               controller);
  return true;
}

ConsoleAwards* CurrentAwards() { return g_current; }
void SetCurrentAwards(ConsoleAwards* awards) { g_current = awards; }

}  // namespace awards
