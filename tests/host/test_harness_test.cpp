// The test controller's harness commands, driven through the command file as the program drives
// them: the latches and last commands, the frame capture's bitmap, the camera and scene probes on
// a real engine scene with their bounds and corrections, hiding an object, the benchmark and the
// stop command.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <spdlog/sinks/stdout_sinks.h>

#include "engine/engine_fixture.h"
#include "rex/graphics/graphics_system.h"
#include "rex/input/input.h"
#include "rex/memory.h"
#include "rex/runtime.h"
#include "rex/runtime/thread_state.h"
#include "support/log_capture.h"
#include "test_harness.h"
#include "test_input.h"

namespace {

namespace fs = std::filesystem;
using rex::input::TestInput;

// A command file in a folder of its own and a driver on a clock the test moves: every Poll writes
// the word and polls 30 ms after the last poll, so the file is read each time.
class CommandFile {
 public:
  // The folder name holds the process id and the test's name, so test processes that run side by
  // side do not overwrite each other's command file. The clock handed to the driver captures this
  // object and reads now_ through it, so the object must stay where it was built for as long as
  // the driver lives.
  CommandFile() {
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    dir_ = fs::temp_directory_path() / ("test-harness-" + std::to_string(getpid()) + "-" + name);
    fs::create_directories(dir_);
    path_ = dir_ / "commands.txt";
    driver_ = std::make_unique<TestInput>(path_.string(), [this] { return now_; });
  }
  // The overload with an error code keeps a failed removal from throwing out of the destructor.
  ~CommandFile() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // The stream is a temporary, so it is flushed and closed at the end of its own statement; the
  // driver would otherwise read an empty or half-written file. Each call replaces the whole file.
  // Every call also moves the clock by 30 ms, which tests that check elapsed time have to count
  // in.
  uint16_t Poll(const std::string& word) {
    std::ofstream(path_) << word << "\n";
    now_ += 30'000'000;
    rex::input::X_INPUT_STATE state{};
    EXPECT_EQ(driver_->GetDeviceState(TestInput::kDeviceId, &state), rex::input::X_ERROR_SUCCESS);
    return state.gamepad.buttons;
  }
  // Moves the clock without polling; the next Poll adds its own 30 ms on top.
  void Advance(int64_t ns) { now_ += ns; }

  const fs::path& path() const { return path_; }
  fs::path bitmap() const { return fs::path(path_.string() + ".bmp"); }

 private:
  fs::path dir_, path_;
  int64_t now_ = 7'000'000'000;
  // Declared last and so destroyed first, while the clock value its callback reads still exists.
  std::unique_ptr<TestInput> driver_;
};

// Reads raw bytes, with no newline translation. A file that cannot be opened gives an empty
// vector, which then fails the caller's comparison or size check.
std::vector<uint8_t> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// --- Capture, on a runtime whose presenter shows a frame the test gives ---

class Capture : public ::testing::Test {
 protected:
  // Presentation is set up without a window and before the runtime takes the graphics system. The
  // fixture keeps its own shared pointer, since the tests present frames through it directly.
  // Registering the runtime comes last, once Setup has succeeded, because the harness reaches the
  // presenter through that pointer.
  void SetUp() override {
    graphics_ = std::make_shared<rex::graphics::GraphicsSystem>("xenos");
    ASSERT_EQ(graphics_->SetupPresentation(nullptr), rex::X_STATUS_SUCCESS);
    static const PPCFuncMapping kNoFunctions[] = {{0, 0, nullptr}};
    rex::PPCImageInfo image{0x82000000, 0x8000, 0x82000000, 0x10000, kNoFunctions, 0, nullptr, {}};
    runtime_ = std::make_unique<rex::Runtime>(rex::PathConfig{});
    rex::RuntimeConfig config;
    config.graphics_system = graphics_;
    ASSERT_EQ(runtime_->Setup(image, config), rex::X_STATUS_SUCCESS);
    SetTestHarnessRuntimeForTesting(runtime_.get());
  }
  // The harness holds a plain pointer to the runtime, so it is cleared before the runtime is
  // destroyed. This also runs when SetUp stopped early, where resetting an empty pointer does
  // nothing.
  void TearDown() override {
    SetTestHarnessRuntimeForTesting(nullptr);
    runtime_.reset();
  }
  // A 3x2 frame, RGBA, whose every byte tells where it came from.
  void PresentKnownFrame() {
    const uint8_t rgba[] = {
        0x10, 0x11, 0x12, 0x13, 0x20, 0x21, 0x22, 0x23, 0x30, 0x31, 0x32, 0x33,  // top row
        0x40, 0x41, 0x42, 0x43, 0x50, 0x51, 0x52, 0x53, 0x60, 0x61, 0x62, 0x63,  // bottom row
    };
    graphics_->presenter()->PresentGuestFrame(3, 2, rgba);
  }

  testing_support::LogCapture log_;
  std::shared_ptr<rex::graphics::GraphicsSystem> graphics_;
  std::unique_ptr<rex::Runtime> runtime_;
  CommandFile file_;
};

TEST_F(Capture, WritesTheTopDownBitmapOfThePresentedFrame) {
  PresentKnownFrame();
  EXPECT_EQ(file_.Poll("capture"), 0);
  // The size is 54 header bytes plus 3 * 2 * 4 pixel bytes, 78 in all; at 32 bits a pixel the rows
  // need no padding. The height is -2, stored little-endian as FE FF FF FF, which marks the rows
  // as top-down. Pixels turn from RGBA to BGRA and the alpha is forced to FF: the first one, 10 11
  // 12 13, becomes 12 11 10 FF.
  const std::vector<uint8_t> expected = {
      'B', 'M', 78, 0, 0, 0,  0, 0, 0, 0,  54, 0, 0, 0,   // file header
      40, 0, 0, 0,  3, 0, 0, 0,  0xFE, 0xFF, 0xFF, 0xFF,  // info header: size, width, -height
      1, 0,  32, 0,  0, 0, 0, 0,                          // planes, bits, uncompressed
      0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0,
      0x12, 0x11, 0x10, 0xFF,  0x22, 0x21, 0x20, 0xFF,  0x32, 0x31, 0x30, 0xFF,  // top row first
      0x42, 0x41, 0x40, 0xFF,  0x52, 0x51, 0x50, 0xFF,  0x62, 0x61, 0x60, 0xFF,
  };
  EXPECT_EQ(ReadFile(file_.bitmap()), expected);
  EXPECT_EQ(log_.matching(fmt::format("TEST_FRAME captured 3x2 to {}.bmp", file_.path().string()))
                .size(),
            1u);
}

TEST_F(Capture, OncePerAppearanceOfTheWord) {
  PresentKnownFrame();
  EXPECT_EQ(file_.Poll("1000"), 0x1000);
  EXPECT_EQ(file_.Poll("capture"), 0) << "the capture word presses nothing";
  ASSERT_TRUE(fs::exists(file_.bitmap()));
  // With the first bitmap deleted, a second capture would show up as a new file, which the log
  // count alone could not tell from a silent rewrite.
  fs::remove(file_.bitmap());
  file_.Poll("capture");
  file_.Poll("capture");
  EXPECT_FALSE(fs::exists(file_.bitmap())) << "the word kept in the file captures once";
  EXPECT_EQ(log_.matching("TEST_FRAME captured").size(), 1u);

  file_.Poll("0");
  file_.Poll("capture");
  EXPECT_TRUE(fs::exists(file_.bitmap())) << "another word in between re-arms the capture";
  EXPECT_EQ(log_.matching("TEST_FRAME captured").size(), 2u);

  // Other command words re-arm it too, and the bitmap is overwritten with the newer frame.
  const uint8_t red[] = {0xFF, 0, 0, 0xFF};
  // One pixel makes the file 54 + 4 = 58 bytes, so bytes left over from the older 78-byte bitmap
  // would show. Red FF 00 00 is stored as 00 00 FF, followed by the alpha.
  graphics_->presenter()->PresentGuestFrame(1, 1, red);
  file_.Poll("scene_probe");
  file_.Poll("capture");
  const std::vector<uint8_t> bmp = ReadFile(file_.bitmap());
  ASSERT_EQ(bmp.size(), 58u);
  EXPECT_EQ(std::vector<uint8_t>(bmp.begin() + 54, bmp.end()), (std::vector<uint8_t>{0, 0, 0xFF, 0xFF}));
}

TEST_F(Capture, NothingWithoutAFrameARuntimeOrAWritableFile) {
  file_.Poll("capture");  // no frame presented yet
  EXPECT_FALSE(fs::exists(file_.bitmap()));

  PresentKnownFrame();
  SetTestHarnessRuntimeForTesting(nullptr);
  // The "0" makes the next "capture" a new appearance of the word. Without it a missing bitmap
  // could be the latch's doing instead of the missing runtime's.
  file_.Poll("0");
  file_.Poll("capture");
  EXPECT_FALSE(fs::exists(file_.bitmap()));
  // The runtime is put back so that the folder is the one obstacle left in the last case.
  SetTestHarnessRuntimeForTesting(runtime_.get());

  fs::create_directory(file_.bitmap());  // a folder where the file would go: cannot be opened
  file_.Poll("0");
  file_.Poll("capture");
  EXPECT_TRUE(fs::is_directory(file_.bitmap()));
  EXPECT_FALSE(log_.contains("TEST_FRAME"));
}

// --- The stop command ---

TEST(StopTest, LogsAndEndsTheProcessWithCodeZero) {
  // The threadsafe style starts the test binary anew for the child instead of carrying on from a
  // fork, which matters when earlier tests have left threads behind.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The statement runs in the child process. The expected text is matched against the child's
  // stderr, so a stderr sink is added to the logger. If the stop command returned, exit code 3
  // would fail the check for 0 instead of passing as a normal end.
  EXPECT_EXIT(
      {
        testing_support::LogCapture log;
        rex::AddLogSink(std::make_shared<spdlog::sinks::stderr_sink_mt>());
        CommandFile file;
        file.Poll("stop_test");
        std::exit(3);  // not reached
      },
      ::testing::ExitedWithCode(0), "Internal test process stopped by the developer harness");
}

// --- Nested calls: the context the engine functions see ---

// Records the context of each call of the two console functions it binds.
struct Seen {
  std::vector<PPCContext> calls;
};
// Global because the bound functions are plain function pointers with nowhere to carry a test's
// own state. A test that uses it clears it first.
Seen g_seen;
// The context is stored before r3 is overwritten, so the record shows the argument the function
// was given and not its result.
void RecordingFrameCounter(PPCContext& ctx, uint8_t*) {
  g_seen.calls.push_back(ctx);
  // The high half is filled with ones on purpose: the log line must still read frame=41.
  ctx.r3.u64 = 0xFFFFFFFF00000000ull | 41;  // only the low word counts
}
void RecordingAllCameras(PPCContext& ctx, uint8_t*) {
  g_seen.calls.push_back(ctx);
  ctx.r3.u64 = 0;  // no camera array
}

TEST(NestedCall, ACopyOfTheCallersContextWithTheStackLowered) {
  testing_support::LogCapture log;
  static const PPCFuncMapping kFunctions[] = {
      {rex::input::harness_target::kAllCameras, 0, &RecordingAllCameras},
      {rex::input::harness_target::kFrameCount, 0, &RecordingFrameCounter},
      {0, 0, nullptr}};
  rex::PPCImageInfo image{0x821F0000, 0x86D12C, 0x82000000, 0xBC0000, kFunctions, 0, nullptr, {}};
  rex::Runtime runtime(rex::PathConfig{});
  ASSERT_EQ(runtime.Setup(image, {}), rex::X_STATUS_SUCCESS);
  CommandFile file;
  g_seen.calls.clear();

  // Without the runtime, or on a thread without a guest context, nothing is called.
  SetTestHarnessRuntimeForTesting(&runtime);
  // The runtime is registered here but no guest thread is bound yet. These words have now been
  // seen by the driver, which is why "0" is polled before they are tried again.
  file.Poll("bench_start");
  file.Poll("camera_probe");
  EXPECT_TRUE(g_seen.calls.empty());
  EXPECT_FALSE(log.contains("BENCH"));

  rex::runtime::ThreadState thread(7, 0x70000000, 0x10000);
  rex::runtime::ThreadState::Bind(&thread);
  PPCContext& caller = *thread.context();
  // The high halves of r1 and r4 are set so that a 32-bit write can be told from a 64-bit one.
  // Lowering the stack by 0x4000 turns the low word 0007F000 into 0007B000 and must leave ABCD0000
  // above it.
  caller.r1.u64 = 0xABCD00000007F000ull;
  caller.r3.u64 = 0x1111;
  caller.r4.u64 = 0xFFFFFFFF00002222ull;
  caller.r5.u64 = 0x5555;
  caller.f1.f64 = 2.5;
  // A full copy, compared byte by byte at the end to show that the nested calls worked on a
  // context of their own.
  const PPCContext before = caller;

  // The opposite case to the one above: the thread is bound now but the runtime is gone.
  SetTestHarnessRuntimeForTesting(nullptr);
  file.Poll("0");
  file.Poll("bench_start");
  EXPECT_TRUE(g_seen.calls.empty());
  SetTestHarnessRuntimeForTesting(&runtime);
  file.Poll("0");
  file.Poll("bench_start");
  file.Poll("camera_probe");
  // Thread and runtime are unbound before the first ASSERT, which may leave the function early;
  // both are locals, and the global pointers must not outlive them.
  rex::runtime::ThreadState::Bind(nullptr);
  SetTestHarnessRuntimeForTesting(nullptr);

  // One call for each of the two words that could run, in the order they were polled. The camera
  // probe makes no second call, since the first one returned no array.
  ASSERT_EQ(g_seen.calls.size(), 2u);
  const PPCContext& counter = g_seen.calls[0];
  EXPECT_EQ(counter.r1.u64, 0xABCD00000007B000ull) << "0x4000 below, high half kept";
  EXPECT_EQ(counter.r3.u64, 0x1111u) << "the frame counter's call sets no argument";
  EXPECT_EQ(counter.r4.u64, 0xFFFFFFFF00002222ull);
  EXPECT_EQ(counter.r5.u64, 0x5555u) << "the rest of the context is the caller's";
  EXPECT_EQ(counter.f1.f64, 2.5);
  // The count register holds the address of the called function, as it does after an indirect call
  // on PowerPC.
  EXPECT_EQ(counter.ctr, rex::input::harness_target::kFrameCount);
  EXPECT_EQ(log.matching("BENCH started frame=41").size(), 1u);

  const PPCContext& cameras = g_seen.calls[1];
  EXPECT_EQ(cameras.r1.u64, 0xABCD00000007B000ull);
  EXPECT_EQ(cameras.r3.u64, 0u) << "a call without arguments gets 0 in r3 and r4";
  EXPECT_EQ(cameras.r4.u64, 0xFFFFFFFF00000000ull) << "only the low word is written";
  EXPECT_TRUE(log.contains("DISPLAY_CAMERAS count=0"));
  EXPECT_EQ(std::memcmp(&caller, &before, sizeof(PPCContext)), 0) << "the caller's context is kept";
}

// --- Probes, hiding and the benchmark on the engine's first scene ---

class HarnessScene : public engine_test::EngineTest {
 protected:
  // A failed ASSERT in the base class returns only from the base class's SetUp, so this one has to
  // stop by itself before it uses an engine that may not be there.
  void SetUp() override {
    EngineTest::SetUp();
    if (HasFatalFailure()) return;
    SetTestHarnessRuntimeForTesting(&script().runtime());
    file_ = std::make_unique<CommandFile>();
  }
  // Undone in reverse order: the driver and the harness pointer go before the base class takes
  // down the engine they work on.
  void TearDown() override {
    file_.reset();
    SetTestHarnessRuntimeForTesting(nullptr);
    EngineTest::TearDown();
  }
  // A failed ASSERT here leaves only this helper; the calling test goes on and fails at its next
  // lookup.
  void LoadFirstScene() {
    ASSERT_TRUE(eng().scenes().LoadSceneNow("HarnessStage", &script().ctx()));
  }
  // Finds active objects only, so a test that deactivates an object must fetch its pointer
  // beforehand. A missing name is reported as a failure and null is returned, not caught here.
  engine::GameObject* Named(const char* name) {
    engine::GameObject* go = eng().scene().FindByName(name);
    EXPECT_NE(go, nullptr) << name;
    return go;
  }
  engine::Renderer* RendererOf(const char* name) {
    return static_cast<engine::Renderer*>(
        eng().scene().GetComponent(Named(name), engine::ManagedClass<engine::Renderer>()));
  }
  // Without a parent the object becomes the root of a tree of its own, which lets a test give each
  // camera a separate walk.
  engine::Camera* CameraOn(const std::string& name, engine::Transform* parent = nullptr) {
    engine::GameObject* go = eng().scene().CreateGameObject(name);
    if (parent) eng().scene().SetParent(go->transform, parent, false);
    return eng().render().AddCamera(go);
  }
  engine::GameObject* Child(engine::Transform* parent, const std::string& name) {
    engine::GameObject* go = eng().scene().CreateGameObject(name);
    eng().scene().SetParent(go->transform, parent, false);
    return go;
  }
  // Matches the tag anywhere in a line, so a trailing space matters: "DISPLAY_CAMERA " leaves out
  // the DISPLAY_CAMERAS and DISPLAY_CAMERA_NAME lines.
  std::vector<std::string> Lines(const std::string& tag) { return script().logs().matching(tag); }
  // The "name=" part of every DISPLAY_TREE line, with its depth.
  std::vector<std::string> Tree() {
    // The lines are kept in log order, so the result also shows the order of the walk. A name is
    // taken up to " pos=" and not up to the next space, so "Main Camera" at depth 1 comes out
    // whole as "1:Main Camera".
    std::vector<std::string> out;
    for (const std::string& line : Lines("DISPLAY_TREE ")) {
      const size_t depth = line.find("depth=") + 6;
      const size_t name = line.find(" name=") + 6;
      out.push_back(line.substr(depth, line.find(' ', depth) - depth) + ":" +
                    line.substr(name, line.find(" pos=") - name));
    }
    return out;
  }
  std::string Hex(uint32_t v) { return fmt::format("{:08X}", v); }

  CommandFile& file() { return *file_; }

 private:
  std::unique_ptr<CommandFile> file_;
};

TEST_F(HarnessScene, CameraProbeListsEveryCameraAndWalksItsTree) {
  LoadFirstScene();
  file().Poll("camera_probe");
  engine::Camera* main = static_cast<engine::Camera*>(
      eng().scene().GetComponent(Named("Main Camera"), engine::ManagedClass<engine::Camera>()));
  engine::Camera* hud = static_cast<engine::Camera*>(
      eng().scene().GetComponent(Named("HUD Camera"), engine::ManagedClass<engine::Camera>()));

  // The HUD camera covers a fifth of the height of a 320x180 screen, 36 pixels, which gives the
  // aspect of 320 / 36. Its pixel rectangle is taken from the engine so that rounding of 0.8 and
  // 0.2 cannot make the text differ.
  const engine::Rect hud_pixels = eng().render().PixelRect(hud);
  EXPECT_EQ(Lines("DISPLAY_CAMERAS"), (std::vector<std::string>{"DISPLAY_CAMERAS count=2"}));
  EXPECT_EQ(Lines("DISPLAY_CAMERA_NAME"),
            (std::vector<std::string>{
                "DISPLAY_CAMERA_NAME 0 name=Main Camera orthographic=1 culling_mask=FFFFFFDF far_clip=1000",
                "DISPLAY_CAMERA_NAME 1 name=HUD Camera orthographic=1 culling_mask=00000020 far_clip=1000"}));
  EXPECT_EQ(Lines("DISPLAY_CAMERA "),
            (std::vector<std::string>{
                fmt::format("DISPLAY_CAMERA 0 object={} aspect={} rect=0,0,1,1 pixel_rect=0,0,320,180",
                            Hex(main->wrapper), 320.0f / 180.0f),
                fmt::format("DISPLAY_CAMERA 1 object={} aspect={} rect=0,0.8,1,0.2 "
                            "pixel_rect={},{},{},{}",
                            Hex(hud->wrapper), 320.0f / 36.0f, hud_pixels.x, hud_pixels.y,
                            hud_pixels.width, hud_pixels.height)}));

  // Both cameras live in the one hierarchy under SceneRoot: it is walked breadth first per camera.
  const std::vector<std::string> one_walk = {
      "0:SceneRoot",     "1:Main Camera", "1:EditorOnly_ViewMesh", "1:_UserInterface",
      "1:ScoreObject",   "1:Board",       "2:TitleText",           "2:HUD Camera"};
  // Eight nodes for each of the two cameras, so sixteen lines; the second walk does not skip what
  // the first one visited.
  std::vector<std::string> both = one_walk;
  both.insert(both.end(), one_walk.begin(), one_walk.end());
  EXPECT_EQ(Tree(), both);
  engine::GameObject* score = Named("ScoreObject");
  EXPECT_EQ(Lines(fmt::format("node={} name=ScoreObject pos=3,2,0", Hex(score->transform->wrapper)))
                .size(),
            2u);
  EXPECT_EQ(Lines("DISPLAY_RENDERER name=SceneRoot renderer=00000000").size(), 2u);
  EXPECT_EQ(Lines(fmt::format("DISPLAY_RENDERER name=ScoreObject renderer={}",
                              Hex(RendererOf("ScoreObject")->wrapper)))
                .size(),
            2u);
  // Six of the eight nodes lie at depth 0 or 1, and two cameras walk them: 12 lines. TitleText and
  // HUD Camera are at depth 2 and get none.
  EXPECT_EQ(Lines("DISPLAY_RENDERER").size(), 12u) << "depths 0 and 1 only";
  EXPECT_TRUE(Lines("DISPLAY_SCENE").empty());
  EXPECT_TRUE(Lines("DISPLAY_TEMPLATE").empty());
  // A plain probe only reads: the view mesh stays on, and below the HUD camera keeps its far clip,
  // which the hiding and correcting commands would have changed.
  EXPECT_TRUE(RendererOf("EditorOnly_ViewMesh")->enabled);
  EXPECT_EQ(hud->far_clip, 1000.0f);
}

TEST_F(HarnessScene, SceneProbeListsTheObjectsOfTheFirstCamerasType) {
  LoadFirstScene();
  // Fetched before it is switched off, because the lookup by name would no longer find it.
  engine::GameObject* board = Named("Board");
  board->active_self = false;  // listed all the same, as inactive
  file().Poll("scene_probe");
  const uint32_t type = engine::ManagedClass<engine::GameObject>();
  // The expected count comes from the engine's own list, so the test holds when objects are added
  // to the scene.
  const std::vector<uint32_t> objects = eng().scene().ObjectsOfClass(type);
  EXPECT_EQ(Lines("DISPLAY_SCENE"),
            (std::vector<std::string>{fmt::format("DISPLAY_SCENE count={}", objects.size())}));
  ASSERT_EQ(Lines("DISPLAY_OBJECT ").size(), objects.size());
  for (const char* name : {"ScoreObject", "_UserInterface", "HUD Camera", "Board"}) {
    const bool inactive = std::string(name) == "Board";
    engine::GameObject* go = inactive ? board : Named(name);
    const engine::Vec3 p = eng().scene().WorldPosition(go->transform);
    const int active = inactive ? 0 : 1;
    EXPECT_EQ(Lines(fmt::format("DISPLAY_OBJECT object={} transform={} name={} pos={},{},{} layer={} "
                                "active={}",
                                Hex(go->wrapper), Hex(go->transform->wrapper), name, p.x, p.y, p.z,
                                go->layer, active))
                  .size(),
              1u)
        << name;
  }
  EXPECT_EQ(Tree().size(), 16u) << "the scene probe walks the trees too";
}

TEST_F(HarnessScene, HideTemplateSwitchesOffTheEditorsObjects) {
  LoadFirstScene();
  engine::GameObject* score = Named("ScoreObject");  // inactive objects are not found by name
  file().Poll("hide_template");
  // The two kinds of hiding differ: the view mesh and the user interface lose only their renderer
  // and stay active, while ScoreObject is deactivated as a whole.
  EXPECT_FALSE(RendererOf("EditorOnly_ViewMesh")->enabled);
  EXPECT_FALSE(RendererOf("_UserInterface")->enabled);
  EXPECT_TRUE(RendererOf("Board")->enabled);
  EXPECT_TRUE(RendererOf("TitleText")->enabled);
  EXPECT_FALSE(score->active_self);
  // Each camera's walk meets the template at depth 1.
  EXPECT_EQ(Lines("DISPLAY_TEMPLATE"),
            (std::vector<std::string>(2, "DISPLAY_TEMPLATE hidden " + Hex(score->wrapper))));
}

TEST_F(HarnessScene, TemplateHidingLooksOnlyAtItsPlaces) {
  // A view mesh deeper down still has its renderer switched off; a "ScoreObject" below depth 1
  // and an "_UserInterface" at depth 2 stay.
  engine::Camera* camera = CameraOn("Cam");
  engine::Transform* root = camera->game_object->transform;
  engine::GameObject* group = Child(root, "Group");
  engine::GameObject* deep_mesh = Child(group->transform, "EditorOnly_ViewMesh");
  engine::GameObject* deep_score = Child(group->transform, "ScoreObject");
  engine::GameObject* deep_ui = Child(group->transform, "_UserInterface");
  // Each gets an enabled renderer, so that one left on can be told from one switched off.
  for (engine::GameObject* go : {deep_mesh, deep_score, deep_ui}) eng().render().AddRenderer(go);
  file().Poll("hide_template");
  auto renderer = [&](engine::GameObject* go) {
    return static_cast<engine::Renderer*>(
        eng().scene().GetComponent(go, engine::ManagedClass<engine::Renderer>()));
  };
  EXPECT_FALSE(renderer(deep_mesh)->enabled);
  EXPECT_TRUE(renderer(deep_ui)->enabled);
  EXPECT_TRUE(deep_score->active_self);
  EXPECT_TRUE(Lines("DISPLAY_TEMPLATE").empty());
  EXPECT_EQ(Lines("DISPLAY_RENDERER name=").size(), 3u) << "Cam, Group and the deep view mesh";
}

TEST_F(HarnessScene, CameraFixShortensOnlyWideOrthographicCamerasAndWalksNoTree) {
  LoadFirstScene();
  // Each added camera meets one half of the condition. This one has an aspect of 320 / 18, about
  // 17.8, but is not orthographic; the next is orthographic but only 96 / 180, about 0.53. The HUD
  // camera meets both with about 8.9, while Main Camera, orthographic at about 1.78, is not wide
  // enough.
  engine::Camera* wide_perspective = CameraOn("WidePerspective");
  wide_perspective->viewport = {0.0f, 0.0f, 1.0f, 0.1f};
  engine::Camera* narrow_orthographic = CameraOn("NarrowOrthographic");
  narrow_orthographic->orthographic = true;
  narrow_orthographic->viewport = {0.0f, 0.0f, 0.3f, 1.0f};
  file().Poll("camera_fix");

  struct Case {
    const char* name;
    float far_clip;
  };
  for (const Case& c : {Case{"Main Camera", 1000.0f}, Case{"HUD Camera", 20.0f},
                        Case{"WidePerspective", 1000.0f}, Case{"NarrowOrthographic", 1000.0f}}) {
    auto* camera = static_cast<engine::Camera*>(
        eng().scene().GetComponent(Named(c.name), engine::ManagedClass<engine::Camera>()));
    EXPECT_EQ(camera->far_clip, c.far_clip) << c.name;
  }
  EXPECT_TRUE(Tree().empty());
  EXPECT_TRUE(Lines("DISPLAY_RENDERER").empty());
  EXPECT_EQ(Lines("DISPLAY_CAMERA ").size(), 4u);
  EXPECT_EQ(Lines("DISPLAY_CAMERA_NAME").size(), 4u);
  // The line still says 1000 although the far clip is 20 by now: the camera is logged before it is
  // corrected.
  EXPECT_EQ(Lines("name=HUD Camera orthographic=1 culling_mask=00000020 far_clip=1000").size(), 1u);
}

TEST_F(HarnessScene, ProbeLatchRunsAProbeOncePerAppearance) {
  LoadFirstScene();
  file().Poll("camera_probe");
  file().Poll("camera_probe");
  // One latch serves all the probe words, so changing straight from one to another runs nothing.
  file().Poll("scene_probe");  // another probe word keeps the latch set
  EXPECT_EQ(Lines("DISPLAY_CAMERAS").size(), 1u);
  EXPECT_TRUE(Lines("DISPLAY_SCENE").empty());
  file().Poll("bench_stop");  // any other word clears it
  file().Poll("scene_probe");
  // The scene probe lists the cameras as well, which makes this the second DISPLAY_CAMERAS line.
  EXPECT_EQ(Lines("DISPLAY_CAMERAS").size(), 2u);
  EXPECT_EQ(Lines("DISPLAY_SCENE").size(), 1u);

  // A probe that cannot run still sets the latch.
  file().Poll("0");
  SetTestHarnessRuntimeForTesting(nullptr);
  file().Poll("camera_probe");
  SetTestHarnessRuntimeForTesting(&script().runtime());
  file().Poll("camera_probe");
  EXPECT_EQ(Lines("DISPLAY_CAMERAS").size(), 2u);
  // So does one polled on a thread that runs no guest code.
  file().Poll("0");
  // The fixture's thread state is kept so that it can be bound again; the second camera_fix then
  // has all it needs and can be held back by the latch alone.
  rex::runtime::ThreadState* thread = rex::runtime::ThreadState::Get();
  rex::runtime::ThreadState::Bind(nullptr);
  file().Poll("camera_fix");
  rex::runtime::ThreadState::Bind(thread);
  file().Poll("camera_fix");
  EXPECT_EQ(Lines("DISPLAY_CAMERAS").size(), 2u);
}

TEST_F(HarnessScene, CameraCountBound) {
  struct Case {
    int cameras;
    bool listed;
  };
  for (const Case& c : {Case{32, true}, Case{33, false}}) {
    script().logs().clear();
    // Only the missing cameras are added, so the second case reuses the first one's 32 and creates
    // one more.
    for (int i = static_cast<int>(eng().render().Cameras().size()); i < c.cameras; ++i) {
      CameraOn("Cam" + std::to_string(i));
    }
    file().Poll("0");
    file().Poll("camera_probe");
    EXPECT_EQ(Lines("DISPLAY_CAMERAS"),
              (std::vector<std::string>{fmt::format("DISPLAY_CAMERAS count={}", c.cameras)}));
    // The bound is all or nothing: with 33 cameras the count is still logged, but not even the
    // first 32 are listed.
    EXPECT_EQ(Lines("DISPLAY_CAMERA ").size(), c.listed ? 32u : 0u) << c.cameras;
    // Each camera is alone on its own root, so the walks give one node per camera.
    EXPECT_EQ(Tree().size(), c.listed ? 32u : 0u) << c.cameras;
  }
}

TEST_F(HarnessScene, SceneObjectBound) {
  testing_support::LogCapture log("trace", 12'000);
  CameraOn("Cam");
  struct Case {
    size_t objects;
    size_t lines;
  };
  // 10,000 is the first count that is refused, and then no object is listed at all.
  for (const Case& c : {Case{9'999, 9'999}, Case{10'000, 0}}) {
    // Count once, then fill: counting per object would make the set-up quadratic.
    const size_t present =
        eng().scene().ObjectsOfClass(engine::ManagedClass<engine::GameObject>()).size();
    for (size_t i = present; i < c.objects; ++i) eng().scene().CreateGameObject("Filler");
    // This capture is not cleared between the cases, so the lines of the earlier case are
    // subtracted.
    const size_t before = log.matching("DISPLAY_OBJECT ").size();
    file().Poll("0");
    file().Poll("scene_probe");
    EXPECT_TRUE(log.contains(fmt::format("DISPLAY_SCENE count={}", c.objects)));
    EXPECT_EQ(log.matching("DISPLAY_OBJECT ").size() - before, c.lines) << c.objects;
    EXPECT_TRUE(log.contains("DISPLAY_CAMERA 0 ")) << "the cameras are probed either way";
  }
}

TEST_F(HarnessScene, TreeWalkBounds) {
  struct Case {
    const char* label;
    std::function<void(engine::Transform*)> build;
    size_t nodes;
  };
  const Case cases[] = {
      {"199 children are walked",
       [&](engine::Transform* root) {
         // The root counts as a node too: 199 children make 200.
         for (int i = 0; i < 199; ++i) Child(root, "c");
       },
       200},
      {"200 children are not",
       [&](engine::Transform* root) {
         // One child more and the whole set of children is left out, which leaves only the root.
         for (int i = 0; i < 200; ++i) Child(root, "c");
       },
       1},
      {"children of depth 11 are added, of depth 12 not",
       [&](engine::Transform* root) {
         // A single chain of 15 below the root. A node at depth 11 still adds its child, and the
         // one at depth 12 is logged but not followed, so depths 0 to 12 give 13 nodes.
         engine::Transform* t = root;
         for (int i = 0; i < 15; ++i) t = Child(t, "d" + std::to_string(i + 1))->transform;
       },
       13},
      {"400 nodes per camera",
       [&](engine::Transform* root) {
         // The tree holds 1 + 3 + 3 * 150 = 454 nodes. Each group stays under the limit on
         // children, so only the limit on nodes can cut the walk to 400.
         for (int i = 0; i < 3; ++i) {
           engine::Transform* group = Child(root, "g")->transform;
           for (int j = 0; j < 150; ++j) Child(group, "leaf");
         }
       },
       400},
  };
  for (const Case& c : cases) {
    script().logs().clear();
    engine::Camera* camera = CameraOn("Cam");
    c.build(camera->game_object->transform);
    file().Poll("0");
    file().Poll("camera_probe");
    EXPECT_EQ(Tree().size(), c.nodes) << c.label;
    // The next case must start with no camera but its own, since the nodes of a camera left over
    // would be counted in Tree() as well.
    eng().scene().Destroy(camera->game_object->wrapper);
    Step();
  }
}

TEST_F(HarnessScene, NamesAreCutAndTakeTheLowByteOfEachUnit) {
  // With the "x" the name has 131 characters, longer than both limits. The checks fix the text on
  // either side of the n's, so a name cut one character sooner or later would not match.
  const std::string long_name(130, 'n');
  engine::Camera* camera = CameraOn(long_name + "x");
  Child(camera->game_object->transform, "Child\xC5\x81");  // U+0141: low byte 0x41
  file().Poll("camera_probe");
  EXPECT_EQ(Lines("DISPLAY_CAMERA_NAME 0 name=" + std::string(128, 'n') + " orthographic=0").size(), 1u);
  EXPECT_EQ(Lines("name=" + std::string(100, 'n') + " pos=").size(), 1u) << "tree names: 100";
  EXPECT_EQ(Lines("depth=1").size(), 1u);
  EXPECT_EQ(Lines(" name=ChildA pos=0,0,0").size(), 1u);
}

TEST_F(HarnessScene, HideObjectMakesTheGameObjectInactive) {
  LoadFirstScene();
  engine::GameObject* score = Named("ScoreObject");
  engine::GameObject* board = Named("Board");
  // The command accepts addresses from 0x20000000 up to but not including 0x80000000. Checking
  // this first keeps an object outside the range from looking like a failed hide.
  ASSERT_GE(score->wrapper, 0x20000000u);
  ASSERT_LT(score->wrapper, 0x80000000u);
  file().Poll("hide_object:" + Hex(score->wrapper));
  EXPECT_FALSE(score->active_self);
  EXPECT_EQ(Lines("DISPLAY_OBJECT_HIDDEN"),
            (std::vector<std::string>{"DISPLAY_OBJECT_HIDDEN " + Hex(score->wrapper)}));

  // The same command again, even after another word, does nothing: only another hide command
  // re-arms it.
  eng().scene().SetActive(score, true);
  file().Poll("hide_object:" + Hex(score->wrapper));
  file().Poll("0");
  file().Poll("hide_object:" + Hex(score->wrapper));
  EXPECT_TRUE(score->active_self);
  file().Poll(fmt::format("hide_object:0x{:x}", board->wrapper));  // prefix, lower-case digits
  EXPECT_FALSE(board->active_self);
  // Works again because the command for Board has taken its place as the last one.
  file().Poll("hide_object:" + Hex(score->wrapper));
  EXPECT_FALSE(score->active_self);
  EXPECT_EQ(Lines("DISPLAY_OBJECT_HIDDEN").size(), 3u);
}

TEST_F(HarnessScene, HideObjectIgnoresWhatIsNoAddressInRange) {
  LoadFirstScene();
  // Besides text that is no number, the list has the values next to the range, 1FFFFFFF and
  // 80000000, and nine digits, 100000000, which would become 0 if cut to 32 bits. The "0" after
  // each word shows that a pause does not make them valid either.
  for (const char* word : {"hide_object:", "hide_object:xyz", "hide_object:12g4", "hide_object:1FFFFFFF",
                           "hide_object:80000000", "hide_object:FFFFFFFF", "hide_object:100000000",
                           "hide_object"}) {
    file().Poll(word);
    file().Poll("0");
  }
  EXPECT_TRUE(Lines("DISPLAY_OBJECT_HIDDEN").empty());
  EXPECT_TRUE(Lines("which is no live game object").empty()) << "the engine was never asked";
  // In range but no game object: the engine is asked and declines.
  file().Poll("hide_object:20000000");
  // The hidden line is logged even though the engine declined: it tells that the request was made,
  // not that an object went away.
  EXPECT_EQ(Lines("DISPLAY_OBJECT_HIDDEN 20000000").size(), 1u);
  EXPECT_EQ(Lines("which is no live game object").size(), 1u);
  for (const char* name : {"SceneRoot", "ScoreObject", "Board", "_UserInterface"}) {
    EXPECT_TRUE(Named(name)->active_self) << name;
  }

  // Without the runtime nothing is hidden, and the command still counts as the last one.
  engine::GameObject* score = Named("ScoreObject");
  SetTestHarnessRuntimeForTesting(nullptr);
  file().Poll("hide_object:" + Hex(score->wrapper));
  SetTestHarnessRuntimeForTesting(&script().runtime());
  file().Poll("hide_object:" + Hex(score->wrapper));
  EXPECT_TRUE(score->active_self);
}

TEST_F(HarnessScene, BenchmarkBetweenStartAndStop) {
  LoadFirstScene();
  file().Poll("bench_stop");  // none running
  EXPECT_TRUE(Lines("BENCH").empty());

  Step();
  file().Poll("bench_start");
  file().Poll("bench_start");  // kept in the file: once
  EXPECT_EQ(Lines("BENCH"), (std::vector<std::string>{"BENCH started frame=1"}));
  for (int i = 0; i < 5; ++i) Step();
  // Two polls of 30 ms follow the start, the repeated bench_start and the bench_stop below, so
  // taking off 60 ms makes exactly 5 seconds. Five steps in that time give 1.00 frames per second.
  file().Advance(5'000'000'000 - 60'000'000);
  file().Poll("bench_stop");
  const std::vector<std::string> stop = Lines("BENCH frames=");
  ASSERT_EQ(stop.size(), 1u);
  // Searching from position 0 only makes this a test for the start of the line; the memory figures
  // after it vary from run to run and are read separately.
  EXPECT_EQ(stop[0].rfind("BENCH frames=5 seconds=5.000 fps=1.00 working_set_mib=", 0), 0u) << stop[0];
  double working_set = 0, private_commit = 0;
  // Fields marked with a star are read but not counted, so 2 means that both memory figures were
  // found.
  ASSERT_EQ(std::sscanf(stop[0].c_str(), "BENCH frames=%*u seconds=%*f fps=%*f working_set_mib=%lf "
                                         "private_commit_mib=%lf",
                        &working_set, &private_commit),
            2)
      << stop[0];
  EXPECT_GT(working_set, 1.0);
  EXPECT_GT(private_commit, 1.0);
  EXPECT_TRUE(Lines("BENCH_GPU").empty()) << "no DXGI in this process";

  file().Poll("bench_stop");  // ended: nothing more
  file().Poll("0");
  file().Poll("bench_stop");
  EXPECT_EQ(Lines("BENCH").size(), 2u);

  // A start written again after another word restarts the benchmark.
  file().Poll("bench_start");
  Step();
  // Any word other than bench_start will do here; address 0 is out of range, so this one hides
  // nothing.
  file().Poll("hide_object:0");
  file().Poll("bench_start");
  Step();
  Step();
  file().Poll("bench_stop");
  EXPECT_EQ(Lines("BENCH started frame="),
            (std::vector<std::string>{"BENCH started frame=1", "BENCH started frame=6",
                                      "BENCH started frame=7"}));
  // Counted from the second start only: two frames, from 7 to 9, in the 30 ms of one poll, and 2 /
  // 0.030 is 66.67. The step before the restart is not included.
  EXPECT_EQ(Lines("BENCH frames=2 seconds=0.030 fps=66.67").size(), 1u);
}

}  // namespace
