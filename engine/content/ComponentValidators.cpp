#include "engine/content/ComponentValidators.h"

#include <typeinfo>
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
// Grows whenever the table changes, so that answers worked out against an older table are
// dropped.
std::size_t g_tableVersion = 0;

// Which validators apply to each dynamic type met: a template's first build asks for every
// component it made, and looking each validator's type up by name and testing the component
// against it (a dynamic_cast) cost more than the validators. Whether a validator applies depends
// only on the component's dynamic type, the table and the registered types (which are only ever
// added). Per thread, as builds may run on several.
struct Applicable {
  const std::type_info* type;
  std::vector<std::size_t> validators;  // places in the table, in its order
};
struct ApplicableCache {
  std::size_t tableVersion = 0;
  std::size_t registeredTypes = 0;
  std::vector<Applicable> entries;
};

const std::vector<std::size_t>& ValidatorsFor(const Component& c) {
  thread_local ApplicableCache cache;
  const std::size_t registered = TypeRegistry::Global().types().size();
  if (cache.tableVersion != g_tableVersion || cache.registeredTypes != registered) {
    cache.entries.clear();
    cache.tableVersion = g_tableVersion;
    cache.registeredTypes = registered;
  }
  // The type's own object first, which within one executable settles it; a type_info
  // comparison compares the names of every other type met.
  const std::type_info& type = typeid(c);
  for (const Applicable& a : cache.entries)
    if (a.type == &type) return a.validators;
  for (const Applicable& a : cache.entries)
    if (*a.type == type) return a.validators;
  Applicable& a = cache.entries.emplace_back();
  a.type = &type;
  const auto& table = Table();
  for (std::size_t i = 0; i < table.size(); ++i) {
    const std::string& name = table[i].first;
    const TypeRegistry::TypeInfo* info = TypeRegistry::Global().Find(name);
    if (info ? info->isA(c) : name == c.TypeName()) a.validators.push_back(i);
  }
  return a.validators;
}
}  // namespace

void ValidatorReport::Error(std::string_view field, std::string message) {
  ++errors_;
  diag_.Report(IssueKind::Rule, file_, object_, field.empty() ? type_ : type_ + "." + std::string(field),
               std::move(message));
}

void ComponentValidators::Register(std::string typeName, ComponentValidator fn) {
  Table().emplace_back(std::move(typeName), std::move(fn));
  ++g_tableVersion;
}

bool ComponentValidators::Any() { return !Table().empty(); }

void ComponentValidators::Run(Component& c, ContentDiagnostics& diag, const std::string& file) {
  // A validator that registers another would change the list walked: the places are copied.
  const std::vector<std::size_t> applicable = ValidatorsFor(c);
  for (std::size_t i : applicable) {
    ValidatorReport report(diag, file, c.gameObject().Path(), c.TypeName());
    Table()[i].second(c, report);
  }
}

void ComponentValidators::ClearForTests() {
  Table().clear();
  ++g_tableVersion;
}

}  // namespace dd
