/*
 * Fetches the OpenGL entry points into one global table and builds shader programs through it, for
 * desktop GL or OpenGL ES. Load has to succeed with a context current before a program is built,
 * because compiling and linking call through the table and the prelude follows the flag that Load
 * sets. A failed build logs the driver's message and returns 0 with its shader objects deleted.
 */
#include "engine/window/GL.h"

#include <SDL.h>

#include <string>
#include <string_view>

#include "engine/core/Debug.h"

namespace engine::gl {

Api api;

namespace {
bool es = false;
}

// Stops at the first name that cannot be resolved: entries before it stay filled, those after it
// are not tried.
bool Load(const char** missing) {
#define EGGSCEND_GL_LOAD(name)                                                                  \
    api.name = reinterpret_cast<decltype(api.name)>(SDL_GL_GetProcAddress("gl" #name));       \
    if (!api.name) {                                                                            \
        if (missing) *missing = "gl" #name;                                                     \
        return false;                                                                           \
    }
    EGGSCEND_GL_FUNCTIONS(EGGSCEND_GL_LOAD)
#undef EGGSCEND_GL_LOAD
    const char* version = reinterpret_cast<const char*>(api.GetString(GL_VERSION));
    es = version && std::string_view(version).starts_with("OpenGL ES");
    return true;
}

bool IsES() { return es; }

const char* ShaderPrelude() {
    return es ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n";
}

namespace {
GLuint Compile(GLenum kind, const char* body, const char* name) {
    GLuint shader = api.CreateShader(kind);
    // The prelude goes first because GLSL wants #version ahead of all other code.
    const char* sources[] = {ShaderPrelude(), body};
    api.ShaderSource(shader, 2, sources, nullptr);
    api.CompileShader(shader);
    GLint ok = 0;
    api.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        api.GetShaderInfoLog(shader, sizeof log, nullptr, log);
        Debug::LogError(std::string("Shader ") + name + (kind == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
                        " does not compile: " + log);
        api.DeleteShader(shader);
        return 0;
    }
    return shader;
}
}  // namespace

GLuint BuildProgram(const char* vertexBody, const char* fragmentBody, const char* name) {
    GLuint vs = Compile(GL_VERTEX_SHADER, vertexBody, name);
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentBody, name);
    // Both stages are compiled before either is checked, so one attempt logs the errors of both.
    if (!vs || !fs) {
        if (vs) api.DeleteShader(vs);
        if (fs) api.DeleteShader(fs);
        return 0;
    }
    GLuint program = api.CreateProgram();
    api.AttachShader(program, vs);
    api.AttachShader(program, fs);
    // Fixed attribute slots, so every program reads the same vertex layout.
    api.BindAttribLocation(program, 0, "aPosition");
    // Bindings take effect at the next link, so they must precede LinkProgram.
    api.BindAttribLocation(program, 1, "aNormal");
    api.BindAttribLocation(program, 2, "aColor");
    api.LinkProgram(program);
    // Attached shaders are only marked for deletion here; they go when the program does.
    api.DeleteShader(vs);
    api.DeleteShader(fs);
    GLint ok = 0;
    api.GetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        api.GetProgramInfoLog(program, sizeof log, nullptr, log);
        Debug::LogError(std::string("Shader ") + name + " does not link: " + log);
        api.DeleteProgram(program);
        return 0;
    }
    return program;
}

}  // namespace engine::gl
