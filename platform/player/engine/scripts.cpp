// Script behaviours at run time: messages, coroutines and timed calls (player/engine/scripts.h).
#include "player/engine/scripts.h"

#include <algorithm>
#include <optional>

#include "class_memo.h"
#include "player/engine/engine.h"
#include "player/managed/box.h"
#include "player/managed/class.h"
#include "player/managed/exception.h"
#include "rex/logging.h"
#include "script/frame.h"

namespace engine {

Scripts::Scripts(Engine& engine) : engine_(engine) {}

// --- Messages ---

namespace {

// One argument of a method called by name, where its parameter travels: a boxed single or
// double in f1, a boxed value of up to 8 bytes in r4 (integers widened by their sign), a larger
// boxed value by the address of a copy on the frame's stack, anything else (null too) as the
// reference in r4.
struct Argument {
  // Selects which of the two values is read. For a boxed single or double, gpr still holds the
  // object's address, and CallWithObject leaves it unused.
  bool in_fpr = false;
  double fpr = 0.0;
  uint64_t gpr = 0;
};

// The frame must be the one the call is then made from, since a large value's copy lives on its
// stack.
Argument ArgumentOf(script::Frame& frame, uint32_t object) {
  Argument arg{false, 0.0, object};
  // Null has no class to ask for, so it leaves before ClassOf.
  if (object == 0) return arg;
  const managed::ClassInfo& info = managed::ClassInfoOf(managed::ClassOf(object));
  if (!info.is_value_type()) return arg;
  const managed::Builtins& b = managed::builtins();
  const uint32_t value = object + managed::kBoxedValueOffset;
  if (info.handle == b.single || info.handle == b.double_type) {
    arg.in_fpr = true;
    // A single is widened to double because the register field holds a double; 1.5f arrives as
    // 1.5.
    arg.fpr = info.handle == b.single ? static_cast<double>(script::Load<float>(value))
                                      : script::Load<double>(value);
  } else if (info.value_size > 8) {
    // A 12-byte struct, for example, is copied and r4 gets the copy's address, so what the method
    // writes to its parameter does not reach the boxed object. Copying byte by byte keeps the
    // guest's byte order as it is.
    const uint32_t copy = frame.Alloc(info.value_size);
    for (uint32_t i = 0; i < info.value_size; ++i) {
      script::Store<uint8_t>(copy + i, script::Load<uint8_t>(value + i));
    }
    arg.gpr = copy;
  } else {
    const bool is_signed = info.handle == b.sbyte || info.handle == b.int16 ||
                           info.handle == b.int32 || info.handle == b.int64;
    int64_t word = 0;
    switch (info.value_size) {
      // The byte FE read as signed is -2 and fills the word as FFFFFFFFFFFFFFFE; read as unsigned
      // it stays 254.
      case 1: word = is_signed ? script::Load<int8_t>(value) : script::Load<uint8_t>(value); break;
      case 2:
        word = is_signed ? script::Load<int16_t>(value) : script::Load<uint16_t>(value);
        break;
      case 4:
        word = is_signed ? script::Load<int32_t>(value) : script::Load<uint32_t>(value);
        break;
      // Any other size up to 8, such as a struct of two singles, is taken as one eight-byte word,
      // so sign plays no part.
      default: word = script::Load<int64_t>(value); break;
    }
    arg.gpr = static_cast<uint64_t>(word);
  }
  return arg;
}


// Calls a method of `self` with one object argument, which travels as ArgumentOf says; the
// result is r3's word.
uint32_t CallWithObject(script::Frame& frame, uint32_t target, uint32_t self, uint32_t object) {
  // Two calls rather than one conditional expression, because ?: would convert the integer word to
  // double and lose the distinction between the registers.
  if (const Argument arg = ArgumentOf(frame, object); arg.in_fpr) {
    return frame.CallAt<uint32_t>(kEngineReturnAddress, target, self, arg.fpr);
  } else {
    return frame.CallAt<uint32_t>(kEngineReturnAddress, target, self, arg.gpr);
  }
}

// What a message call passes after the object: nothing, one word in r4, or one object that
// travels where its type does.
struct MessageArgument {
  // kWord passes value untouched, while kObject takes value as an object reference and lets its
  // class decide how it travels. With kNone value is ignored, so callers may fill it anyway.
  enum class Kind : uint8_t { kNone, kWord, kObject } kind = Kind::kNone;
  uint32_t value = 0;
};

// Runs an object's message method at its guest address; a managed exception it raises is an
// error line (and the result 0). The result is r3's word as the method leaves it (an enumerator
// for a coroutine message).
uint32_t RunMessage(Engine& engine, uint32_t object, ClassHandle cls, uint32_t target,
                    std::string_view message, PPCContext* ctx, MessageArgument argument = {}) {
  // Without a guest context no managed code can run, so the message is logged and dropped.
  PPCContext* c = engine.Ctx(ctx);
  if (!c) {
    REX_LOG_ERROR(EngineLogCategory(), "No guest thread to run {} of {}", message,
                  managed::ClassInfoOf(cls).name);
    return 0;
  }
  try {
    script::Frame frame(*c, engine.base(), kEngineCallerAddress, kEngineCodeBase);
    switch (argument.kind) {
      case MessageArgument::Kind::kWord:
        return frame.CallAt<uint32_t>(kEngineReturnAddress, target, object, argument.value);
      case MessageArgument::Kind::kObject:
        return CallWithObject(frame, target, object, argument.value);
      case MessageArgument::Kind::kNone: break;
    }
    return frame.CallAt<uint32_t>(kEngineReturnAddress, target, object);
  } catch (const managed::ManagedException& e) {
    REX_LOG_ERROR(EngineLogCategory(), "{} in {}.{} of object {:08X}", e.class_name(),
                  managed::ClassInfoOf(cls).name, message, object);
    // The caller cannot tell this from a method that returned 0; InvokeMessage and SendMessage
    // count the message as received either way.
    return 0;
  }
}

// The method of one message by class, and whether it starts a coroutine, each class looked up
// once: a class's messages are fixed when it is registered, so one walk over the behaviours
// needs each answer only once.
struct MessageTarget {
  uint32_t address = 0;
  bool coroutine = false;
};
// Made afresh for each walk over the behaviours, so with many objects of one class the lookup by
// name is not repeated for each object.
class MessageTargets {
 public:
  // Keeps a view, not a copy, so the message text must outlive this object.
  explicit MessageTargets(std::string_view message) : message_(message) {}
  MessageTarget Of(ClassHandle cls) {
    if (!targets_) targets_.emplace();  // made at the first behaviour that runs
    // A class without the method is remembered too, with address 0, which callers take as nothing
    // to run.
    return targets_->Get(cls, [this](ClassHandle c) {
      return MessageTarget{managed::MessageMethodOf(c, message_),
                           managed::IsCoroutineMessage(c, message_)};
    });
  }

 private:
  std::string_view message_;
  std::optional<ClassMemo<MessageTarget>> targets_;
};

}  // namespace

bool Scripts::InvokeMessage(ScriptBehaviour* b, std::string_view message, PPCContext* ctx,
                            bool has_argument, uint32_t argument) {
  return InvokeMessage(b->wrapper, b->cls, message, ctx, has_argument, argument);
}

// True means the class has the method, not that it ran to its end: a missing guest thread or a
// managed exception is logged by RunMessage and still gives true. The argument goes as a raw word,
// with no look at its class.
bool Scripts::InvokeMessage(uint32_t object, ClassHandle cls, std::string_view message,
                            PPCContext* ctx, bool has_argument, uint32_t argument) {
  const uint32_t target = managed::MessageMethodOf(cls, message);
  if (target == 0) return false;
  RunMessage(engine_, object, cls, target, message, ctx,
             {has_argument ? MessageArgument::Kind::kWord : MessageArgument::Kind::kNone,
              argument});
  return true;
}

int Scripts::SendMessage(GameObject* go, std::string_view message, PPCContext* ctx,
                         bool has_argument, uint32_t argument) {
  if (!go) return 0;
  int count = 0;
  // A copy, because a receiver may add or remove components and so invalidate the iterators of
  // go->components. Components added during the send do not get this message.
  const std::vector<Component*> components = go->components;
  for (Component* c : components) {
    if (auto* b = dynamic_cast<ScriptBehaviour*>(c); b && engine_.scene().Find(b->wrapper)) {
      if (InvokeMessage(b, message, ctx, has_argument, argument)) ++count;
    }
  }
  return count;
}

int Scripts::SendMessage(GameObject* go, std::string_view message, SendMessageOptions options,
                         PPCContext* ctx) {
  const int count = SendMessage(go, message, ctx);
  ReportReceivers(go, message, options, count);
  return count;
}

// Here the argument is an object reference, so a boxed value is unpacked into the register its
// type needs. That is why this overload has its own loop instead of using InvokeMessage, which
// would pass the reference as a plain word.
int Scripts::SendMessage(GameObject* go, std::string_view message, uint32_t argument,
                         SendMessageOptions options, PPCContext* ctx) {
  int count = 0;
  if (go) {
    // Copied for the same reason as in the overload without options.
    const std::vector<Component*> components = go->components;
    for (Component* c : components) {
      auto* b = dynamic_cast<ScriptBehaviour*>(c);
      if (!b || !engine_.scene().Find(b->wrapper)) continue;
      if (const uint32_t target = managed::MessageMethodOf(b->cls, message)) {
        RunMessage(engine_, b->wrapper, b->cls, target, message, ctx,
                   {MessageArgument::Kind::kObject, argument});
        ++count;
      }
    }
  }
  ReportReceivers(go, message, options, count);
  return count;
}

void Scripts::ReportReceivers(GameObject* go, std::string_view message,
                              SendMessageOptions options, int count) {
  // A null object is passed over in silence, even when a receiver is required.
  if (count == 0 && go && options == SendMessageOptions::kRequireReceiver) {
    REX_LOG_ERROR(EngineLogCategory(), "SendMessage {} has no receiver (object {})", message,
                  go->name);
  }
}

void Scripts::ForEachScript(const std::function<void(ScriptBehaviour*)>& fn) {
  // The behaviours there are as the walk starts, each while it is still in the scene (a message
  // that clears the scene removes the rest).
  engine_.scene().ForEachObject<ScriptBehaviour>(fn);
}

void Scripts::RunStart(PPCContext& ctx) {
  MessageTargets targets("Start");
  ForEachScript([&](ScriptBehaviour* b) {
    // A behaviour that does not run now is left unmarked, so it gets its Start in a later walk,
    // once it runs.
    if (!b->started && engine_.scene().Runs(b)) {
      // Set before the call, so a walk begun from inside Start does not run it twice. It is set
      // for classes without a Start as well, because RunFrameMessage skips every behaviour that is
      // not marked, and it stays set if Start raises an exception.
      b->started = true;
      if (const MessageTarget target = targets.Of(b->cls); target.address) {
        const uint32_t result = RunMessage(engine_, b->wrapper, b->cls, target.address, "Start", &ctx);
        // A Start that returns an enumerator runs it as the behaviour's coroutine.
        if (target.coroutine && result) StartCoroutine(b, result, &ctx);
      }
    }
  });
}

void Scripts::RunFrameMessage(std::string_view message, PPCContext& ctx) {
  MessageTargets targets(message);
  ForEachScript([&](ScriptBehaviour* b) {
    // A behaviour created after RunStart gets no frame messages until RunStart has reached it.
    // Runs is asked right before each call, so an earlier receiver's changes count at once.
    if (!b->started || !engine_.scene().Runs(b)) return;
    if (const uint32_t target = targets.Of(b->cls).address) {
      RunMessage(engine_, b->wrapper, b->cls, target, message, &ctx);
    }
  });
}

// --- Coroutines ---

void Scripts::StepCoroutine(Coroutine& co, PPCContext* ctx) {
  // One step is one MoveNext, followed by get_Current, whose object decides when the next step is
  // due. The outcome is left in co: either done, or the wait in wait_fixed and resume_time.
  PPCContext* c = engine_.Ctx(ctx);
  const ClassHandle enumerator_cls = managed::FindClass(class_name::kEnumerator);
  if (!c || !enumerator_cls) {
    // A coroutine that cannot be stepped is ended, otherwise it would stay in the list and be
    // tried again.
    co.done = true;
    return;
  }
  // Set before the guest code runs; ResumeNextFrame compares it with the current frame, so a
  // coroutine stepped in this frame is not stepped by it again.
  co.stepped_frame = engine_.time().frame_count;
  try {
    script::Frame frame(*c, engine_.base(), kEngineCallerAddress, kEngineCodeBase);
    const uint32_t move_next = managed::InterfaceTarget(co.enumerator, enumerator_cls, "MoveNext");
    // False means the enumerator is finished, so get_Current is not asked.
    if (!frame.CallAt<bool>(kEngineReturnAddress, move_next, co.enumerator)) {
      co.done = true;
      return;
    }
    const uint32_t get_current =
        managed::InterfaceTarget(co.enumerator, enumerator_cls, "get_Current");
    const uint32_t current =
        frame.CallAt<uint32_t>(kEngineReturnAddress, get_current, co.enumerator);
    // Both waits are worked out anew at every step, which clears the one just served. A yielded
    // object of neither kind leaves wait_fixed false and resume_time 0, and so waits for the next
    // frame.
    const ClassHandle fixed_cls = managed::FindClass(class_name::kWaitForFixedUpdate);
    co.wait_fixed = fixed_cls && managed::IsInstanceOf(current, fixed_cls);
    // A timed wait resumes at the first frame whose game time has reached its end.
    const ClassHandle seconds_cls = managed::FindClass(class_name::kWaitForSeconds);
    // At game time 10.0 a yielded wait of 2.5 gives 12.5; a frame at 12.4 passes it by and one at
    // 12.6 resumes it.
    co.resume_time = seconds_cls && managed::IsInstanceOf(current, seconds_cls)
                         ? engine_.time().time +
                               script::Load<float>(current + kWaitForSecondsDurationOffset)
                         : 0.0f;
  } catch (const managed::ManagedException& e) {
    REX_LOG_ERROR(EngineLogCategory(), "{} in a coroutine of object {:08X}", e.class_name(),
                  co.owner ? co.owner->wrapper : 0);
    // An exception ends only this coroutine; the others in the list go on.
    co.done = true;
  }
}

// The first step runs at once, inside this call. A coroutine that ends in it never enters the
// list.
void Scripts::StartCoroutine(ScriptBehaviour* owner, uint32_t enumerator, PPCContext* ctx) {
  if (!owner || enumerator == 0) return;
  // The id is kept beside the pointer because the behaviour may leave the scene while the
  // coroutine waits; Resume looks the id up before it follows the pointer.
  Coroutine co{owner, owner->id, enumerator, false, false, 0, 0.0f};
  // Steps a local, not a list entry, because the guest code may start coroutines of its own and
  // grow the list. Those come before this one in the order.
  StepCoroutine(co, ctx);
  if (!co.done) coroutines_.push_back(co);
}


// Calls the named method to get its enumerator, then hands that to the overload above. The result
// is 0 when the method is missing, no guest thread exists or the call raises an exception;
// otherwise it is the enumerator, even if the coroutine has already ended in its first step.
uint32_t Scripts::StartCoroutine(ScriptBehaviour* owner, std::string_view method, PPCContext* ctx,
                                 bool has_argument, uint32_t argument) {
  if (!owner) return 0;
  const uint32_t target = managed::MessageMethodOf(owner->cls, method);
  if (target == 0) {
    REX_LOG_ERROR(EngineLogCategory(), "Coroutine {} not found in {}", method,
                  managed::ClassInfoOf(owner->cls).name);
    return 0;
  }
  PPCContext* c = engine_.Ctx(ctx);
  if (!c) {
    REX_LOG_ERROR(EngineLogCategory(), "No guest thread to start coroutine {} of {}", method,
                  managed::ClassInfoOf(owner->cls).name);
    return 0;
  }
  uint32_t enumerator = 0;
  try {
    script::Frame frame(*c, engine_.base(), kEngineCallerAddress, kEngineCodeBase);
    // The argument is an object reference, passed as its class requires.
    enumerator = has_argument
                     ? CallWithObject(frame, target, owner->wrapper, argument)
                     : frame.CallAt<uint32_t>(kEngineReturnAddress, target, owner->wrapper);
  } catch (const managed::ManagedException& e) {
    REX_LOG_ERROR(EngineLogCategory(), "{} in {}.{} of object {:08X}", e.class_name(),
                  managed::ClassInfoOf(owner->cls).name, method, owner->wrapper);
    return 0;
  }
  // An enumerator of 0 is ignored there, so a method that returns null starts nothing.
  StartCoroutine(owner, enumerator, c);
  return enumerator;
}

// Marks instead of erasing, because this may be called from a step while Resume walks the list by
// index. Marked entries are removed by ResumeNextFrame or EndOrphanedCoroutines.
void Scripts::StopAllCoroutines(ScriptBehaviour* owner) {
  for (Coroutine& co : coroutines_) {
    if (co.owner_id == owner->id) co.done = true;
  }
}

// Ended coroutines can stay in the list until the next sweep, so its size alone would be too high.
size_t Scripts::RunningCoroutines() const {
  return static_cast<size_t>(std::count_if(coroutines_.begin(), coroutines_.end(),
                                           [](const Coroutine& c) { return !c.done; }));
}

// Steps those of the first waiting entries that due accepts. The caller's count must not exceed
// the list's size, and nothing may be erased during the walk, since entries are found by index.
// Coroutines appended by a step lie past the count and are left for a later call.
void Scripts::Resume(size_t waiting, PPCContext& ctx,
                     const std::function<bool(const Coroutine&)>& due) {
  for (size_t i = 0; i < waiting; ++i) {
    // A copy: a step may start further coroutines, which moves the list.
    Coroutine co = coroutines_[i];
    if (co.done || !due(co)) continue;
    // Checked before co.owner is followed below, because the pointer says nothing about whether
    // the behaviour is still there.
    if (!engine_.scene().FindById(co.owner_id)) {
      coroutines_[i].done = true;
      continue;
    }
    // The coroutine of an inactive object keeps its wait and is asked again next time. Its
    // resume_time is not moved, so a timed wait runs out in the meantime.
    if (!engine_.scene().ActiveInHierarchy(co.owner->game_object)) continue;
    StepCoroutine(co, &ctx);
    coroutines_[i] = co;
  }
}

// The frame number is not compared here, so with several fixed steps in one frame a coroutine can
// resume after each of them. Ended entries stay until ResumeNextFrame sweeps them.
void Scripts::ResumeAfterFixedStep(size_t waiting, PPCContext& ctx) {
  Resume(waiting, ctx, [](const Coroutine& co) { return co.wait_fixed; });
}

void Scripts::ResumeNextFrame(size_t waiting, PPCContext& ctx) {
  // Frame and time are read once, so all coroutines are judged against the same moment.
  const uint32_t frame = engine_.time().frame_count;
  const float now = engine_.time().time;
  Resume(waiting, ctx, [frame, now](const Coroutine& co) {
    // One that yields no timed wait in frame 100 has resume_time 0; it is refused for the rest of
    // frame 100 and accepted in frame 101. Those waiting for a fixed step are left to
    // ResumeAfterFixedStep.
    return !co.wait_fixed && co.stepped_frame != frame && now >= co.resume_time;
  });
  // Erased only after the walk, when no index into the list is in use.
  std::erase_if(coroutines_, [](const Coroutine& c) { return c.done; });
}

// Erases entries, so it must not be called while Resume is walking the list.
void Scripts::EndOrphanedCoroutines() {
  for (Coroutine& co : coroutines_) {
    if (!engine_.scene().FindById(co.owner_id)) co.done = true;
  }
  std::erase_if(coroutines_, [](const Coroutine& c) { return c.done; });
}

// --- Timed calls ---

void Scripts::Invoke(ScriptBehaviour* owner, std::string_view method, float delay, float repeat) {
  if (!owner) return;
  timed_calls_.push_back(
      {owner->id, std::string(method), engine_.time().time + delay, repeat, false});
}

// An empty method name matches all of the owner's calls. They are only marked, because a method
// run by RunTimedCalls may call this during the walk.
void Scripts::CancelInvoke(ScriptBehaviour* owner, std::string_view method) {
  for (TimedCall& call : timed_calls_) {
    if (call.owner_id == owner->id && (method.empty() || call.method == method)) {
      call.cancelled = true;
    }
  }
}

// A call that runs once is marked cancelled before its method starts, so asked from inside that
// method it no longer counts.
bool Scripts::IsInvoking(ScriptBehaviour* owner, std::string_view method) const {
  return std::any_of(timed_calls_.begin(), timed_calls_.end(), [&](const TimedCall& call) {
    return !call.cancelled && call.owner_id == owner->id &&
           (method.empty() || call.method == method);
  });
}

void Scripts::RunTimedCalls(PPCContext& ctx) {
  const float now = engine_.time().time;
  // Fixed before the walk, so a call that a method adds with no delay waits for the next pass;
  // otherwise a method that keeps queuing itself would never let the loop end.
  const size_t calls = timed_calls_.size();
  for (size_t i = 0; i < calls; ++i) {
    // Entries are reached by index each time, because a method may add calls and move the vector's
    // storage.
    if (timed_calls_[i].cancelled || timed_calls_[i].due > now) continue;
    SceneObject* found = engine_.scene().FindById(timed_calls_[i].owner_id);
    if (!found) {
      timed_calls_[i].cancelled = true;
      continue;
    }
    // The cast fits because Invoke takes the ids only from script behaviours.
    auto* owner = static_cast<ScriptBehaviour*>(found);
    // The call of an inactive object stays due and runs in the first pass after the object is
    // active again.
    if (!engine_.scene().ActiveInHierarchy(owner->game_object)) continue;
    // Copied, since the method may queue calls and so move the entry that holds the name.
    const std::string method = timed_calls_[i].method;
    // The entry is settled before the method runs, so a CancelInvoke from inside a repeating
    // method still holds afterwards.
    if (timed_calls_[i].repeat > 0.0f) {
      // Counted from the due time, not from now, so late frames do not shift the rhythm: due at 7
      // with repeat 3 and run at 8.2, the next is at 10. A call runs at most once per pass; after
      // a long frame it catches up over the following passes.
      timed_calls_[i].due += timed_calls_[i].repeat;
    } else {
      timed_calls_[i].cancelled = true;
    }
    InvokeMessage(owner, method, &ctx);
  }
  std::erase_if(timed_calls_, [](const TimedCall& c) { return c.cancelled; });
}

// --- Image effects ---

bool Scripts::InvokeRender(ScriptBehaviour* b, uint32_t source, uint32_t destination,
                           PPCContext* ctx) {
  // Makes its own call instead of using RunMessage, which carries one argument at most, while this
  // message takes source and destination.
  const uint32_t target = managed::MessageMethodOf(b->cls, "OnRenderImage");
  PPCContext* c = engine_.Ctx(ctx);
  // True does not mean that the method ran: a class without it, or a missing guest thread, gives
  // true as well. Only a managed exception gives false.
  if (target == 0 || !c) return true;
  try {
    script::Frame frame(*c, engine_.base(), kEngineCallerAddress, kEngineCodeBase);
    frame.CallAt<void>(kEngineReturnAddress, target, b->wrapper, source, destination);
  } catch (const managed::ManagedException& e) {
    REX_LOG_ERROR(EngineLogCategory(), "{} in {}.OnRenderImage of object {:08X}", e.class_name(),
                  managed::ClassInfoOf(b->cls).name, b->wrapper);
    return false;
  }
  return true;
}

}  // namespace engine
