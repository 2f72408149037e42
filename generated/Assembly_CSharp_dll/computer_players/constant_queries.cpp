// ConstantQueries's operations.
#include "computer_players/constant_queries.h"

// Gives fixed answers: two queries return zero and one tests its argument for zero.
void ConstantQueries_ctor(Frame&, gref<ConstantQueries>) {}
int32_t ConstantQueries_ZeroA(Frame&) { return 0; }
int32_t ConstantQueries_ZeroB(Frame&) { return 0; }
bool ConstantQueries_IsZero(Frame&, int32_t x) { return x == 0; }
