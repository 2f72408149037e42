// The reflection maths of the reflect-refract surface and of the plane reflection renderer, as
// properties each form must have: the mirror takes X to X - 2(n.X + d)n whatever the matrix
// held; the oblique projection changes only its third row, so that the third and fourth rows sum
// to the scaled clip plane; the clip plane in camera space; the sign of zero, minus zero and not
// a number.
#include <cmath>
#include <limits>
#include <string>

#include "filters_fixture.h"
#include "player/scripting/scripting_runtime.h"
#include "plane_reflection_renderer.h"
#include "water_reflect_refract.h"

namespace filters_test {
namespace {

using unity::Matrix4x4;

float Element(const Matrix4x4& m, int i) { return m.m[i / 4][i % 4]; }

// A matrix of sixteen distinct values (element i = base + i).
Matrix4x4 Filled(float base) {
  Matrix4x4 m{};
  for (int i = 0; i < 16; ++i) m.m[i / 4][i % 4] = base + static_cast<float>(i);
  return m;
}

// The matrix applied to a point (row + 4 x column indexing).
engine::Vec3 Apply(const Matrix4x4& m, engine::Vec3 p) {
  const float in[4] = {p.x, p.y, p.z, 1};
  float out[3];
  for (int r = 0; r < 3; ++r) {
    out[r] = 0;
    for (int c = 0; c < 4; ++c) out[r] += Element(m, r + 4 * c) * in[c];
  }
  return {out[0], out[1], out[2]};
}

// The two forms: the surface's works on the caller's matrix, the renderer's returns a copy.
enum class Form { kSurface, kRenderer };
std::string Name(Form form) { return form == Form::kSurface ? "surface" : "renderer"; }

class ReflectionMathsTest : public FiltersFixture {
 protected:
  void SetUp() override {
    FiltersFixture::SetUp();
    if (HasFatalFailure()) return;
    owner_ = MakeObject("Water");
    surface_ = AddBehaviourOf<WaterReflectRefract>(owner_, "WaterReflectRefract");
    renderer_ = AddBehaviourOf<PlaneReflectionRenderer>(owner_, "PlaneReflectionRenderer");
  }
  template <typename T>
  uint32_t Place(const T& value) {
    const uint32_t at = script().Alloc(sizeof(T));
    script::abi::WriteValue(at, value);
    return at;
  }
  Matrix4x4 Mirror(Form form, const Matrix4x4& start, Vector4 plane) {
    if (form == Form::kRenderer) {
      return script().Call<Matrix4x4>(fn::PlaneReflectionRenderer_MirrorMatrix, start, plane);
    }
    const uint32_t at = Place(start);
    script().Call(fn::WaterReflectRefract_MirrorMatrix, at, plane);
    return script::abi::ReadValue<Matrix4x4>(at);
  }
  // The changed projection, and what the caller's matrix holds afterwards.
  std::pair<Matrix4x4, Matrix4x4> Oblique(Form form, const Matrix4x4& start, Vector4 clip) {
    const uint32_t at = Place(start);
    if (form == Form::kRenderer) {
      const Matrix4x4 changed = script().Call<Matrix4x4>(
          fn::PlaneReflectionRenderer_ObliqueClipProjection, script::abi::ReadValue<Matrix4x4>(at),
          clip);
      return {changed, script::abi::ReadValue<Matrix4x4>(at)};
    }
    script().Call(fn::WaterReflectRefract_ObliqueClipProjection, at, clip);
    const Matrix4x4 changed = script::abi::ReadValue<Matrix4x4>(at);
    return {changed, changed};
  }
  float Sign(Form form, float v) {
    return script().Call<float>(form == Form::kSurface ? fn::WaterReflectRefract_SignOf
                                                       : fn::PlaneReflectionRenderer_SignOf,
                                v);
  }
  Vector4 ClipPlane(Form form, Vector3 point, Vector3 normal, float side) {
    if (form == Form::kSurface) {
      return script().Call<Vector4>(fn::WaterReflectRefract_CameraClipPlane, surface_.address,
                                    camera_->wrapper, point, normal, side);
    }
    return script().Call<Vector4>(fn::PlaneReflectionRenderer_CameraClipPlane, renderer_.address,
                                  camera_->wrapper, point, normal, side);
  }
  void SetShift(float shift) {
    surface_->planeShift = shift;
    renderer_->planeShift = shift;
  }

  engine::GameObject* owner_ = nullptr;
  gref<WaterReflectRefract> surface_;
  gref<PlaneReflectionRenderer> renderer_;
};

constexpr Form kForms[] = {Form::kSurface, Form::kRenderer};

TEST_F(ReflectionMathsTest, TheMirrorTakesEachPointToItsImageAcrossThePlane) {
  struct Plane {
    engine::Vec3 n;
    float d;
  };
  const float s = 1.0f / std::sqrt(3.0f);
  for (Form form : kForms) {
    for (const Plane& p : {Plane{{0, 1, 0}, 0}, Plane{{0, 1, 0}, -2.5f}, Plane{{1, 0, 0}, 3},
                           Plane{{s, s, s}, 0.75f}, Plane{{0, -0.6f, 0.8f}, -1}}) {
      SCOPED_TRACE(Name(form) + " d " + std::to_string(p.d));
      // Whatever the matrix held beforehand, every element is computed.
      for (float held : {0.0f, 7.0f}) {
        const Matrix4x4 m = Mirror(form, Filled(held), Vector4{p.n.x, p.n.y, p.n.z, p.d});
        for (const engine::Vec3 x : {engine::Vec3{0, 0, 0}, {1, 2, 3}, {-4, 0.5f, 9}}) {
          const float k = 2 * (p.n.x * x.x + p.n.y * x.y + p.n.z * x.z + p.d);
          const engine::Vec3 image = Apply(m, x);
          EXPECT_NEAR(image.x, x.x - k * p.n.x, 1e-4f);
          EXPECT_NEAR(image.y, x.y - k * p.n.y, 1e-4f);
          EXPECT_NEAR(image.z, x.z - k * p.n.z, 1e-4f);
        }
        EXPECT_EQ(Element(m, 3), 0.0f);
        EXPECT_EQ(Element(m, 7), 0.0f);
        EXPECT_EQ(Element(m, 11), 0.0f);
        EXPECT_EQ(Element(m, 15), 1.0f);
      }
    }
  }
}

TEST_F(ReflectionMathsTest, TheObliqueProjectionChangesOnlyItsThirdRowToTheScaledPlane) {
  const engine::Mat4 lens = render().ProjectionMatrix(camera_);
  Matrix4x4 start{};
  for (int i = 0; i < 16; ++i) start.m[i / 4][i % 4] = lens.m[i % 4][i / 4];
  for (Form form : kForms) {
    for (const Vector4 clip : {Vector4{0, 1, 0, -2}, Vector4{0.6f, -0.8f, 0, 1},
                               Vector4{-0.3f, 0.4f, -0.866f, -0.5f}, Vector4{0, 0, 1, -3}}) {
      SCOPED_TRACE(Name(form) + " " + std::to_string(clip.x) + " " + std::to_string(clip.y));
      const auto [changed, caller] = Oblique(form, start, clip);
      for (int i = 0; i < 16; ++i) {
        if (i % 4 != 2) {
          EXPECT_EQ(Element(changed, i), Element(start, i)) << i;
        }
      }
      // The scale: the numerator over the plane's product with the far corner of the quadrant
      // the plane's signs choose, brought back into camera space.
      const Matrix4x4 inverted = script().Call<Matrix4x4>(
          scripting::FindFunction("UnityEngine.Matrix4x4::Inverse(Matrix4x4)"), start);
      engine::Mat4 inverse;
      for (int i = 0; i < 16; ++i) inverse.m[i % 4][i / 4] = Element(inverted, i);
      auto sign = [](float v) { return v > 0 ? 1.0f : v < 0 ? -1.0f : 0.0f; };
      const float corner[4] = {sign(clip.x), sign(clip.y), 1, 1};
      float q[4];
      for (int r = 0; r < 4; ++r) {
        q[r] = 0;
        for (int c = 0; c < 4; ++c) q[r] += inverse.m[r][c] * corner[c];
      }
      const float cv[4] = {clip.x, clip.y, clip.z, clip.w};
      const float scale = 2 / (cv[0] * q[0] + cv[1] * q[1] + cv[2] * q[2] + cv[3] * q[3]);
      for (int column = 0; column < 4; ++column) {
        const float sum = Element(changed, 2 + 4 * column) + Element(changed, 3 + 4 * column);
        EXPECT_NEAR(sum, cv[column] * scale, 1e-3f * std::max(1.0f, std::abs(cv[column] * scale)))
            << column;
      }
      if (form == Form::kSurface) {
        EXPECT_EQ(Element(caller, 2), Element(changed, 2)) << "the caller's matrix is changed";
      } else {
        for (int i = 0; i < 16; ++i) EXPECT_EQ(Element(caller, i), Element(start, i)) << i;
      }
    }
  }
}

TEST_F(ReflectionMathsTest, TheSignOfZeroMinusZeroAndNotANumberIsNeutral) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (Form form : kForms) {
    for (const auto& [value, sign] :
         {std::pair{2.5f, 1.0f}, {1e-30f, 1.0f}, {-1e-30f, -1.0f}, {-7.0f, -1.0f}, {0.0f, 0.0f},
          {-0.0f, 0.0f}, {nan, 0.0f}}) {
      SCOPED_TRACE(Name(form) + " " + std::to_string(value));
      EXPECT_EQ(Sign(form, value), sign);
    }
  }
}

TEST_F(ReflectionMathsTest, TheClipPlaneIsTheShiftedPlaneInTheCamerasSpaceOnTheSideAsked) {
  camera_object_->transform->local_position = {1, 2, -5};
  camera_object_->transform->local_rotation = engine::Quat::Euler(20, 30, 0);
  const engine::Mat4 view = render().WorldToCamera(camera_);
  const Vector3 point{0, 1, 0};
  for (Form form : kForms) {
    for (const auto& [normal, shift] :
         {std::pair{Vector3{0, 1, 0}, 0.0f}, {Vector3{0, 1, 0}, 0.5f}, {Vector3{0, 2, 0}, 0.5f}}) {
      SCOPED_TRACE(Name(form) + " " + std::to_string(normal.y) + " " + std::to_string(shift));
      SetShift(shift);
      const Vector4 kept = ClipPlane(form, point, normal, 1);
      const Vector4 other = ClipPlane(form, point, normal, -1);
      EXPECT_FLOAT_EQ(other.x, -kept.x);
      EXPECT_FLOAT_EQ(other.y, -kept.y);
      EXPECT_FLOAT_EQ(other.z, -kept.z);
      EXPECT_FLOAT_EQ(other.w, -kept.w);
      // Unit length after the turn; the plane goes through the shifted point's image (a normal
      // of length 2 shifts twice as far).
      EXPECT_NEAR(kept.x * kept.x + kept.y * kept.y + kept.z * kept.z, 1.0f, 1e-5f);
      const engine::Vec3 shifted{point.x + normal.x * shift, point.y + normal.y * shift,
                                 point.z + normal.z * shift};
      const engine::Vec3 p = view.MultiplyPoint3x4(shifted);
      EXPECT_NEAR(kept.x * p.x + kept.y * p.y + kept.z * p.z + kept.w, 0.0f, 1e-4f);
      // The normal faces the side of the plane's positive half.
      const engine::Vec3 above = view.MultiplyPoint3x4({0, 10, 0});
      EXPECT_GT(kept.x * above.x + kept.y * above.y + kept.z * above.z + kept.w, 0.0f);
    }
  }
}

}  // namespace
}  // namespace filters_test
