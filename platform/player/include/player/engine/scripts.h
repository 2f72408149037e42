// The engine's script behaviours at run time: messages invoked by name at their guest addresses,
// coroutines (enumerator steps), and timed calls (Invoke by name after a delay), with the parts
// of the frame that run them.
//
// A message runs on `ctx`, the calling guest thread's context (the engine's own when null). A
// managed exception leaving a message or a coroutine step is caught, logged in "engine", and the
// engine goes on.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "player/engine/objects.h"

namespace engine {

class Engine;

// The engine's timed wait: a coroutine that yields one resumes at the first frame whose game
// time has reached the yield's time plus its duration (a float at this offset of the object).
namespace class_name {
inline constexpr const char* kWaitForSeconds = "UnityEngine.WaitForSeconds";
}  // namespace class_name
inline constexpr uint32_t kWaitForSecondsDurationOffset = 0x08;

// Whether a message sent by script code needs a behaviour that has its method.
enum class SendMessageOptions : int32_t { kRequireReceiver = 0, kDontRequireReceiver = 1 };

class ENGINE_API Scripts {
 public:
  explicit Scripts(Engine& engine);
  Scripts(const Scripts&) = delete;
  Scripts& operator=(const Scripts&) = delete;

  // Invokes the message on every script behaviour of the object (disabled ones too); one
  // integer argument in r4 when has_argument. Returns how many behaviours had the method.
  int SendMessage(GameObject* go, std::string_view message, PPCContext* ctx = nullptr,
                  bool has_argument = false, uint32_t argument = 0);
  // The same as script code sends it: with kRequireReceiver, a message that no behaviour of the
  // object has is an error line in "engine" (the behaviours run all the same).
  int SendMessage(GameObject* go, std::string_view message, SendMessageOptions options,
                  PPCContext* ctx);
  // The same with one object argument, passed as StartCoroutine by name passes its argument (a
  // boxed value unboxed where its type travels, any other object as it is).
  int SendMessage(GameObject* go, std::string_view message, uint32_t argument,
                  SendMessageOptions options, PPCContext* ctx);
  // Invokes one message of one behaviour if its class has it. True when it had the method.
  bool InvokeMessage(ScriptBehaviour* b, std::string_view message, PPCContext* ctx = nullptr,
                     bool has_argument = false, uint32_t argument = 0);
  // The same for any managed object of class cls (a plain record's constructor, for one).
  bool InvokeMessage(uint32_t object, ClassHandle cls, std::string_view message,
                     PPCContext* ctx = nullptr, bool has_argument = false, uint32_t argument = 0);

  // Invokes an image effect's render message ("OnRenderImage") with its source and destination
  // textures (0: the screen). False when the message raised (the exception is an error line);
  // true when it returned or the class has no such message.
  bool InvokeRender(ScriptBehaviour* b, uint32_t source, uint32_t destination,
                    PPCContext* ctx = nullptr);

  // Starts a coroutine: runs its first step at once.
  void StartCoroutine(ScriptBehaviour* owner, uint32_t enumerator, PPCContext* ctx = nullptr);
  // Starts a coroutine by the name of its method: runs the behaviour's message method of that
  // name (with one argument when has_argument: a boxed value is unboxed into the register its
  // type travels in, any other object is passed as it is) and starts the enumerator it returns.
  // Returns that enumerator; 0 (and an error line) when the class has no such method, and 0
  // when the method raised or returned null.
  uint32_t StartCoroutine(ScriptBehaviour* owner, std::string_view method, PPCContext* ctx,
                          bool has_argument = false, uint32_t argument = 0);
  void StopAllCoroutines(ScriptBehaviour* owner);
  size_t RunningCoroutines() const;
  // Invoke by name after a delay in seconds of game time; repeat > 0 repeats at that rate.
  void Invoke(ScriptBehaviour* owner, std::string_view method, float delay, float repeat = 0.0f);
  void CancelInvoke(ScriptBehaviour* owner, std::string_view method = {});
  bool IsInvoking(ScriptBehaviour* owner, std::string_view method = {}) const;

  // --- Parts of the frame (Engine::Step) ---

  // Start for the behaviours that run and have not started.
  void RunStart(PPCContext& ctx);
  // One message for every started behaviour that runs ("FixedUpdate", "Update", "LateUpdate").
  void RunFrameMessage(std::string_view message, PPCContext& ctx);
  // The coroutines there are as the frame begins; only they resume in this frame.
  size_t WaitingCoroutines() const { return coroutines_.size(); }
  // The first `waiting` coroutines that wait for a fixed step resume (after the frame's first).
  void ResumeAfterFixedStep(size_t waiting, PPCContext& ctx);
  // The timed calls that are due, in the order they were made.
  void RunTimedCalls(PPCContext& ctx);
  // The first `waiting` coroutines that yielded anything else resume (once per frame).
  void ResumeNextFrame(size_t waiting, PPCContext& ctx);
  // Coroutines whose behaviour is gone end.
  void EndOrphanedCoroutines();

 private:
  struct Coroutine {
    ScriptBehaviour* owner;
    InstanceId owner_id;
    uint32_t enumerator;
    bool wait_fixed;
    bool done;
    uint32_t stepped_frame;  // frame of its last step: one step per frame at most
    float resume_time;       // a timed wait's end in game time (0: none)
  };
  struct TimedCall {
    InstanceId owner_id;
    std::string method;
    float due;
    float repeat;
    bool cancelled;
  };

  void StepCoroutine(Coroutine& co, PPCContext* ctx);
  // The error line of a message sent with kRequireReceiver that no behaviour had.
  void ReportReceivers(GameObject* go, std::string_view message, SendMessageOptions options,
                       int count);
  // Resumes the first `waiting` coroutines for which `due` holds.
  void Resume(size_t waiting, PPCContext& ctx, const std::function<bool(const Coroutine&)>& due);
  void ForEachScript(const std::function<void(ScriptBehaviour*)>& fn);

  Engine& engine_;
  std::vector<Coroutine> coroutines_;
  std::vector<TimedCall> timed_calls_;
};

}  // namespace engine
