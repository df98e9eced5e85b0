// Every shader body must compile both as desktop GLSL 3.30 core and as GLSL ES 3.00 (a phone
// port draws with the same text). The reference compiler checks both without a GL context.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "frontend/gl/ShaderProgram.h"
#include "frontend/gl/ShaderSources.h"

namespace dd::frontend {
namespace {

// Runs the validator through the shell and returns its status, zero when the shader is accepted.
// The tool's output goes to a file beside the shader and comes back in log for the failure
// message.
int Validate(const std::filesystem::path& file, std::string& log) {
  const char* tool = std::getenv("DD_GLSLANG");
  const std::filesystem::path out = file.string() + ".log";
  const std::string cmd = std::string(tool ? tool : "glslangValidator") + " " + file.string() + " > " +
                          out.string() + " 2>&1";
  const int rc = std::system(cmd.c_str());
  std::ifstream in(out);
  log.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return rc;
}

TEST(ShaderDialect, EveryShaderCompilesAsDesktopAndEs) {
  const auto dir = std::filesystem::temp_directory_path() / "dd_frontend_shaders";
  std::filesystem::create_directories(dir);
  struct Variant {
    const char* suffix;
    std::string_view defines;
  };
  const Variant variants[] = {{"", ""}, {"_shadowed", kShadowedDefines}};
  // Counts the compilations so that an empty or shortened shader list can't pass unnoticed: five
  // shaders in two dialects and two stages give 20, the shadowed lit one adds 4. A shader added to
  // the list changes the expected total.
  int checked = 0;
  for (const ShaderSource* src : AllShaderSources()) {
    for (const Variant& v : variants) {
      const std::string name = src->name;
      if (!v.defines.empty() && name != "lit") continue;
      for (GlslDialect dialect : {GlslDialect::Desktop330, GlslDialect::Es300}) {
        for (ShaderStage stage : {ShaderStage::Vertex, ShaderStage::Fragment}) {
          // Gives names such as lit_shadowed_es.frag; the validator takes the stage from the
          // extension.
          const auto file = dir / (name + v.suffix + (dialect == GlslDialect::Es300 ? "_es" : "_330") +
                                   (stage == ShaderStage::Vertex ? ".vert" : ".frag"));
          // The temporary stream closes at the end of this statement, so the text is on disk
          // before the validator opens it.
          std::ofstream(file) << ComposeShader(src->body, stage, dialect, v.defines);
          std::string log;
          EXPECT_EQ(Validate(file, log), 0) << file << "\n" << log;
          ++checked;
        }
      }
    }
  }
  // Every shader plainly, and the lit one reading the shadow map.
  EXPECT_EQ(checked, 5 * 4 + 1 * 4);
}

TEST(ShaderDialect, PrologueNamesTheDialect) {
  const std::string desk = ComposeShader("void main() {}", ShaderStage::Vertex, GlslDialect::Desktop330);
  const std::string es = ComposeShader("void main() {}", ShaderStage::Fragment, GlslDialect::Es300);
  // Searching back from position 0 matches only at the very start, where GLSL needs its version
  // line.
  EXPECT_EQ(desk.rfind("#version 330 core\n", 0), 0u);
  EXPECT_EQ(es.rfind("#version 300 es\n", 0), 0u);
  // GLSL ES fragment shaders have no default float precision, so the prologue must declare one.
  EXPECT_NE(es.find("precision highp float;"), std::string::npos);
  EXPECT_NE(desk.find("#define DD_VERTEX"), std::string::npos);
  EXPECT_NE(es.find("#define DD_FRAGMENT"), std::string::npos);
}

}  // namespace
}  // namespace dd::frontend
