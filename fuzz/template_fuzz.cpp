// Content templates: any bytes either fail to parse or compile and build into a world, with the
// broken parts skipped and reported, never a fault. The compiled document writes back as JSON
// that parses to the same document.
#include <memory>

#include "FuzzSupport.h"
#include "engine/content/ContentDiagnostics.h"
#include "engine/content/Json.h"
#include "engine/content/ResourceLibrary.h"
#include "engine/content/Template.h"
#include "engine/content/TemplateBuilder.h"
#include "engine/scene/World.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = dd::fuzz::AsText(data, size);
  if (size > dd::fuzz::kMaxInputBytes || dd::fuzz::TooDeep(text, 32)) return 0;
  dd::fuzz::QuietLogs();
  auto doc = std::make_shared<dd::Json>(dd::Json::parse(text, nullptr, false));
  if (doc->is_discarded()) return 0;
  if (dd::Json::parse(doc->dump()) != *doc) dd::fuzz::RoundTripFailed("document changed on re-read");
  dd::ResourceLibrary library;
  auto tmpl = dd::Template::Compile(doc, "fuzz/template", library);
  if (!tmpl) return 0;
  dd::World world;
  dd::ContentDiagnostics diag(false);
  dd::TemplateBuilder builder(world, diag, library, true);
  (void)builder.BuildRoots(*tmpl);
  return 0;
}
