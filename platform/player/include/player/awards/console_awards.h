// The console's awards: each controller's player holds the awards granted to it, kept below an
// awards root (the user-data root's "awards" folder) in one file per controller,
// <root>/<controller>, one decimal award id a line. An award is recorded once per player: a grant
// of an award the player holds already changes nothing. What a player holds is read from its file
// at every query, so a later run of the program sees the awards of earlier runs.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#define AWARDS_API __attribute__((visibility("default")))

namespace awards {

inline constexpr int32_t kControllerCount = 4;

class AWARDS_API ConsoleAwards {
 public:
  // An empty root: no awards device (every grant is refused).
  explicit ConsoleAwards(std::filesystem::path root);

  const std::filesystem::path& root() const { return root_; }

  // Grants award `id` to the controller's player: true when it is recorded now, false when the
  // player held it already or the grant is refused (no root, an invalid controller, an I/O error).
  // A new award writes one log line.
  bool Grant(int32_t controller, int32_t id);
  // The awards the controller's player holds, in the order they were granted.
  std::vector<int32_t> Granted(int32_t controller) const;

 private:
  std::filesystem::path FileOf(int32_t controller) const;
  std::filesystem::path root_;
};

// The awards the engine's award function works on (null: none, every grant is refused).
AWARDS_API ConsoleAwards* CurrentAwards();
AWARDS_API void SetCurrentAwards(ConsoleAwards* awards);

}  // namespace awards
