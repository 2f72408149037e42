// RandomSpawner: an attempt reads the engine's uniform random value, so the threshold T makes
// each attempt a spawn chance of 1 - T. A spawn draws a point index in [0, number of points); a
// draw on an empty or dead point spawns nothing and does not count. Copies are not tracked.
#include "spawners/random_spawner.h"

#include "engine_stubs.h"
#include "player/managed/exception.h"

void RandomSpawner_ctor(Frame&, gref<RandomSpawner> self) { self->maxSpawns = 1; }

void RandomSpawner_TrySpawn(Frame& f, gref<RandomSpawner> self) {
  if (stub::Random_get_value(f) > SlotFloat(f, kRsSpawnThreshold)) fn::RandomSpawner_Spawn(f, self);
}

void RandomSpawner_Spawn(Frame& f, gref<RandomSpawner> self) {
  if (!stub::Object_op_Implicit(f, self->prefab.raw)) return;
  if (self->spawnCount >= self->maxSpawns) return;
  const gref<ArrayOf<gref<Object>>> points = self->spawnPoints;
  if (!points) managed::ThrowNullReference();
  const int32_t i = stub::Random_Range(f, 0, static_cast<int32_t>(points->length()));
  const gref<Object> entry = points->at(static_cast<uint32_t>(i));
  if (!stub::Object_op_Implicit(f, entry.address)) return;
  const uint32_t place = stub::GameObject_get_transform(f, entry.address);
  stub::Object_InstantiateAt(f, self->prefab.raw, stub::Transform_get_position(f, place),
                             stub::Transform_get_rotation(f, place));
  self->spawnCount = self->spawnCount + 1;
}
