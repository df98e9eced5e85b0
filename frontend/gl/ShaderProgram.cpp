/*
 * Turns one shader text into a linked GL program. Build has CompileStage compile the text twice,
 * with ComposeShader putting a different stage define in front each time, so the body's own #ifdef
 * blocks choose what each stage sees. A failed Build cleans up the shaders and program it made,
 * and Use and Uniform are meaningful only after one that returned true.
 */
#include "frontend/gl/ShaderProgram.h"

#include <epoxy/gl.h>

#include "engine/core/Log.h"

namespace dd::frontend {

std::string ComposeShader(std::string_view body, ShaderStage stage, GlslDialect dialect,
                          std::string_view defines) {
  std::string out;
  if (dialect == GlslDialect::Desktop330) {
    out = "#version 330 core\n";
  } else {
    // ES has no default float precision in fragment shaders; highp keeps world positions exact.
    out = "#version 300 es\nprecision highp float;\nprecision highp int;\n";
  }
  out += stage == ShaderStage::Vertex ? "#define DD_VERTEX 1\n" : "#define DD_FRAGMENT 1\n";
  // Each define must end in a newline, or the #line directive would run into it.
  out += defines;
  // Restarts the line count, so compile errors give lines of the body and not of the composed
  // text.
  out += "#line 1\n";
  out += body;
  return out;
}

namespace {

unsigned CompileStage(const char* name, std::string_view body, std::string_view defines,
                      ShaderStage stage) {
  const std::string text = ComposeShader(body, stage, GlslDialect::Desktop330, defines);
  const unsigned s = glCreateShader(stage == ShaderStage::Vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER);
  const char* src = text.c_str();
  // A null length means the text is read up to its terminator, which `text` has and a string_view
  // need not have. GL copies it, so `text` may go afterwards.
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    LogError("shader '{}' ({} stage) failed to compile: {}", name,
             stage == ShaderStage::Vertex ? "vertex" : "fragment", log);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

ShaderProgram::~ShaderProgram() {
  if (program_) glDeleteProgram(program_);
}

bool ShaderProgram::Build(const char* name, std::string_view body, std::string_view defines) {
  const unsigned vs = CompileStage(name, body, defines, ShaderStage::Vertex);
  const unsigned fs = CompileStage(name, body, defines, ShaderStage::Fragment);
  // Tested only after both stages were compiled, so errors in both are logged in one run.
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return false;
  }
  program_ = glCreateProgram();
  glAttachShader(program_, vs);
  glAttachShader(program_, fs);
  glLinkProgram(program_);
  // Still attached, the shaders are only marked for deletion and go when the program does.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program_, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(program_, sizeof log, nullptr, log);
    LogError("shader '{}' failed to link: {}", name, log);
    glDeleteProgram(program_);
    program_ = 0;
    return false;
  }
  return true;
}

void ShaderProgram::Use() const { glUseProgram(program_); }

// Gives -1 for a name the linked program does not use, such as uShadowMap without DD_SHADOWS;
// glUniform calls ignore that location.
int ShaderProgram::Uniform(const char* name) const { return glGetUniformLocation(program_, name); }

}  // namespace dd::frontend
