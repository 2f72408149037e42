// The cameras' rays through points of their view, the ray's own operations, and the ray cast
// that takes a ray.
#include <cmath>

#include "engine_fixture.h"
#include "vector_near.h"
#include "script/value_types.h"

namespace engine_test {
namespace {

using engine::Vec3;


// Builds cameras with simple numbers and checks the mappings between world, viewport and screen
// points in both directions, first on the host renderer and then through guest functions.
// MakeCamera fixes the near plane at 0.5 and the field of view at 90 degrees, so most expected
// values can be worked out by hand. The viewport tests pair each mapping with its inverse, and the
// last test takes one ray from a guest camera through the ray's methods into a physics ray cast.
class CameraRaysTest : public EngineTest {
 protected:
  // The yaw is in degrees about the y axis: 0 looks along +z, and 90 looks along +x with the
  // view's right side towards -z. The object has no parent, so the local position is also the
  // world position.
  engine::Camera* MakeCamera(Vec3 at, float yaw) {
    engine::GameObject* eye = eng().scene().CreateGameObject("eye");
    eye->transform->local_position = at;
    eye->transform->local_rotation = engine::Quat::Euler(0, yaw, 0);
    engine::Camera* camera = eng().render().AddCamera(eye);
    // Rays start on the near plane, not at the eye, which is why 0.5 turns up in the expected
    // origins.
    camera->near_clip = 0.5f;
    camera->field_of_view = 90;  // half-height 1 at distance 1
    return camera;
  }
};

TEST_F(CameraRaysTest, ViewportPointsMapAcrossTheView) {
  engine::Camera* camera = MakeCamera({0, 1, 0}, 0);
  // The cast keeps the division from being done in integers.
  const float aspect = static_cast<float>(kWidth) / kHeight;
  // The length of the vector (aspect, 1, 1), which points from the eye to the view's top right
  // corner at distance 1; dividing by it gives the unit direction.
  const float corner = std::sqrt(aspect * aspect + 2.0f);
  struct Case {
    bool orthographic;
    Vec3 point;
    Vec3 origin, direction;
  };
  // At the near plane of 0.5 the half-height is 0.5 and the half-width aspect * 0.5, so the top
  // right corner lies at (aspect * 0.5, 1 + 0.5, 0.5) for an eye at height 1. Orthographic rays
  // keep the forward direction and move only their origin. No size is set here, so those rows
  // depend on a new camera having a size of 5.
  const Case cases[] = {
      {false, {0.5f, 0.5f, 7}, {0, 1, 0.5f}, {0, 0, 1}},  // z is not used
      {false, {1, 1, 0}, {aspect * 0.5f, 1.5f, 0.5f}, {aspect / corner, 1 / corner, 1 / corner}},
      {false, {0, 0.5f, 0}, {-aspect * 0.5f, 1, 0.5f},
       {-aspect / std::sqrt(aspect * aspect + 1), 0, 1 / std::sqrt(aspect * aspect + 1)}},
      {true, {0.5f, 0.5f, 0}, {0, 1, 0.5f}, {0, 0, 1}},
      {true, {0, 0, 0}, {-5 * aspect, -4, 0.5f}, {0, 0, 1}},  // size 5, shifted up by 1
  };
  for (const Case& c : cases) {
    camera->orthographic = c.orthographic;
    const engine::Ray ray = eng().render().ViewportPointToRay(camera, c.point);
    EXPECT_TRUE(Near(ray.origin, c.origin, 1e-4f)) << c.point.x << "," << c.point.y << " " << c.orthographic;
    EXPECT_TRUE(Near(ray.direction, c.direction, 1e-4f)) << c.point.x << "," << c.point.y;
  }
}

// A point on a viewport ray lands back at the viewport point, its z the depth along the view.
TEST_F(CameraRaysTest, WorldPointsMapBackOntoTheView) {
  engine::Camera* camera = MakeCamera({0, 1, 0}, 90);  // looking along +x
  const float aspect = static_cast<float>(kWidth) / kHeight;
  struct Case {
    bool orthographic;
    Vec3 world, viewport;
  };
  // The viewport's z is the depth along the view, here the world x. At depth 2 the half-height is
  // 2, so a height of 1 + 2 = 3 lands on the top edge, 1. A point behind the camera keeps a
  // negative depth.
  const Case cases[] = {
      {false, {4, 1, 0}, {0.5f, 0.5f, 4}},
      {false, {2, 3, 0}, {0.5f, 1, 2}},                           // half-height 1 at distance 1
      {false, {2, 1, -2 * aspect}, {1, 0.5f, 2}},                 // the right edge (+x turns to -z)
      {false, {-3, 1, 0}, {0.5f, 0.5f, -3}},                      // behind the camera
      {true, {7, 1 + 5, 0}, {0.5f, 1, 7}},                        // size 5: the top edge
      {true, {1, 1, 5 * aspect}, {0, 0.5f, 1}},                   // the left edge at any depth
  };
  for (const Case& c : cases) {
    camera->orthographic = c.orthographic;
    // An orthographic view spans 5 up and down and 5 * aspect to each side, whatever the depth.
    camera->orthographic_size = 5;
    EXPECT_TRUE(Near(eng().render().WorldToViewportPoint(camera, c.world), c.viewport, 1e-4f))
        << c.world.x << "," << c.world.y << "," << c.world.z << " " << c.orthographic;
  }
  camera->orthographic = false;
  camera->viewport = {0.5f, 0, 0.5f, 1};  // pixels of the right half
  // The point is at viewport (0.5, 1) and depth 2. In a rectangle starting at half the width, x
  // becomes (0.5 + 0.5 * 0.5) * kWidth, which is 0.75 * kWidth; the depth passes through
  // unchanged.
  EXPECT_TRUE(Near(eng().render().WorldToScreenPoint(camera, {2, 3, 0}),
                   {kWidth * 0.75f, static_cast<float>(kHeight), 2}, 1e-3f));
  const engine::Ray ray = eng().render().ViewportPointToRay(camera, {0.2f, 0.7f, 0});
  // The eye is at x = 0 and looks along +x, so the expected depth is the point's own x. It is not
  // 3, because the ray starts at the near plane and runs at a slant.
  EXPECT_TRUE(Near(eng().render().WorldToViewportPoint(camera, ray.origin + ray.direction * 3.0f),
                   {0.2f, 0.7f, (ray.origin + ray.direction * 3.0f).x}, 1e-4f));
}

// A view point and a distance give the world point that maps back onto them.
TEST_F(CameraRaysTest, ViewPointsAtADistanceAreWorldPoints) {
  engine::Camera* camera = MakeCamera({0, 1, 0}, 90);  // looking along +x
  const uint32_t to_world = Function("UnityEngine.Camera::ViewportToWorldPoint(Vector3)");
  for (bool orthographic : {false, true}) {
    camera->orthographic = orthographic;
    camera->orthographic_size = 5;
    // The z of each view point is the distance to place it at. The points cover the centre, an
    // inner point and a corner.
    for (const Vec3 view : {Vec3{0.5f, 0.5f, 4}, Vec3{0.2f, 0.9f, 3}, Vec3{1, 0, 7}}) {
      const auto world = script().Call<unity::Vector3>(
          to_world, camera->wrapper, unity::Vector3{view.x, view.y, view.z});
      // Mapping the result back must give the point and distance that went in.
      EXPECT_TRUE(Near(eng().render().WorldToViewportPoint(camera, Host(world)), view, 1e-4f))
          << orthographic << " " << view.x << "," << view.y;
    }
  }
  camera->orthographic = false;
  // A fixed answer beside the round trips, which would still pass if both directions had the same
  // error.
  EXPECT_TRUE(Near(eng().render().ViewportToWorldPoint(camera, {0.5f, 0.5f, 4}), {4, 1, 0}, 1e-5f));
}

TEST_F(CameraRaysTest, ScreenPointsAreThePixelsOfTheCamerasRectangle) {
  engine::Camera* camera = MakeCamera({0, 0, 0}, 90);  // looking along +x
  camera->viewport = {0.5f, 0, 0.5f, 1};               // the right half
  // The rectangle covers pixels from half the width to the full width, so its centre is at three
  // quarters of it.
  const engine::Ray centre = eng().render().ScreenPointToRay(camera, {kWidth * 0.75f, kHeight * 0.5f, 0});
  EXPECT_TRUE(Near(centre.direction, {1, 0, 0}, 1e-4f));
  EXPECT_TRUE(Near(centre.origin, {0.5f, 0, 0}, 1e-4f));
  // The top of the screen is viewport height 1, which at 90 degrees is 45 degrees up: (1, 1, 0)
  // divided by the square root of 2.
  const engine::Ray top = eng().render().ScreenPointToRay(camera, {kWidth * 0.75f, kHeight, 0});
  EXPECT_TRUE(Near(top.direction, {std::sqrt(0.5f), std::sqrt(0.5f), 0}, 1e-4f));

  // A rectangle with no width gives no way to turn a pixel into a fraction of it.
  camera->viewport = {0, 0, 0, 1};  // nothing on screen: the ray along the view
  const engine::Ray none = eng().render().ScreenPointToRay(camera, {10, 10, 0});
  // This ray starts at the camera's own position, not at the near plane 0.5 ahead.
  EXPECT_TRUE(Near(none.origin, {0, 0, 0}, 1e-4f));
  EXPECT_TRUE(Near(none.direction, {1, 0, 0}, 1e-4f));
}

// Script code makes a ray through the middle of the screen, reads it, and casts it.
TEST_F(CameraRaysTest, AScriptCastsTheRayOfItsCamera) {
  engine::Camera* camera = MakeCamera({0, 0, -10}, 0);
  engine::GameObject* target = eng().scene().CreateGameObject("target");
  engine::Collider* box = eng().physics().AddBoxCollider(target);
  // Called with the transform's wrapper, so the camera is found as another component of the same
  // object.
  const uint32_t own_camera = script().Call<uint32_t>(
      Function("UnityEngine.Component::get_camera"), camera->game_object->transform->wrapper);
  ASSERT_EQ(own_camera, camera->wrapper);

  const auto ray = script().Call<unity::Ray>(Function("UnityEngine.Camera::ScreenPointToRay(Vector3)"),
                                             own_camera,
                                             unity::Vector3{kWidth * 0.5f, kHeight * 0.5f, 0.f});
  // The ray's methods take the address of a ray, so the returned value is first put into guest
  // memory.
  const uint32_t value = script().Alloc(sizeof(unity::Ray));
  *script().Ref<unity::Ray>(value) = ray;
  // The eye at z = -10 plus the near plane of 0.5 gives -9.5.
  EXPECT_TRUE(Near(Host(script().Call<unity::Vector3>(Function("UnityEngine.Ray::get_origin"), value)),
                   {0, 0, -9.5f}, 1e-4f));
  EXPECT_TRUE(Near(
      Host(script().Call<unity::Vector3>(Function("UnityEngine.Ray::get_direction"), value)),
      {0, 0, 1}, 1e-4f));
  // Four units along the unit direction: -9.5 + 4 = -5.5.
  EXPECT_TRUE(Near(
      Host(script().Call<unity::Vector3>(Function("UnityEngine.Ray::GetPoint(float)"), value, 4.0f)),
      {0, 0, -5.5f}, 1e-4f));

  const uint32_t viewport_ray = Function("UnityEngine.Camera::ViewportPointToRay(Vector3)");
  // The middle of the top edge, again 45 degrees up but now from a view along +z.
  const auto edge =
      script().Call<unity::Ray>(viewport_ray, own_camera, unity::Vector3{0.5f, 1.0f, 0.f});
  EXPECT_TRUE(Near(Host(edge.direction), {0, std::sqrt(0.5f), std::sqrt(0.5f)}, 1e-4f));

  // The point at z = -6 is 4 in front of the eye at -10.
  const auto back = script().Call<unity::Vector3>(
      Function("UnityEngine.Camera::WorldToViewportPoint(Vector3)"), own_camera,
      unity::Vector3{0.f, 0.f, -6.f});
  EXPECT_TRUE(Near(Host(back), {0.5f, 0.5f, 4}, 1e-4f));
  const auto pixel = script().Call<unity::Vector3>(
      Function("UnityEngine.Camera::WorldToScreenPoint(Vector3)"), own_camera,
      unity::Vector3{0.f, 0.f, -6.f});
  EXPECT_TRUE(Near(Host(pixel), {kWidth * 0.5f, kHeight * 0.5f, 4}, 1e-3f));

  // The ray goes in by value, while the hit is an address the function fills in.
  const uint32_t cast = Function("UnityEngine.Physics::Raycast(Ray,RaycastHit&,float)");
  const uint32_t hit = script().Alloc(sizeof(unity::RaycastHit));
  // The box's near face is at z = -0.5 and the ray starts at -9.5, so a limit of 8 falls short of
  // the distance of 9 and a limit of 10 reaches it.
  EXPECT_FALSE(script().Call<bool>(cast, ray, hit, 8.0f)) << "the box's face is 9 away";
  ASSERT_TRUE(script().Call<bool>(cast, ray, hit, 10.0f));
  // The hit is read by offset: the collider's wrapper is at 0x28 and the distance at 0x1C. A
  // change to the guest layout of the hit has to be followed here.
  EXPECT_EQ(script().Read<uint32_t>(hit + 0x28), box->wrapper);
  EXPECT_FLOAT_EQ(script().Read<float>(hit + 0x1C), 9.0f);
  // A null ray must raise a managed exception instead of reading from address 0.
  EXPECT_THROW(script().Call<unity::Vector3>(Function("UnityEngine.Ray::get_origin"), 0u),
               managed::ManagedException);
}

}  // namespace
}  // namespace engine_test
