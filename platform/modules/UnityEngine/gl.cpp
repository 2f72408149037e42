// UnityEngine.GL: immediate drawing (engine::Rendering's), each primitive one draw of the log.
#include "unity_engine.h"

void GL_PushMatrix(Frame&) { Current().render().PushMatrix(); }
void GL_PopMatrix(Frame&) { Current().render().PopMatrix(); }
void GL_LoadOrtho(Frame&) { Current().render().LoadOrtho(); }
void GL_Begin(Frame&, int32_t mode) { Current().render().Begin(mode); }
void GL_Vertex3(Frame&, float x, float y, float z) { Current().render().Vertex({x, y, z}); }
void GL_End(Frame&) { Current().render().End(); }
