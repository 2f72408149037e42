// The engine's value types the first-pass library names unqualified besides the prelude's: the
// ray of the cameras' point-to-ray operations, the transform matrix and the key of an animation
// curve (script/value_types.h).
#pragma once

#include "library.h"

using unity::Keyframe;
using unity::Matrix4x4;
using unity::Ray;
