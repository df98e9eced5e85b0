#pragma once
// Checks the game adds to content validation: a callback per component type that looks at the
// built component (references resolved, overrides applied) and reports rules the field list alone
// cannot express ("every gate pair has two different values"). They run in `dolldash-content
// validate` and on the first build of each template in a run.
#include <functional>
#include <string>
#include <string_view>

#include "engine/content/ContentDiagnostics.h"

namespace dd {

class Component;

class ValidatorReport {
 public:
  ValidatorReport(ContentDiagnostics& diag, std::string file, std::string object, std::string type)
      : diag_(diag), file_(std::move(file)), object_(std::move(object)), type_(std::move(type)) {}
  // `field` is the field's name in the component ("ItemIndex", "Items[2]").
  void Error(std::string_view field, std::string message);
  [[nodiscard]] int errors() const { return errors_; }

 private:
  ContentDiagnostics& diag_;
  std::string file_, object_, type_;
  int errors_ = 0;
};

using ComponentValidator = std::function<void(Component& component, ValidatorReport& report)>;

class ComponentValidators {
 public:
  // Validators of a type also run for the types derived from it.
  static void Register(std::string typeName, ComponentValidator fn);
  [[nodiscard]] static bool Any();
  // Runs every validator that applies to `c`.
  static void Run(Component& c, ContentDiagnostics& diag, const std::string& file);
  static void ClearForTests();
};

inline void RegisterValidator(std::string typeName, ComponentValidator fn) {
  ComponentValidators::Register(std::move(typeName), std::move(fn));
}

}  // namespace dd
