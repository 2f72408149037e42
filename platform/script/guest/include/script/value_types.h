// The engine's value types as script code and the engine's scripting interface hold them in guest
// memory: big-endian fields, copied whole. One definition serves the UnityEngine module, every
// script library and the tests. A value of more than 8 bytes travels by the address of a copy the
// caller made (script/abi.h).
#pragma once

#include <cstddef>

#include "script/guest.h"

namespace managed {
struct Delegate;
struct Object;
struct String;
}  // namespace managed

namespace unity {

using script::be;
using script::bref;

// UnityEngine.Vector3.
struct Vector3 {
  be<float> x, y, z;
};
GUEST_SIZE(Vector3, 12);

// UnityEngine.Vector2 (8 bytes: travels in a register).
struct Vector2 {
  be<float> x, y;
};
GUEST_SIZE(Vector2, 8);

// UnityEngine.Vector4.
struct Vector4 {
  be<float> x, y, z, w;
};
GUEST_SIZE(Vector4, 16);

// UnityEngine.Quaternion: a rotation.
struct Quaternion {
  be<float> x, y, z, w;
};
GUEST_SIZE(Quaternion, 16);

// UnityEngine.Color: red, green, blue, alpha.
struct Colour {
  be<float> r, g, b, a;
};
GUEST_SIZE(Colour, 16);

// UnityEngine.Rect.
struct Rect {
  be<float> x, y, width, height;
};
GUEST_SIZE(Rect, 16);

// UnityEngine.Bounds: centre and half-size.
struct Bounds {
  Vector3 center;
  Vector3 extents;
};
GUEST_SIZE(Bounds, 24);

// UnityEngine.Ray: an origin and a unit direction.
struct Ray {
  Vector3 origin;     // 0x00
  Vector3 direction;  // 0x0C
};
GUEST_FIELD(Ray, direction, 0x0C);
GUEST_SIZE(Ray, 24);

// UnityEngine.Matrix4x4: sixteen floats by column (m00, m10, m20, m30, m01, ...); m[c][r] is the
// entry of row r and column c.
struct Matrix4x4 {
  be<float> m[4][4];
};
GUEST_SIZE(Matrix4x4, 64);

// UnityEngine.Keyframe: one key of an animation curve.
struct Keyframe {
  be<float> time;        // 0x00
  be<float> value;       // 0x04
  be<float> inTangent;   // 0x08
  be<float> outTangent;  // 0x0C
};
GUEST_FIELD(Keyframe, outTangent, 0x0C);
GUEST_SIZE(Keyframe, 16);

// UnityEngine.Touch: one finger on a touch screen, as Input.GetTouch reports it.
struct Touch {
  be<int32_t> fingerId;   // 0x00
  Vector2 position;       // 0x04: screen pixels
  Vector2 deltaPosition;  // 0x0C: since the previous frame
  be<float> deltaTime;    // 0x14
  be<int32_t> tapCount;   // 0x18
  be<int32_t> phase;      // 0x1C: TouchPhase (0 began, 1 moved, 2 stationary, 3 ended, 4 cancelled)
};
GUEST_FIELD(Touch, position, 0x04);
GUEST_FIELD(Touch, deltaPosition, 0x0C);
GUEST_FIELD(Touch, phase, 0x1C);
GUEST_SIZE(Touch, 32);

// UnityEngine.RaycastHit, filled by the physics ray cast (an out argument is its address).
struct RaycastHit {
  Vector3 point;                    // 0x00: where the ray met the collider
  Vector3 normal;                   // 0x0C: the surface normal there
  be<uint32_t> faceIndex;           // 0x18
  be<float> distance;               // 0x1C: from the origin along the normalised direction
  be<float> textureU;               // 0x20
  be<float> textureV;               // 0x24
  bref<managed::Object> collider;   // 0x28: the collider hit (its wrapper)
};
GUEST_FIELD(RaycastHit, normal, 0x0C);
GUEST_FIELD(RaycastHit, distance, 0x1C);
GUEST_FIELD(RaycastHit, collider, 0x28);
GUEST_SIZE(RaycastHit, 44);

// UnityEngine.RankingRow, the platform's ranking row: 28 bytes held inline in arrays, one after
// the other; its 64-bit player id is kept as two words so that the row stays 4-byte aligned.
struct RankingRow {
  be<uint32_t> playerIdHigh;         // 0x00
  be<uint32_t> playerIdLow;          // 0x04
  be<int32_t> rank;                  // 0x08
  be<int32_t> value;                 // 0x0C
  be<uint32_t> reserved10;           // 0x10: not used by the game
  bref<managed::String> name;        // 0x14
  be<uint32_t> reserved18;           // 0x18: not used by the game
};
GUEST_FIELD(RankingRow, playerIdLow, 0x04);
GUEST_FIELD(RankingRow, rank, 0x08);
GUEST_FIELD(RankingRow, value, 0x0C);
GUEST_FIELD(RankingRow, name, 0x14);
GUEST_SIZE(RankingRow, 28);

// UnityEngine.RankingColumn, one column of a ranking write: 24 bytes held inline in arrays. The
// value is filled in with its kind; its 64-bit value is kept as two words, as in RankingRow.
struct RankingColumn {
  be<uint32_t> id;              // 0x00
  be<uint32_t> reserved04;      // 0x04: not written
  uint8_t kind;                 // 0x08: 2 once a value has been filled in
  uint8_t reserved09[7];        // 0x09: not written
  be<uint32_t> valueHigh;       // 0x10
  be<uint32_t> valueLow;        // 0x14
};
GUEST_FIELD(RankingColumn, kind, 0x08);
GUEST_FIELD(RankingColumn, valueHigh, 0x10);
GUEST_FIELD(RankingColumn, valueLow, 0x14);
GUEST_SIZE(RankingColumn, 24);

// UnityEngine.RankingBoardValues: the board and the columns a ranking write puts on it (8 bytes,
// held inline in the write's array).
struct RankingBoardValues {
  be<int32_t> boardId;                 // 0x00
  bref<managed::Object> columns;       // 0x04: RankingColumn array
};
GUEST_FIELD(RankingBoardValues, columns, 0x04);
GUEST_SIZE(RankingBoardValues, 8);

// The static fields of UnityEngine.ConsoleMusic: the callback the platform runs when the game's
// music allowance changes.
struct ConsoleMusicStatics {
  bref<managed::Delegate> stateChanged;  // 0x00: System.Action, or null
};
GUEST_SIZE(ConsoleMusicStatics, 4);

// The static fields of UnityEngine.ConsolePlayers: the platform's two player-state handler slots,
// which the game assigns and the platform calls when a player's state changes.
struct ConsolePlayersStatics {
  bref<managed::Delegate> signInChanged;   // 0x00: System.Action, or null
  bref<managed::Delegate> profileChanged;  // 0x04: System.Action, or null
};
GUEST_FIELD(ConsolePlayersStatics, profileChanged, 0x04);
GUEST_SIZE(ConsolePlayersStatics, 8);

}  // namespace unity
