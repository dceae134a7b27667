#pragma once
// ImGui's OpenGL 3 renderer backend built a second time for OpenGL ES 3.0 (its
// IMGUI_IMPL_OPENGL_ES3 setting), under names of its own so that it links beside the desktop
// build. The same calls as ImGui_ImplOpenGL3_*; use it while an ES context is current.
struct ImDrawData;

bool ImGui_ImplOpenGLES3_Init(const char* glslVersion);
void ImGui_ImplOpenGLES3_Shutdown();
void ImGui_ImplOpenGLES3_NewFrame();
void ImGui_ImplOpenGLES3_RenderDrawData(ImDrawData* drawData);
