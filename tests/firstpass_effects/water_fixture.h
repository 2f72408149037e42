// The reflecting water's tests: the first-pass effects library's fixture with its camera raised
// and tilted down at the water (at (0, 3, -8), 20 degrees), and the renders of extra cameras.
#pragma once

#include <vector>

#include "filters_fixture.h"

namespace filters_test {

class WaterFixture : public FiltersFixture {
 protected:
  void SetUp() override {
    FiltersFixture::SetUp();
    if (HasFatalFailure()) return;
    camera_object_->transform->local_position = {0, 3, -8};
    camera_object_->transform->local_rotation = engine::Quat::Euler(20, 0, 0);
  }
  // The extra cameras' renders of the frame (the frame's own renders left out), in order.
  std::vector<engine::CameraRender> ExtraRenders() const {
    std::vector<engine::CameraRender> out;
    for (const engine::CameraRender& r : engine_->render().camera_renders()) {
      if (r.by_script) out.push_back(r);
    }
    return out;
  }
};

}  // namespace filters_test
