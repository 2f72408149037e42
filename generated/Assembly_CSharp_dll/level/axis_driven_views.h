// The axis-driven views, AxisBlendView and AxisViewSwitch: two behaviours of the level scene
// that read a pair of input axes by name every frame. AxisBlendView moves a camera from its home
// position toward a target and blends its field of view from its home value toward a target
// value, in proportion to the deflection; at rest it snaps back. AxisViewSwitch enables an
// alternative view instead of the main one while the axes are deflected and places it on an
// anchor, its height blended between a height reference and the anchor.
#pragma once

#include "library.h"

struct AxisBlendView {
  managed::EngineObject header;
  bref<Object> View;         // 0x10: a camera; its field of view is the view value
  bref<managed::String> FirstAxis;      // 0x14
  bref<managed::String> SecondAxis;     // 0x18
  bref<Object> Target;       // 0x1C: a component whose position the view approaches
  Vector3 HomePosition;      // 0x20: the view's position at start
  be<float> HomeValue;       // 0x2C: the view value at start
  be<float> TargetValue;     // 0x30: the view value at full weight
};
GUEST_FIELD(AxisBlendView, View, 0x10);
GUEST_FIELD(AxisBlendView, FirstAxis, 0x14);
GUEST_FIELD(AxisBlendView, SecondAxis, 0x18);
GUEST_FIELD(AxisBlendView, Target, 0x1C);
GUEST_FIELD(AxisBlendView, HomePosition, 0x20);
GUEST_FIELD(AxisBlendView, HomeValue, 0x2C);
GUEST_FIELD(AxisBlendView, TargetValue, 0x30);
GUEST_SIZE(AxisBlendView, 0x34);

struct AxisViewSwitch {
  managed::EngineObject header;
  bref<Object> MainView;         // 0x10: a behaviour enabled while the axes rest
  bref<Object> AltView;          // 0x14: a behaviour enabled and placed while they are deflected
  bref<managed::String> FirstAxis;          // 0x18
  bref<managed::String> SecondAxis;         // 0x1C
  bref<Object> HeightReference;  // 0x20: a component giving the height at small deflection
  bref<Object> Anchor;           // 0x24: a component giving the place, and the full height
};
GUEST_FIELD(AxisViewSwitch, MainView, 0x10);
GUEST_FIELD(AxisViewSwitch, AltView, 0x14);
GUEST_FIELD(AxisViewSwitch, FirstAxis, 0x18);
GUEST_FIELD(AxisViewSwitch, SecondAxis, 0x1C);
GUEST_FIELD(AxisViewSwitch, HeightReference, 0x20);
GUEST_FIELD(AxisViewSwitch, Anchor, 0x24);
GUEST_SIZE(AxisViewSwitch, 0x28);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "level/axis_driven_views.functions.inc"
#include "script/fragment.h"
