/*
 * Builds shader programs and empties the driver's error queue. MakeProgram sends both sources
 * through Compile, links the results and hands back a program the caller owns; a failed step
 * deletes what was made before it, fills the error text and returns 0. The calls need a current
 * OpenGL context.
 */
#include "frontend/gl.h"

#include <fmt/format.h>

#include <vector>

namespace fe::gl {

namespace {

GLuint Compile(GLenum type, const char* source, std::string& error) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // The length counts the closing null and is 0 without a log; one zeroed byte at least
        // keeps data() a valid empty string.
        std::vector<char> log(static_cast<std::size_t>(len > 1 ? len : 1));
        glGetShaderInfoLog(s, static_cast<GLsizei>(log.size()), nullptr, log.data());
        error = fmt::format("{} shader: {}", type == GL_VERTEX_SHADER ? "vertex" : "fragment", log.data());
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

GLuint MakeProgram(const char* vs, const char* fs, std::string& error) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs, error);
    if (!v) return 0;
    GLuint f = Compile(GL_FRAGMENT_SHADER, fs, error);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // An attached shader is only marked here and lives until the program lets go of it.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = fmt::format("link: {}", log);
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

int DrainErrors(std::string* firstError) {
    int n = 0;
    // Bounded: a lost context can report errors for ever.
    for (GLenum e = glGetError(); e != GL_NO_ERROR && n < 64; e = glGetError()) {
        if (n == 0 && firstError) *firstError = fmt::format("0x{:04x}", static_cast<unsigned>(e));
        ++n;
    }
    return n;
}

}  // namespace fe::gl
