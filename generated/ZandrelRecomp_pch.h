// The prelude of the four script libraries: the house style's headers (platform/script) and the
// names script code uses unqualified. It holds no class: each class has its own header, named
// after it (two_state_trigger.h), which includes this prelude and its library's library.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "player/managed/api.h"
#include "player/managed/array.h"
#include "player/managed/class.h"
#include "player/managed/delegate.h"
#include "player/managed/list.h"
#include "player/managed/string.h"
#include "rex/ppc.h"
#include "script/callable.h"
#include "script/floats.h"
#include "script/frame.h"
#include "script/function_list.h"
#include "script/guest.h"
#include "script/library.h"
#include "script/slots.h"
#include "script/statics.h"
#include "script/stub.h"
#include "script/value_types.h"

using managed::Array;
using managed::ArrayOf;
using managed::ClassHandle;
using managed::DelegateRef;
using managed::ListRef;
using managed::Object;
using managed::StringRef;
using script::bbool;
using script::be;
using script::bref;
using script::Frame;
using script::gref;
using script::SlotClass;
using script::SlotFloat;
using script::SlotString;
using script::SlotWord;
using unity::Bounds;
using unity::Colour;
using unity::Quaternion;
using unity::RankingRow;
using unity::RaycastHit;
using unity::Rect;
using unity::Vector3;
using unity::Vector4;
