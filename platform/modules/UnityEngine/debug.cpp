// UnityEngine.Debug and UnityEngine.Gizmos: script logging, and the debug and gizmo drawing kept
// for the frame.
#include "player/managed/string.h"
#include "unity_engine.h"

namespace {
void LogObject(Frame& f, engine::ScriptLogLevel level, uint32_t message) {
  const StringRef text = message ? managed::ObjectText(f, message) : managed::NewStringUtf8("Null");
  engine::LogFromScript(level, managed::ToUtf8(text));
}
}  // namespace

void Debug_Log(Frame& f, uint32_t message) { LogObject(f, engine::ScriptLogLevel::kInfo, message); }

void Debug_LogWarning(Frame& f, uint32_t message) {
  LogObject(f, engine::ScriptLogLevel::kWarning, message);
}

void Debug_LogError(Frame& f, uint32_t message) {
  LogObject(f, engine::ScriptLogLevel::kError, message);
}

// MonoBehaviour.print: the behaviour's own road to the log, as Debug.Log.
void MonoBehaviour_print(Frame& f, uint32_t message) {
  LogObject(f, engine::ScriptLogLevel::kInfo, message);
}

// The context object only points the engine's console at an object; the line is the same.
void Debug_LogContext(Frame& f, uint32_t message, uint32_t) { Debug_Log(f, message); }

void Debug_LogWarningContext(Frame& f, uint32_t message, uint32_t) {
  Debug_LogWarning(f, message);
}

void Debug_LogErrorContext(Frame& f, uint32_t message, uint32_t) { Debug_LogError(f, message); }

void Debug_DrawRay(Frame&, Vector3 start, Vector3 direction, Colour colour) {
  const engine::Vec3 from = FromGuest(start);
  Current().render().debug_lines().push_back(
      {from, from + FromGuest(direction), FromGuest(colour)});
}

void Debug_DrawLine(Frame&, Vector3 start, Vector3 end, Colour colour) {
  Current().render().debug_lines().push_back({FromGuest(start), FromGuest(end), FromGuest(colour)});
}

void Gizmos_DrawWireCube(Frame&, Vector3 center, Vector3 size) {
  engine::Engine& e = Current();
  e.render().gizmo_boxes().push_back(
      {FromGuest(center), FromGuest(size), e.render().gizmo_color()});
}
