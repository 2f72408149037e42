// ScreenFilterHelpers: the distortion blit and the two plain blits.
#include "screen_filter_helpers.h"

#include "engine_stubs.h"

// Shared building blocks for the filters: vectors and colours made by the engine's constructors,
// texture sizes, and blits. The constructors fill a value allocated in the frame, which is then
// copied out to the caller. DistortionBlit sets up its material before drawing, while the other
// two blits pass straight to the engine.
Vector4 FilterVector(Frame& f, float x, float y, float z, float w) {
  const uint32_t vector = f.AllocValue(Vector4{});
  stub::Vector4_ctor(f, vector, x, y, z, w);
  return *gref<Vector4>(vector);
}

Colour FilterColour(Frame& f, float r, float g, float b, float a) {
  const uint32_t colour = f.AllocValue(Colour{});
  stub::Color_ctor(f, colour, r, g, b, a);
  return *gref<Colour>(colour);
}

// The division drops the remainder, so width 1025 by 4 gives 256 and width 3 by 4 gives 0; the
// divisor must not be zero.
FilterSize SizeOf(Frame& f, uint32_t texture, int32_t divisor) {
  const int32_t width = stub::RenderTexture_get_width(f, texture);
  const int32_t height = stub::RenderTexture_get_height(f, texture);
  return {width / divisor, height / divisor};
}

void ScreenFilterHelpers_ctor(Frame&, gref<ScreenFilterHelpers>) {}

// ScreenFilterHelpers::DistortionBlit: on copies of the angle and centre; the matrix (translation
// zero, scale one), the vector (centre, radius) and the scaled angle, then the blit.
void ScreenFilterHelpers_DistortionBlit(Frame& f, uint32_t material, uint32_t source,
                                        uint32_t destination, float angle, Vector2 centre,
                                        Vector2 radius) {
  float a = angle;
  float cx = centre.x, cy = centre.y;
  const Vector2 texel = stub::Texture_get_texelSize(f, source);
  // Centre and angle change together, because mirroring the rows also reverses the sense of
  // rotation. With a mirror constant of 1, centre y 0.25 and angle 30 become 0.75 and -30. This
  // has to precede the matrix, vector and float below, which all use the adjusted values.
  if (texel.y < SlotFloat(f, kSfhOrientationThreshold)) {
    cy = script::ToSingle(script::Widen(SlotFloat(f, kSfhMirror)) - script::Widen(cy));
    a = -a;
  }
  const Quaternion q = stub::Quaternion_EulerFloats(f, SlotFloat(f, kSfhFirstAngle),
                                                    SlotFloat(f, kSfhSecondAngle), a);
  const Vector3 translation = stub::Vector3_get_zero(f);
  const Vector3 scale = stub::Vector3_get_one(f);
  const Matrix4x4 m = stub::Matrix4x4_TRS(f, translation, q, scale);
  stub::Material_SetMatrix(f, material, SlotString(f, kSfhMatrixName), m);
  stub::Material_SetVector(f, material, SlotString(f, kSfhCentreRadiusName),
                           FilterVector(f, cx, cy, radius.x, radius.y));
  stub::Material_SetFloat(
      f, material, SlotString(f, kSfhAngleName),
      script::ToSingle(script::Widen(a) * script::Widen(SlotFloat(f, kSfhAngleScale))));
  // Comes last, since the draw uses the properties the material holds at this point.
  stub::Graphics_BlitMaterial(f, source, destination, material);
}

void ScreenFilterHelpers_CopyBlit(Frame& f, uint32_t source, uint32_t destination) {
  stub::Graphics_Blit(f, source, destination);
}

void ScreenFilterHelpers_MaterialBlit(Frame& f, uint32_t material, uint32_t source,
                                      uint32_t destination) {
  stub::Graphics_BlitMaterial(f, source, destination, material);
}
