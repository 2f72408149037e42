// The engine object and its frame loop (player/engine/engine.h).
#include "player/engine/engine.h"

#include "rex/logging.h"

namespace engine {

namespace {
Engine* g_current = nullptr;
}  // namespace

rex::LogCategoryId EngineLogCategory() {
  static const rex::LogCategoryId id = [] {
    rex::LogCategoryId v = -1;
    rex::RegisterLogCategory(&v, "engine");
    return v;
  }();
  return id;
}

void LogFromScript(ScriptLogLevel level, std::string_view text) {
  switch (level) {
    case ScriptLogLevel::kInfo:
      REX_LOG_INFO(EngineLogCategory(), "{}", text);
      break;
    case ScriptLogLevel::kWarning:
      REX_LOG_WARN(EngineLogCategory(), "{}", text);
      break;
    case ScriptLogLevel::kError:
      REX_LOG_ERROR(EngineLogCategory(), "{}", text);
      break;
  }
}

Engine* CurrentEngine() { return g_current; }
void SetCurrentEngine(Engine* engine) { g_current = engine; }

Engine::Engine(uint8_t* base, uint32_t width, uint32_t height)
    : base_(base),
      scene_(*this),
      scripts_(*this),
      physics_(*this),
      audio_(*this),
      animations_(*this),
      text_(*this),
      render_(*this, width, height),
      scenes_(*this) {}

Engine::~Engine() {
  if (g_current == this) g_current = nullptr;
}

void Engine::Step(PPCContext& ctx, float dt) {
  default_ctx_ = &ctx;
  const float real_dt = time_.BeginFrame(dt);
  render_.BeginFrame(time_.frame_count);
  audio_.Advance(real_dt);  // sounds play in real time

  scripts_.RunStart(ctx);

  // Coroutines that yielded before this frame's fixed steps resume after the first of them.
  const size_t waiting = scripts_.WaitingCoroutines();
  bool first_fixed_step = true;
  while (time_.TakeFixedStep()) {
    scripts_.RunFrameMessage("FixedUpdate", ctx);
    physics_.StepBodies(time_.fixed_delta_time);
    if (first_fixed_step) {
      first_fixed_step = false;
      scripts_.ResumeAfterFixedStep(waiting, ctx);
    }
  }

  // The debug drawing of the previous frame goes; trigger contacts of this frame, before Update.
  render_.ClearDebugDrawing();
  physics_.StepTriggers(&ctx);

  scripts_.RunFrameMessage("Update", ctx);
  scripts_.RunTimedCalls(ctx);
  scripts_.ResumeNextFrame(waiting, ctx);
  animations_.Advance(time_.delta_time);
  scripts_.RunFrameMessage("LateUpdate", ctx);

  render_.Render();
  render_.CheckTemporaries();

  scene_.QueueDueDestructions(time_.time);
  if (scene_.DestroyQueued(&ctx)) scripts_.EndOrphanedCoroutines();
  scenes_.LoadPending(&ctx);
  input_.EndFrame();
}

}  // namespace engine
