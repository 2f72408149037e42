// BoxVolumeDebugDrawing: the debug shape of the trigger behaviours that draw their box-shaped
// volume, each class in a debug colour of its own made once by its static constructor. Each
// member's DrawDebugVolume method (the engine's debug-drawing message) calls DrawBoxVolume with
// its class's colour.
#pragma once

#include "library.h"

// A class's debug colour from four consecutive float constants (red, green, blue, alpha).
Colour DebugColourFrom(Frame& f, uint32_t first_slot);

// Sets the debug-drawing colour (also when the object has no box volume), then draws the box
// collider of the behaviour's object at the object's position plus the volume's centre offset,
// with the volume's own size: the object's rotation and scale are not applied.
void DrawBoxVolume(Frame& f, uint32_t behaviour, const Colour& colour);

// The same for a class that keeps the found volume in a field: the look-up is stored there
// first (also a failed one) and the drawing reads it back, so drawing refreshes that field.
void DrawBoxVolume(Frame& f, uint32_t behaviour, const Colour& colour, bref<Object>& volume);
