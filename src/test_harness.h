// The test harness commands of the test controller: a frame capture to a bitmap, a clean stop,
// probes that list the engine's cameras, scene objects and transform trees (with corrections that
// hide the editor's template objects or shorten wide cameras' far clip), hiding a chosen game
// object, and a benchmark of frames per second and memory between two commands.
//
// They run inside the controller's pad poll, on the guest thread that polls, under the driver
// mutex. They reach the engine by nested guest calls on a copy of that thread's context (stack
// pointer 0x4000 below the caller's, results returned by value in a buffer 0x2000 below it);
// without the harness runtime or a guest context on the calling thread they do nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rex {
class Runtime;
}

namespace rex::input {

// Console engine functions the harness calls, by guest address.
namespace harness_target {
inline constexpr uint32_t kAllCameras = 0x823DF7D8;
inline constexpr uint32_t kGameObjectOf = 0x823E3E28;
inline constexpr uint32_t kTypeOf = 0x82499F98;
inline constexpr uint32_t kObjectsOfType = 0x823E2D88;
inline constexpr uint32_t kNameOf = 0x823E3078;
inline constexpr uint32_t kGameObjectTransform = 0x823E5850;
inline constexpr uint32_t kComponentTransform = 0x823E32E8;
inline constexpr uint32_t kRootOf = 0x823E7108;
inline constexpr uint32_t kChildCount = 0x823E7168;
inline constexpr uint32_t kChildAt = 0x823E7578;
inline constexpr uint32_t kPosition = 0x823E6568;
inline constexpr uint32_t kLayerOf = 0x823E5E68;
inline constexpr uint32_t kActiveInHierarchy = 0x89121020;
inline constexpr uint32_t kRendererOf = 0x823E3768;
inline constexpr uint32_t kSetRendererEnabled = 0x823C3320;
inline constexpr uint32_t kSetActive = 0x892005C0;
inline constexpr uint32_t kAspect = 0x823DFFE8;
inline constexpr uint32_t kOrthographic = 0x823DFE10;
inline constexpr uint32_t kCullingMask = 0x823DFAF8;
inline constexpr uint32_t kFarClip = 0x823E00D0;
inline constexpr uint32_t kSetFarClip = 0x823DFB70;
inline constexpr uint32_t kViewport = 0x823E02D8;
inline constexpr uint32_t kPixelRect = 0x823E0400;
inline constexpr uint32_t kFrameCount = 0x823E7900;
// The engine module's list of the texts the last drawn frame shows (a string array).
inline constexpr uint32_t kDrawnTexts = 0x89190000;
}  // namespace harness_target

// Bounds of the probes' work inside one pad poll.
inline constexpr uint32_t kMaxProbedCameras = 32;
inline constexpr uint32_t kMaxListedObjects = 9'999;
inline constexpr uint32_t kMaxTreeNodesPerCamera = 400;
inline constexpr uint32_t kMaxWalkedChildren = 199;
inline constexpr uint32_t kMaxWalkedDepth = 11;
inline constexpr size_t kObjectNameLimit = 100;
inline constexpr size_t kCameraNameLimit = 128;
// Bounds of a capture's text lines.
inline constexpr uint32_t kMaxCapturedTexts = 400;
inline constexpr size_t kCapturedTextLimit = 200;

inline constexpr std::string_view kHideObjectPrefix = "hide_object:";

// What a probe word asks for: "camera_probe" none of the three, "scene_probe" the scene list,
// "camera_fix" the far-clip fix (and no tree walk), "hide_template" the template hiding.
struct ProbeOptions {
  bool list_scene = false;
  bool fix_cameras = false;
  bool hide_template = false;
};
// The options of one of the four probe words; nothing for any other word.
std::optional<ProbeOptions> ProbeOptionsOf(std::string_view word);
// "bench_start" or "bench_stop".
bool IsBenchmarkWord(std::string_view word);

// Captures the presenter's current guest frame to command_file + ".bmp": a 32-bit top-down
// bitmap, blue, green, red and 255 per pixel. Nothing without a runtime, a graphics system, a
// presenter or a captured frame; a file that cannot be opened is skipped. Before its "captured"
// line it logs a "TEST_FRAME text=" line for each text the frame shows (line breaks as "\n"),
// when the calling thread has a guest context.
void CaptureTestFrame(const std::string& command_file, rex::Runtime* runtime);
// Logs that the harness stopped the process, flushes the log and ends the process with code 0.
[[noreturn]] void StopTest();
// The camera probe with its options: a line per camera, the scene's objects, each camera's
// transform tree, and the corrections the options ask for.
void ProbeCameras(const ProbeOptions& options, rex::Runtime* runtime);
// Makes the game object whose address the hexadecimal text gives inactive, when the address,
// taken as a signed 32-bit number, is at least 0x20000000.
void HideObject(std::string_view hex_address, rex::Runtime* runtime);
// "bench_start" notes the engine's frame counter and the time; "bench_stop" of a running
// benchmark logs frames, seconds, frames per second and the process's memory, then ends it.
// now_ns: the monotonic clock.
void Benchmark(std::string_view word, rex::Runtime* runtime, int64_t now_ns);
// The engine's frame count, asked on the calling guest thread; nothing without a runtime or a
// guest context on this thread.
std::optional<uint32_t> EngineFrameCount(rex::Runtime* runtime);

}  // namespace rex::input
