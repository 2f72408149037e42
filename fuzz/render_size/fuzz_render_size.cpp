// The render size variables: ZANDREL_RENDER_WIDTH and ZANDREL_RENDER_HEIGHT as any texts. The
// first byte says which of the two variables exist; the rest holds the width's text, a zero byte
// and the height's text.
#include <cstring>
#include <string>

#include "display.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t present = data[0];
  const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const size_t split = rest.find('\0');
  const std::string width = rest.substr(0, split);
  const std::string height = split == std::string::npos ? std::string() : rest.substr(split + 1);
  const RenderSizeChoice choice = ChooseRenderSize((present & 1) ? width.c_str() : nullptr,
                                                   (present & 2) ? height.c_str() : nullptr);
  const RenderSize& s = choice.size;
  if (choice.refused && !(s == kDefaultRenderSize)) fuzz_support::Fail("refused but not default");
  if ((present & 3) == 0 && (choice.refused || !(s == kDefaultRenderSize))) {
    fuzz_support::Fail("a size without variables");
  }
  // Whatever is accepted lies within the limits.
  const bool within = s.width >= 640 && s.width <= 3840 && s.height >= 480 && s.height <= 2160 &&
                      ((s.width + 79) / 80) * ((s.height + 15) / 16) <= 832;
  if (!within) fuzz_support::Fail("a size outside the limits");
  return 0;
}
