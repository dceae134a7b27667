// ImGui's OpenGL 3 backend source, compiled for OpenGL ES 3.0 (declared in ImGuiGLES3.h). It calls
// the GLES 3 entry points of libGLESv2 instead of loading desktop ones.
//
// Before each draw the backend asks the context for 21 pieces of state (bindings, blending, the
// tests, viewport and scissor box) to put them back afterwards. On WebGL every such question is a
// round trip to the browser's GPU process that waits for the commands before it: measured, most of
// the page's frame went there. Whenever the GUI draws (after the clear, after the world) the engine
// has left the context at rest: no vertex array bound, blending, culling, depth, stencil and
// scissor tests off, the viewport the whole drawable; programs, buffers, textures and the blend
// function it sets before each use. So those questions are answered with that state here (nothing
// bound, the default blend) and nothing waits.
#include <GLES3/gl3.h>

#include "ImGuiGLES3.h"

namespace {
// The drawable of the GUI draw under way: the viewport and scissor box the engine keeps.
GLint guiWidth = 0;
GLint guiHeight = 0;

void AskResting(GLenum name, GLint* value) {
    switch (name) {
        case GL_ACTIVE_TEXTURE: *value = GL_TEXTURE0; return;
        case GL_CURRENT_PROGRAM:
        case GL_TEXTURE_BINDING_2D:
        case GL_ARRAY_BUFFER_BINDING:
        case GL_VERTEX_ARRAY_BINDING: *value = 0; return;
        case GL_VIEWPORT:
        case GL_SCISSOR_BOX:
            value[0] = value[1] = 0;
            value[2] = guiWidth;
            value[3] = guiHeight;
            return;
        case GL_BLEND_SRC_RGB:
        case GL_BLEND_SRC_ALPHA: *value = GL_ONE; return;
        case GL_BLEND_DST_RGB:
        case GL_BLEND_DST_ALPHA: *value = GL_ZERO; return;
        case GL_BLEND_EQUATION_RGB:
        case GL_BLEND_EQUATION_ALPHA: *value = GL_FUNC_ADD; return;
        default: glGetIntegerv(name, value);  // the one-off questions at start-up (the version)
    }
}

GLboolean EnabledAtRest(GLenum) { return GL_FALSE; }
}  // namespace

#define glGetIntegerv AskResting
#define glIsEnabled EnabledAtRest
#define IMGUI_IMPL_OPENGL_ES3
#define ImGui_ImplOpenGL3_Data ImGui_ImplOpenGLES3_Data
#define ImGui_ImplOpenGL3_Init ImGui_ImplOpenGLES3_Init
#define ImGui_ImplOpenGL3_Shutdown ImGui_ImplOpenGLES3_Shutdown
#define ImGui_ImplOpenGL3_NewFrame ImGui_ImplOpenGLES3_NewFrame
#define ImGui_ImplOpenGL3_RenderDrawData RenderDrawDataFromRest
#define ImGui_ImplOpenGL3_CreateFontsTexture ImGui_ImplOpenGLES3_CreateFontsTexture
#define ImGui_ImplOpenGL3_DestroyFontsTexture ImGui_ImplOpenGLES3_DestroyFontsTexture
#define ImGui_ImplOpenGL3_CreateDeviceObjects ImGui_ImplOpenGLES3_CreateDeviceObjects
#define ImGui_ImplOpenGL3_DestroyDeviceObjects ImGui_ImplOpenGLES3_DestroyDeviceObjects
#include "imgui_impl_opengl3.cpp"

void ImGui_ImplOpenGLES3_RenderDrawData(ImDrawData* data) {
    guiWidth = static_cast<GLint>(data->DisplaySize.x * data->FramebufferScale.x);
    guiHeight = static_cast<GLint>(data->DisplaySize.y * data->FramebufferScale.y);
    RenderDrawDataFromRest(data);
}
