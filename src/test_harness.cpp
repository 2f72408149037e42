#include "test_harness.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <deque>
#include <fstream>
#include <optional>
#include <utility>
#include <vector>

#include "diagnostics.h"
#include "rex/graphics/graphics_system.h"
#include "rex/logging.h"
#include "rex/os.h"
#include "rex/runtime.h"
#include "rex/runtime/function_dispatcher.h"
#include "rex/runtime/thread_state.h"
#include "test_input.h"

namespace rex::input {

namespace {

namespace target = harness_target;

// The nested calls run 0x4000 below the polling thread's stack pointer; callees that return a
// position or a rectangle write it 0x2000 below it, between the two stack pointers.
constexpr uint32_t kStackDrop = 0x4000;
constexpr uint32_t kResultBufferDrop = 0x2000;

constexpr double kBytesPerMiB = 1'048'576.0;
constexpr float kWideAspect = 1.8f;
constexpr float kFixedFarClip = 20.0f;
constexpr std::string_view kViewMeshName = "EditorOnly_ViewMesh";
constexpr std::string_view kInterfaceName = "_UserInterface";
constexpr std::string_view kTemplateName = "ScoreObject";

bool InfoOn() {
  spdlog::logger* logger = rex::GetLoggerRaw(rex::CoreLogCategory());
  return logger && logger->should_log(spdlog::level::info);
}

void SetLow32(PPCRegister& r, uint32_t value) {
  r.u64 = (r.u64 & 0xFFFFFFFF00000000ull) | value;
}

// Calls into the engine from the polling guest thread, on copies of its context.
class GuestCalls {
 public:
  // Nothing without the harness runtime or a guest context on the calling thread.
  static std::optional<GuestCalls> ForThisThread(rex::Runtime* runtime) {
    if (!runtime) return std::nullopt;
    rex::runtime::ThreadState* thread = rex::runtime::ThreadState::Get();
    if (!thread || !thread->context()) return std::nullopt;
    return GuestCalls(*thread->context(), runtime->virtual_membase());
  }

  // r3 and r4 set to the arguments (0 where a call takes fewer); the result from r3.
  uint32_t Word(uint32_t address, uint32_t a = 0, uint32_t b = 0) {
    PPCContext copy = Prepare();
    SetLow32(copy.r3, a);
    SetLow32(copy.r4, b);
    if (!Run(address, copy)) return 0;
    return static_cast<uint32_t>(copy.r3.u64);
  }
  // The same with the result from f1.
  float Float(uint32_t address, uint32_t a) {
    PPCContext copy = Prepare();
    SetLow32(copy.r3, a);
    SetLow32(copy.r4, 0);
    if (!Run(address, copy)) return 0.0f;
    return static_cast<float>(copy.f1.f64);
  }
  // r3 set to the argument, r4 to 0, f1 to the float argument.
  void WithFloat(uint32_t address, uint32_t a, float value) {
    PPCContext copy = Prepare();
    SetLow32(copy.r3, a);
    SetLow32(copy.r4, 0);
    copy.f1.f64 = static_cast<double>(value);
    Run(address, copy);
  }
  // A call that takes no argument registers at all (the frame counter): r3 and r4 stay as the
  // caller had them.
  uint32_t WordWithoutArguments(uint32_t address) {
    PPCContext copy = Prepare();
    if (!Run(address, copy)) return 0;
    return static_cast<uint32_t>(copy.r3.u64);
  }

  // A call that writes `count` floats to the result buffer (r3 the object, r4 the buffer).
  template <size_t N>
  std::array<float, N> Floats(uint32_t address, uint32_t object) {
    Word(address, object, buffer());
    uint8_t bytes[N * 4] = {};
    ReadGuestBytes(base_, buffer(), bytes, sizeof(bytes));
    std::array<float, N> out{};
    for (size_t i = 0; i < N; ++i) {
      const uint32_t word = (uint32_t{bytes[4 * i]} << 24) | (uint32_t{bytes[4 * i + 1]} << 16) |
                            (uint32_t{bytes[4 * i + 2]} << 8) | uint32_t{bytes[4 * i + 3]};
      out[i] = std::bit_cast<float>(word);
    }
    return out;
  }

  // A managed string's first `limit` characters, each UTF-16 unit's low 8 bits; empty for null.
  std::string Name(uint32_t object, size_t limit) {
    return ReadName(Word(target::kNameOf, object), limit);
  }
  std::string ReadName(uint32_t string, size_t limit) const {
    if (string == 0) return {};
    const int32_t length = static_cast<int32_t>(ReadGuestU32(base_, string + 8));
    if (length <= 0) return {};
    const size_t units = std::min(static_cast<size_t>(length), limit);
    std::vector<uint8_t> bytes(units * 2);
    const size_t read = ReadGuestBytes(base_, string + 12, bytes.data(), bytes.size());
    std::string name;
    for (size_t i = 0; 2 * i + 1 < read; ++i) {
      name.push_back(static_cast<char>(bytes[2 * i + 1]));  // big-endian unit: low byte second
    }
    return name;
  }

  // A managed array's element count (0 for null) and elements.
  uint32_t Count(uint32_t array) const { return array ? ReadGuestU32(base_, array + 12) : 0; }
  uint32_t Element(uint32_t array, uint32_t index) const {
    return ReadGuestU32(base_, array + 16 + 4 * index);
  }

 private:
  GuestCalls(const PPCContext& caller, uint8_t* base) : caller_(&caller), base_(base) {}

  uint32_t buffer() const { return static_cast<uint32_t>(caller_->r1.u64) - kResultBufferDrop; }

  PPCContext Prepare() const {
    PPCContext copy = *caller_;
    SetLow32(copy.r1, static_cast<uint32_t>(caller_->r1.u64) - kStackDrop);
    return copy;
  }
  // A target that no loaded image registers is not called; its result reads as 0.
  bool Run(uint32_t address, PPCContext& copy) {
    PPCFunc* fn = rex::runtime::ResolveIndirectFunction(address);
    if (!fn) return false;
    copy.ctr = address;
    copy.pending_target = address;
    fn(copy, base_);
    return true;
  }

  const PPCContext* caller_;
  uint8_t* base_;
};

void PutU16(std::vector<uint8_t>& out, size_t at, uint16_t v) {
  out[at] = static_cast<uint8_t>(v);
  out[at + 1] = static_cast<uint8_t>(v >> 8);
}
void PutU32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

constexpr uint32_t kBitmapHeaderSize = 54;

// The texts the frame just drawn shows, one line each, its line breaks written as "\n".
void LogDrawnTexts(rex::Runtime* runtime) {
  std::optional<GuestCalls> calls = GuestCalls::ForThisThread(runtime);
  if (!calls) return;
  const uint32_t texts = calls->Word(target::kDrawnTexts);
  const uint32_t count = std::min(calls->Count(texts), kMaxCapturedTexts);
  for (uint32_t i = 0; i < count; ++i) {
    std::string line;
    for (char c : calls->ReadName(calls->Element(texts, i), kCapturedTextLimit)) {
      if (c == '\n') {
        line += "\\n";
      } else {
        line.push_back(c);
      }
    }
    REX_CORE_INFO("TEST_FRAME text={}", line);
  }
}

// The list of objects of the first camera's object's type, with name, transform, position,
// layer and whether it is active in the scene (1) or not (0) of each.
void ListScene(GuestCalls& calls, uint32_t first_camera) {
  const uint32_t type = calls.Word(target::kTypeOf, calls.Word(target::kGameObjectOf, first_camera));
  const uint32_t objects = calls.Word(target::kObjectsOfType, type);
  const uint32_t count = calls.Count(objects);
  REX_CORE_INFO("DISPLAY_SCENE count={}", count);
  if (count > kMaxListedObjects) return;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t object = calls.Element(objects, i);
    const std::string name = calls.Name(object, kObjectNameLimit);
    const uint32_t transform = calls.Word(target::kGameObjectTransform, object);
    const auto pos = calls.Floats<3>(target::kPosition, transform);
    if (InfoOn()) {
      const uint32_t layer = calls.Word(target::kLayerOf, object);
      const uint32_t active = calls.Word(target::kActiveInHierarchy, object) != 0 ? 1 : 0;
      REX_CORE_INFO(
          "DISPLAY_OBJECT object={:08X} transform={:08X} name={} pos={},{},{} layer={} active={}",
          object, transform, name, pos[0], pos[1], pos[2], layer, active);
    }
  }
}

// The camera's transform tree, breadth first from its root, with the renderers of the top two
// levels and of the editor's view mesh; with hide_template, the editor-only renderers are switched
// off and the score template at depth 1 is made inactive.
void WalkTree(GuestCalls& calls, uint32_t camera, bool hide_template) {
  const uint32_t root = calls.Word(target::kRootOf, calls.Word(target::kComponentTransform, camera));
  std::deque<std::pair<uint32_t, uint32_t>> work{{root, 0}};
  for (uint32_t taken = 0; taken < kMaxTreeNodesPerCamera && !work.empty(); ++taken) {
    const auto [node, depth] = work.front();
    work.pop_front();
    const std::string name = calls.Name(node, kObjectNameLimit);
    const auto pos = calls.Floats<3>(target::kPosition, node);
    REX_CORE_INFO("DISPLAY_TREE depth={} node={:08X} name={} pos={},{},{}", depth, node, name,
                  pos[0], pos[1], pos[2]);
    if (depth <= 1 || name == kViewMeshName) {
      const uint32_t renderer = calls.Word(target::kRendererOf, node);
      REX_CORE_INFO("DISPLAY_RENDERER name={} renderer={:08X}", name, renderer);
      if (hide_template && renderer != 0 && (name == kViewMeshName || name == kInterfaceName)) {
        calls.Word(target::kSetRendererEnabled, renderer, 0);
      }
      if (hide_template && depth == 1 && name == kTemplateName) {
        const uint32_t game_object = calls.Word(target::kGameObjectOf, node);
        calls.Word(target::kSetActive, game_object, 0);
        REX_CORE_INFO("DISPLAY_TEMPLATE hidden {:08X}", game_object);
      }
    }
    const uint32_t children = calls.Word(target::kChildCount, node);
    if (children <= kMaxWalkedChildren && depth <= kMaxWalkedDepth) {
      for (uint32_t i = 0; i < children; ++i) {
        work.emplace_back(calls.Word(target::kChildAt, node, i), depth + 1);
      }
    }
  }
}

// Process-wide benchmark state; start time 0 means no benchmark runs.
struct BenchmarkState {
  int64_t start_ns = 0;
  uint32_t start_frame = 0;
};
BenchmarkState g_benchmark;

// Video memory figures of the graphics adapter, for a process that already uses DXGI. This
// platform has no DXGI, so there are none to report.
bool QueryGpuMemory(double* /*current_mib*/, double* /*budget_mib*/) { return false; }

}  // namespace

std::optional<ProbeOptions> ProbeOptionsOf(std::string_view word) {
  if (word == "camera_probe") return ProbeOptions{};
  if (word == "scene_probe") return ProbeOptions{.list_scene = true};
  if (word == "camera_fix") return ProbeOptions{.fix_cameras = true};
  if (word == "hide_template") return ProbeOptions{.hide_template = true};
  return std::nullopt;
}

bool IsBenchmarkWord(std::string_view word) { return word == "bench_start" || word == "bench_stop"; }

void CaptureTestFrame(const std::string& command_file, rex::Runtime* runtime) {
  if (!runtime) return;
  rex::graphics::GraphicsSystem* graphics = runtime->graphics_system();
  rex::graphics::Presenter* presenter = graphics ? graphics->presenter() : nullptr;
  if (!presenter) return;
  rex::graphics::RawImage frame;
  if (!presenter->CaptureGuestOutput(&frame) || frame.width == 0 || frame.height == 0) return;
  const size_t row_bytes = size_t{frame.width} * 4;
  // A frame whose rows do not fit its data cannot be read.
  if (frame.stride < row_bytes ||
      frame.data.size() < size_t{frame.stride} * (frame.height - 1) + row_bytes) {
    return;
  }

  const size_t pixel_bytes = row_bytes * frame.height;
  std::vector<uint8_t> file(kBitmapHeaderSize + pixel_bytes, 0);
  file[0] = 'B';
  file[1] = 'M';
  PutU32(file, 2, static_cast<uint32_t>(kBitmapHeaderSize + pixel_bytes));
  PutU32(file, 10, kBitmapHeaderSize);
  PutU32(file, 14, 40);
  PutU32(file, 18, frame.width);
  PutU32(file, 22, static_cast<uint32_t>(-static_cast<int32_t>(frame.height)));  // top-down
  PutU16(file, 26, 1);
  PutU16(file, 28, 32);
  uint8_t* out = file.data() + kBitmapHeaderSize;
  for (uint32_t y = 0; y < frame.height; ++y) {
    const uint8_t* row = frame.data.data() + size_t{y} * frame.stride;
    for (uint32_t x = 0; x < frame.width; ++x, out += 4) {
      out[0] = row[4 * x + 2];
      out[1] = row[4 * x + 1];
      out[2] = row[4 * x + 0];
      out[3] = 255;
    }
  }

  std::ofstream bmp(command_file + ".bmp", std::ios::binary | std::ios::trunc);
  if (!bmp) return;
  bmp.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  bmp.close();
  LogDrawnTexts(runtime);
  REX_CORE_INFO("TEST_FRAME captured {}x{} to {}.bmp", frame.width, frame.height, command_file);
}

void StopTest() {
  REX_CORE_INFO("Internal test process stopped by the developer harness");
  rex::FlushLogs();
  rex::os::ExitProcessNow(0);
}

void ProbeCameras(const ProbeOptions& options, rex::Runtime* runtime) {
  std::optional<GuestCalls> calls = GuestCalls::ForThisThread(runtime);
  if (!calls) return;
  const uint32_t cameras = calls->Word(target::kAllCameras);
  const uint32_t count = calls->Count(cameras);
  REX_CORE_INFO("DISPLAY_CAMERAS count={}", count);
  if (count > kMaxProbedCameras) return;
  if (options.list_scene && count > 0) ListScene(*calls, calls->Element(cameras, 0));

  for (uint32_t index = 0; index < count; ++index) {
    const uint32_t camera = calls->Element(cameras, index);
    const float aspect = calls->Float(target::kAspect, camera);
    const uint32_t orthographic = calls->Word(target::kOrthographic, camera);
    const std::string name = calls->Name(camera, kCameraNameLimit);
    if (InfoOn()) {
      const uint32_t culling_mask = calls->Word(target::kCullingMask, camera);
      const float far_clip = calls->Float(target::kFarClip, camera);
      REX_CORE_INFO("DISPLAY_CAMERA_NAME {} name={} orthographic={} culling_mask={:08X} far_clip={}",
                    index, name, orthographic, culling_mask, far_clip);
    }
    if (!options.fix_cameras) WalkTree(*calls, camera, options.hide_template);
    if (options.fix_cameras && orthographic != 0 && aspect > kWideAspect) {
      calls->WithFloat(target::kSetFarClip, camera, kFixedFarClip);
    }
    const auto rect = calls->Floats<4>(target::kViewport, camera);
    const auto pixel = calls->Floats<4>(target::kPixelRect, camera);
    REX_CORE_INFO("DISPLAY_CAMERA {} object={:08X} aspect={} rect={},{},{},{} "
                  "pixel_rect={},{},{},{}",
                  index, camera, aspect, rect[0], rect[1], rect[2], rect[3], pixel[0], pixel[1],
                  pixel[2], pixel[3]);
  }
}

void HideObject(std::string_view hex_address, rex::Runtime* runtime) {
  uint32_t value = 0;
  if (!ParseHexWord(hex_address, &value)) return;
  std::optional<GuestCalls> calls = GuestCalls::ForThisThread(runtime);
  if (!calls || static_cast<int32_t>(value) < 0x20000000) return;
  calls->Word(target::kSetActive, value, 0);
  REX_CORE_INFO("DISPLAY_OBJECT_HIDDEN {:08X}", value);
}

std::optional<uint32_t> EngineFrameCount(rex::Runtime* runtime) {
  std::optional<GuestCalls> calls = GuestCalls::ForThisThread(runtime);
  if (!calls) return std::nullopt;
  return calls->WordWithoutArguments(target::kFrameCount);
}

void Benchmark(std::string_view word, rex::Runtime* runtime, int64_t now_ns) {
  const std::optional<uint32_t> frame_count = EngineFrameCount(runtime);
  if (!frame_count) return;
  const uint32_t frame = *frame_count;
  if (word == "bench_start") {
    g_benchmark.start_frame = frame;
    g_benchmark.start_ns = now_ns;
    REX_CORE_INFO("BENCH started frame={}", frame);
    return;
  }
  if (word != "bench_stop" || g_benchmark.start_ns == 0) return;
  const double seconds = static_cast<double>(now_ns - g_benchmark.start_ns) / 1e9;
  const uint32_t frames = frame - g_benchmark.start_frame;
  const double fps = static_cast<double>(frames) / seconds;
  rex::os::ProcessMemoryCounters memory;
  rex::os::GetProcessMemoryCounters(&memory);
  REX_CORE_INFO("BENCH frames={} seconds={:.3f} fps={:.2f} working_set_mib={:.1f} "
                "private_commit_mib={:.1f}",
                frames, seconds, fps, static_cast<double>(memory.working_set_bytes) / kBytesPerMiB,
                static_cast<double>(memory.private_commit_bytes) / kBytesPerMiB);
  if (rex::os::IsModuleLoaded("dxgi.dll")) {
    double current_mib = 0.0, budget_mib = 0.0;
    if (QueryGpuMemory(&current_mib, &budget_mib)) {
      REX_CORE_INFO("BENCH_GPU current_local_mib={:.1f} budget_mib={:.1f}", current_mib, budget_mib);
    }
  }
  g_benchmark.start_ns = 0;
}

}  // namespace rex::input
