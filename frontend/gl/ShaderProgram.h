#pragma once
// One GLSL source per shader stage, written in the common subset of GLSL 3.30 core and GLSL ES
// 3.00; the version and precision lines are swapped in front of it, so the desktop and a phone
// port compile the same text.
#include <string>
#include <string_view>

namespace dd::frontend {

enum class GlslDialect { Desktop330, Es300 };
enum class ShaderStage { Vertex, Fragment };

// The full text handed to the compiler: prologue for the dialect, then the body.
// `defines` are extra "#define" lines (variants such as the lit shader reading the shadow map).
[[nodiscard]] std::string ComposeShader(std::string_view body, ShaderStage stage,
                                        GlslDialect dialect, std::string_view defines = {});

class ShaderProgram {
 public:
  ShaderProgram() = default;
  ~ShaderProgram();
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;

  // Compiles and links; on failure logs the compiler's message under `name` and returns false.
  bool Build(const char* name, std::string_view body, std::string_view defines = {});
  void Use() const;
  [[nodiscard]] int Uniform(const char* name) const;
  [[nodiscard]] unsigned id() const { return program_; }

 private:
  unsigned program_ = 0;
};

}  // namespace dd::frontend
