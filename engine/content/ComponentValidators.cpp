#include "engine/content/ComponentValidators.h"

#include <utility>
#include <vector>

#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"

namespace dd {

namespace {
std::vector<std::pair<std::string, ComponentValidator>>& Table() {
  static std::vector<std::pair<std::string, ComponentValidator>> t;
  return t;
}
}  // namespace

void ValidatorReport::Error(std::string_view field, std::string message) {
  ++errors_;
  diag_.Report(IssueKind::Rule, file_, object_, field.empty() ? type_ : type_ + "." + std::string(field),
               std::move(message));
}

void ComponentValidators::Register(std::string typeName, ComponentValidator fn) {
  Table().emplace_back(std::move(typeName), std::move(fn));
}

bool ComponentValidators::Any() { return !Table().empty(); }

void ComponentValidators::Run(Component& c, ContentDiagnostics& diag, const std::string& file) {
  for (auto& [type, fn] : Table()) {
    const TypeRegistry::TypeInfo* info = TypeRegistry::Global().Find(type);
    if (info ? !info->isA(c) : type != c.TypeName()) continue;
    ValidatorReport report(diag, file, c.gameObject().Path(), c.TypeName());
    fn(c, report);
  }
}

void ComponentValidators::ClearForTests() { Table().clear(); }

}  // namespace dd
