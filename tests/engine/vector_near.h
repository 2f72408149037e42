// Comparison of engine vectors within a tolerance, with both vectors shown when they differ.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "player/engine/engine_math.h"
#include "script/value_types.h"

namespace engine_test {

// An engine value read back from guest memory as a host vector.
inline engine::Vec3 Host(const unity::Vector3& v) { return {v.x, v.y, v.z}; }

inline std::string Show(engine::Vec3 v) {
  return std::to_string(v.x) + "," + std::to_string(v.y) + "," + std::to_string(v.z);
}

inline testing::AssertionResult Near(engine::Vec3 a, engine::Vec3 b, float tolerance = 1e-5f) {
  if (std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance &&
      std::fabs(a.z - b.z) <= tolerance) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << Show(a) << " is not " << Show(b);
}

}  // namespace engine_test
