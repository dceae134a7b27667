#pragma once
// The OpenGL functions the windowed driver uses, loaded through SDL_GL_GetProcAddress (no loader
// library). Calls stay inside what OpenGL ES 3.0 also has, so the renderer ports to phones.
// Use as gl::api.Clear(...); the constants come from SDL's GL headers.
#define GL_GLEXT_PROTOTYPES 1  // declarations only: their types name our function pointers
#include <SDL_opengl.h>

namespace engine::gl {

#define EGGSCEND_GL_FUNCTIONS(X)                                                                              \
    X(ActiveTexture) X(AttachShader) X(BindBuffer) X(BindTexture) X(BindVertexArray) X(BlendFunc)           \
    X(BlendFuncSeparate) X(BufferData) X(BufferSubData) X(Clear) X(ClearColor) X(CompileShader)              \
    X(CreateProgram) X(CreateShader) X(CullFace) X(DeleteBuffers) X(DeleteProgram) X(DeleteShader)           \
    X(DeleteVertexArrays) X(DepthFunc) X(DepthMask) X(Disable) X(DrawElements) X(Enable)                     \
    X(EnableVertexAttribArray) X(Finish) X(FrontFace) X(GenBuffers) X(GenVertexArrays) X(GetError)           \
    X(GetIntegerv) X(GetProgramInfoLog) X(GetProgramiv) X(GetShaderInfoLog) X(GetShaderiv) X(GetString)      \
    X(GetUniformLocation) X(LinkProgram) X(PixelStorei) X(ReadPixels) X(ShaderSource) X(Uniform1f)           \
    X(Uniform1i) X(Uniform3fv) X(Uniform4fv) X(UniformMatrix3fv) X(UniformMatrix4fv) X(UseProgram)           \
    X(VertexAttribPointer) X(Viewport) X(BindAttribLocation) X(BindFramebuffer) X(BlendEquation)            \
    X(DrawArrays) X(Uniform2f) X(GenTextures) X(DeleteTextures) X(TexImage2D) X(TexParameteri)

struct Api {
#define EGGSCEND_GL_MEMBER(name) decltype(&::gl##name) name = nullptr;
    EGGSCEND_GL_FUNCTIONS(EGGSCEND_GL_MEMBER)
#undef EGGSCEND_GL_MEMBER
};

extern Api api;

// Loads every function of the current context and notes whether it is OpenGL ES; false (with
// the first missing name) on failure.
bool Load(const char** missing);

// Whether the loaded context is OpenGL ES (read from its GL_VERSION).
bool IsES();

// What every shader of ours starts with on the loaded context: the version line (GLSL 3.30 core
// or GLSL ES 3.00), and on ES the default precisions, which desktop GLSL does not need.
const char* ShaderPrelude();

// Compiles and links a program from GLSL bodies (ShaderPrelude() is prepended); 0 on failure,
// with the compiler's message logged.
GLuint BuildProgram(const char* vertexBody, const char* fragmentBody, const char* name);

}  // namespace engine::gl
