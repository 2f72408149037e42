// The managed runtime's whole interface.
#pragma once

#include "player/managed/api.h"
#include "player/managed/array.h"
#include "player/managed/box.h"
#include "player/managed/class.h"
#include "player/managed/delegate.h"
#include "player/managed/exception.h"
#include "player/managed/hashtable.h"
#include "player/managed/list.h"
#include "player/managed/math.h"
#include "player/managed/object.h"
#include "player/managed/random.h"
#include "player/managed/runtime.h"
#include "player/managed/string.h"
