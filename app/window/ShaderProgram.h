#pragma once
#include <string>

#include "app/window/Gl.h"

namespace game::window {

// A linked vertex + fragment program. Sources are written without a #version line: the header
// is added here, in one place, so that a GLES 3.0 build swaps "330 core" for "300 es".
class ShaderProgram {
public:
    static const char* VersionHeader();

    ShaderProgram() = default;
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    // False, with the driver's log in `error`, when a stage does not compile or link.
    bool Build(const char* vertexSource, const char* fragmentSource, std::string& error);
    GLuint id() const { return program_; }
    GLint Uniform(const char* name) const { return glGetUniformLocation(program_, name); }
    void Use() const { glUseProgram(program_); }

private:
    GLuint program_ = 0;
};

}  // namespace game::window
