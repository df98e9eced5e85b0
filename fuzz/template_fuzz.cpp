// Content templates: any bytes either fail to parse or compile and build into a world, with the
// broken parts skipped and reported, never a fault. The document writes back as JSON that parses
// to the same document, and a built object written out as a template builds again into an
// object that writes the same.
#include <memory>

#include "FuzzSupport.h"
#include "engine/content/ContentDiagnostics.h"
#include "engine/content/Json.h"
#include "engine/content/ObjectWriter.h"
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
  const auto roots = builder.BuildRoots(*tmpl);
  // Only a whole, clean build is expected to write back exactly: a skipped part is reported.
  if (roots.size() != 1 || !roots[0] || !diag.empty()) return 0;
  auto written = std::make_shared<dd::Json>(dd::WriteObject(*roots[0]));
  auto again = dd::Template::Compile(written, "fuzz/written", library);
  if (!again) dd::fuzz::RoundTripFailed("a written object does not compile");
  dd::World world2;
  dd::ContentDiagnostics diag2(false);
  dd::TemplateBuilder builder2(world2, diag2, library, true);
  const auto roots2 = builder2.BuildRoots(*again);
  if (roots2.size() != 1 || !roots2[0] || !diag2.empty()) dd::fuzz::RoundTripFailed("a written object does not build");
  if (dd::WriteObject(*roots2[0]) != *written) dd::fuzz::RoundTripFailed("a built object changed on re-read");
  return 0;
}
