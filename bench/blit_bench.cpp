// The engine's CPU blits at the console's frame size, each fast blit beside the reference blit of
// the same pixels (every pixel sampled and converted on its own) and the baseline, all measured
// in the same run: a copy (what the main camera's effects draw in a match), a pass of the picture
// adjustment, and a multi-tap blur of a quarter-size buffer.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "player/engine/engine.h"
#include "support/script_fixture.h"
#include "support/test_engine.h"

namespace {

constexpr uint32_t kWidth = 1280, kHeight = 720;

enum class Through { kCopy, kPictureAdjust, kGlowBlur };

// An engine at the frame size, a source of random bytes and a destination, as a blit of the
// camera's chain has them.
struct BlitWorld {
  testing_support::ScriptRuntime script;
  std::unique_ptr<engine::Engine> eng;
  engine::RenderTexture* source = nullptr;
  engine::RenderTexture* destination = nullptr;
  engine::Material* material = nullptr;

  BlitWorld(uint32_t w, uint32_t h, const char* shader) {
    eng = testing_support::MakeTestEngine(script, kWidth, kHeight);
    engine::Rendering& render = eng->render();
    render.set_cpu_pixels(true);
    source = render.CreateRenderTexture(w, h, 0);
    destination = render.CreateRenderTexture(w, h, 0);
    render.CreateSurface(*source);
    std::mt19937 random(17);
    for (uint8_t& b : source->surface.pixels) b = static_cast<uint8_t>(random() & 0xFF);
    if (shader) {
      material = render.CreateMaterial(shader);
      material->shader = shader;
      material->pass_count = render.FindShader(shader)->pass_count;
      material->floats["_Brightness"] = 0.1f;
      material->floats["_Contrast"] = 0.2f;
      material->floats["_Saturation"] = -0.3f;
    }
  }
  ~BlitWorld() { testing_support::DropTestEngine(eng); }
};

void Blits(benchmark::State& state, Through through, bool fast) {
  const bool quarter = through == Through::kGlowBlur;
  const char* shader = through == Through::kPictureAdjust ? "Hidden/Picture Adjust"
                       : quarter                          ? "Hidden/Glow Blur"
                                                          : nullptr;
  BlitWorld world(quarter ? kWidth / 4 : kWidth, quarter ? kHeight / 4 : kHeight, shader);
  engine::Rendering& render = world.eng->render();
  render.set_fast_blits(fast);
  const std::vector<std::array<float, 2>> taps = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
  for (auto _ : state) {
    if (quarter) {
      render.BlitMultiTap(world.source, world.destination, *world.material, taps);
    } else {
      render.Blit(world.source, world.destination, world.material, -1);
    }
    benchmark::DoNotOptimize(world.destination->surface.pixels.data());
  }
}

// Each blit, fast and as the reference draws it.
BENCHMARK_CAPTURE(Blits, Copy_1280x720, Through::kCopy, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Blits, Copy_1280x720_Reference, Through::kCopy, false)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Blits, PictureAdjust_1280x720, Through::kPictureAdjust, true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Blits, PictureAdjust_1280x720_Reference, Through::kPictureAdjust, false)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Blits, GlowBlurFourTaps_320x180, Through::kGlowBlur, true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Blits, GlowBlurFourTaps_320x180_Reference, Through::kGlowBlur, false)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
