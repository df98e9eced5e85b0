#include "engine/animation/AnimationTypes.h"

#include "engine/animation/AnimationReader.h"
#include "engine/animation/Animator.h"
#include "engine/animation/EndingTweener_MP.h"
#include "engine/animation/EndingTweener_SP.h"
#include "engine/animation/ReferenceAdjustAnim.h"
#include "engine/animation/TweenPlayer.h"
#include "engine/content/DataAsset.h"

namespace dd {

namespace {

// Problems go to the diagnostics of whoever reads the file (the loader logs them, the content
// validator lists them), by field.
AnimationReader::Reporter ReporterFor(const FieldReader& reader) {
  return [&reader](AnimationReader::Problem kind, const std::string& where,
                   const std::string& message) {
    using P = AnimationReader::Problem;
    const IssueKind issue = kind == P::UnknownKey     ? IssueKind::UnknownField
                            : kind == P::MissingClip  ? IssueKind::MissingAsset
                            : kind == P::BadReference ? IssueKind::DanglingRef
                                                      : IssueKind::WrongKind;
    reader.Report(issue, where, message);
  };
}

// Clips load through the library that reads the controller, so a validator checking another
// content folder checks that folder's clips.
ResourceLibrary& LibraryOf(const FieldReader& reader) {
  // The library hands itself to readers as const only because readers must not load templates
  // through it; loading data assets is what it is for.
  const ResourceLibrary* lib = reader.context().assets;
  return lib ? const_cast<ResourceLibrary&>(*lib) : ResourceLibrary::Global();
}

std::shared_ptr<void> MakeClip(FieldReader& reader, const Json& doc, const std::string& path) {
  const AnimationReader::Reporter report = ReporterFor(reader);
  return AnimationReader::ReadClip(doc, path + ".json", &report);
}

std::shared_ptr<void> MakeController(FieldReader& reader, const Json& doc,
                                     const std::string& path) {
  const AnimationReader::Reporter report = ReporterFor(reader);
  ResourceLibrary& library = LibraryOf(reader);
  auto loadClip = [&library](const std::string& clipPath) {
    return std::static_pointer_cast<const AnimationClip>(
        library.LoadData(clipPath, "AnimationClip"));
  };
  return AnimationReader::ReadController(doc, path + ".json", loadClip, &report);
}

std::shared_ptr<void> LoadController(const std::string& path) {
  return ResourceLibrary::Global().LoadData(path, AnimatorController::kAssetType);
}

}  // namespace

void RegisterAnimationTypes(TypeRegistry& registry) {
  registry.Register<Animator>();
  registry.Register<TweenPlayer>();
  registry.Register<ReferenceAdjustAnim>();
  registry.Register<EndingTweener_MP>();
  registry.Register<EndingTweener_SP>();
  DataAssetTypes::Register("AnimationClip", &MakeClip);
  DataAssetTypes::Register(AnimatorController::kAssetType, &MakeController);
  AssetLoaders::Register(AnimatorController::kAssetType, &LoadController);
}

}  // namespace dd
