// WaveScroller: its constructor and its frame's waves.
#include "wave_scroller.h"

#include "engine_stubs.h"

// Each update computes two wave layers from the current time and writes them to the renderer's
// shared material, so every object with that material shows the same waves. Speed and scale are
// read from the material, the scrolled offsets are wrapped, and each layer's offset and scale
// become one matrix. No state is kept between frames: the offsets follow from the absolute time.
void WaveScroller_ctor(Frame& f, gref<WaveScroller> self) { stub::MonoBehaviour_ctor(f, self.address); }

namespace {

// Computes in double precision and rounds to single after each operation, so regrouping a chain of
// these calls can change the last bits of the result.
float Times(float a, float b) { return script::ToSingle(script::Widen(a) * script::Widen(b)); }
float Over(float a, float b) { return script::ToSingle(script::Widen(a) / script::Widen(b)); }

}  // namespace

// The renderer and its shared material are looked up anew every frame; the material is written
// in the order offset, first matrix, second matrix.
void WaveScroller_UpdateWaves(Frame& f, gref<WaveScroller> self) {
  const uint32_t renderer = stub::Component_get_renderer(f, self.address);
  if (!stub::Object_op_Implicit(f, renderer)) return;
  const uint32_t material = stub::Renderer_get_sharedMaterial(f, renderer);
  if (!stub::Object_op_Implicit(f, material)) return;
  const Vector4 speed = stub::Material_GetVector(f, material, SlotString(f, kWsWaveSpeed));
  const float scale = stub::Material_GetFloat(f, material, SlotString(f, kWsWaveScale));
  const float t = Over(stub::Time_get_time(f), SlotFloat(f, kWsTimeDivisor));
  const float step = Times(scale, t);
  Vector4 wrapped;
  // Repeat keeps the result from 0 up to the period, also for a negative speed: -0.25 with a
  // period of 1 gives 0.75.
  wrapped.x = stub::Mathf_Repeat(f, Times(speed.x, step), SlotFloat(f, kWsPeriodX));
  wrapped.y = stub::Mathf_Repeat(f, Times(speed.y, step), SlotFloat(f, kWsPeriodY));
  wrapped.z = stub::Mathf_Repeat(f, Times(speed.z, step), SlotFloat(f, kWsPeriodZ));
  wrapped.w = stub::Mathf_Repeat(f, Times(speed.w, step), SlotFloat(f, kWsPeriodW));
  stub::Material_SetVector(f, material, SlotString(f, kWsWaveOffset), wrapped);
  // The wave scale is the divisor here, so doubling it halves the x and y scale of both matrices.
  const Vector3 s{Over(SlotFloat(f, kWsScaleNumeratorX), scale),
                  Over(SlotFloat(f, kWsScaleNumeratorY), scale), SlotFloat(f, kWsScaleZ)};
  const Matrix4x4 first = stub::Matrix4x4_TRS(
      f, Vector3{wrapped.x, wrapped.y, SlotFloat(f, kWsDepth1)}, stub::Quaternion_get_identity(f), s);
  stub::Material_SetMatrix(f, material, SlotString(f, kWsWaveMatrix1), first);
  const float k = SlotFloat(f, kWsSecondScale);
  const Matrix4x4 second = stub::Matrix4x4_TRS(
      f, Vector3{wrapped.z, wrapped.w, SlotFloat(f, kWsDepth2)}, stub::Quaternion_get_identity(f),
      Vector3{Times(s.x, k), Times(s.y, k), Times(s.z, k)});
  stub::Material_SetMatrix(f, material, SlotString(f, kWsWaveMatrix2), second);
}
