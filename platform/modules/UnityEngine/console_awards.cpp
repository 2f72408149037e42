// UnityEngine.ConsoleAwards: the award request over the console player's awards. Without awards
// (no user-data folder) a request is dropped.
#include "console_awards.h"

#include "player/awards/console_awards.h"
#include "unity_engine.h"

void ConsoleAwards_Award(script::Frame&, int32_t controller, int32_t id) {
  if (awards::ConsoleAwards* a = awards::CurrentAwards()) a->Grant(controller, id);
}
