// UnityEngine.Color: the engine's named colours and the product of two colours (component by
// component: one colour tinted by another).
#include "unity_engine.h"

Colour Color_get_white(Frame&) { return {1.0f, 1.0f, 1.0f, 1.0f}; }
Colour Color_get_black(Frame&) { return {0.0f, 0.0f, 0.0f, 1.0f}; }
Colour Color_get_red(Frame&) { return {1.0f, 0.0f, 0.0f, 1.0f}; }
Colour Color_get_green(Frame&) { return {0.0f, 1.0f, 0.0f, 1.0f}; }
Colour Color_get_blue(Frame&) { return {0.0f, 0.0f, 1.0f, 1.0f}; }
// Not pure yellow: green is 235/255 and blue is 4/255. Rounding them to 1 and 0 would change the
// colour scripts see.
Colour Color_get_yellow(Frame&) { return {1.0f, 0.921568632f, 0.0156862754f, 1.0f}; }
Colour Color_get_cyan(Frame&) { return {0.0f, 1.0f, 1.0f, 1.0f}; }
Colour Color_get_magenta(Frame&) { return {1.0f, 0.0f, 1.0f, 1.0f}; }
Colour Color_get_gray(Frame&) { return {0.5f, 0.5f, 0.5f, 1.0f}; }
Colour Color_get_grey(Frame& f) { return Color_get_gray(f); }
// Differs from black only in its alpha of 0.
Colour Color_get_clear(Frame&) { return {0.0f, 0.0f, 0.0f, 0.0f}; }

Colour Color_op_Multiply(Frame&, Colour a, Colour b) {
  return ToGuest(FromGuest(a) * FromGuest(b));
}

Colour Color_op_MultiplyColorFloat(Frame&, Colour a, float b) {
  // Widening to double makes each product round once, on the cast back to float. Alpha is scaled
  // too: white times 0.5 gives 0.5 in all four components.
  const double s = b;
  return {static_cast<float>(a.r * s), static_cast<float>(a.g * s), static_cast<float>(a.b * s),
          static_cast<float>(a.a * s)};
}
