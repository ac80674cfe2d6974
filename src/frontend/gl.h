#pragma once
// OpenGL 3.3 core, called straight through the system's GL library (which exports
// every core entry point), so no loader is needed.
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>

#include <string>

namespace fe::gl {

// Compiles and links a program; on failure returns 0 and puts the driver's log in `error`.
GLuint MakeProgram(const char* vertexSource, const char* fragmentSource, std::string& error);

// Every error the driver has recorded since the last call; zero when all is well.
int DrainErrors(std::string* firstError = nullptr);

}  // namespace fe::gl
