// MessageLabel: the central manager's on-screen message line. Construction sets nothing: the
// label's object, text and renderers stay null until the label is set up.
#include "ZandrelRecomp_pch.h"

void MessageLabel_ctor(Frame& f, gref<MessageLabel> self) {}
