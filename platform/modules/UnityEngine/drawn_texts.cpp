// The texts of the frame the engine drew last, for the test harness: its capture of a frame logs
// them beside the picture, so that a run of the program can be checked against what it shows.
#include "player/managed/array.h"
#include "unity_engine.h"

uint32_t Rendering_GetDrawnTexts(Frame&) {
  std::vector<std::string> texts;
  for (const engine::DrawRecord& draw : Current().render().draw_log().draws) {
    if (!draw.text.empty()) texts.push_back(draw.text);
  }
  const uint32_t array = managed::NewArray(managed::FindClass("System.String"),
                                           static_cast<int32_t>(texts.size()));
  for (uint32_t i = 0; i < texts.size(); ++i) {
    script::Store<uint32_t>(managed::ArrayElementAddress(array, i), ToGuest(texts[i]).address);
  }
  return array;
}
