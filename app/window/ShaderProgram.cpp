/*
 * Compiles a vertex and a fragment shader and links them into one GL program owned by the object.
 * Build puts each source through Compile, which prepends the shared version header, and keeps the
 * program only once linking has succeeded. A GL context must be current for building and
 * destruction.
 */
#include "app/window/ShaderProgram.h"

#include <vector>

namespace game::window {

namespace {

// Returns 0 on failure, with the log in error and the shader already deleted.
GLuint Compile(GLenum stage, const char* source, std::string& error) {
    GLuint shader = glCreateShader(stage);
    const char* parts[] = {ShaderProgram::VersionHeader(), source};
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // The extra zeroed byte keeps the log a terminated string even when the driver reports no
        // length.
        std::vector<char> log(size_t(length > 0 ? length : 1) + 1, '\0');
        glGetShaderInfoLog(shader, GLsizei(log.size()), nullptr, log.data());
        error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                " shader: " + log.data();
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

const char* ShaderProgram::VersionHeader() {
    // Everything after this line stays inside the GLES 3.0 subset.
    return "#version 330 core\nprecision highp float;\n";
}

ShaderProgram::~ShaderProgram() {
    if (program_) glDeleteProgram(program_);
}

bool ShaderProgram::Build(const char* vertexSource, const char* fragmentSource,
                          std::string& error) {
    GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, error);
    if (!vs) return false;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // Attached shaders are only marked for deletion and go away with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("link: ") + log;
        glDeleteProgram(p);
        return false;
    }
    // The old program is replaced only now, so a failed rebuild leaves it usable.
    if (program_) glDeleteProgram(program_);
    program_ = p;
    return true;
}

}  // namespace game::window
