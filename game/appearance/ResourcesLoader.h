#pragma once
#include <string>
#include <vector>

#include "engine/scene/Component.h"

namespace dd::game {

// Warms the resource cache on its first frame: every path is read on the loader's worker
// thread, so the later loads of those paths (level templates, mesh holders) are served from
// memory. Nothing is kept here.
class ResourcesLoader : public Component {
  DD_COMPONENT(ResourcesLoader)
 public:
  std::vector<std::string> paths;

  void Fields(FieldVisitor& f) override { f("paths", paths); }
  void OnFirstFrame() override;
};

}  // namespace dd::game
