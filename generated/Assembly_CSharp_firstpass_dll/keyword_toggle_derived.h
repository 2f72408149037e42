// KeywordToggleDerived: a ShaderKeywordToggle of a component kind of its own (shader_keyword_toggle.h
// holds its layout).
#pragma once

#include "shader_keyword_toggle.h"

#define FN_LIBRARY kAssemblyCSharpFirstpass
#define FN_FRAGMENT "keyword_toggle_derived.functions.inc"
#include "script/fragment.h"
