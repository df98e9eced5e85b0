/*
 * Turns a parsed JSON document into the tree of nodes that building later walks. Template::Compile
 * fills in the document and names, TemplateCompiler walks the JSON depth first, and nested
 * templates are fetched through the ResourceLibrary as the walk meets them. Problems are collected
 * in the template's issue list and the walk goes on where it can, so a caller gets a Template even
 * from a bad document. Nodes keep raw pointers into the JSON, which stay valid because the
 * Template shares ownership of the document.
 */
#include "engine/content/Template.h"

#include <filesystem>

#include <fmt/format.h>

#include "engine/content/ResourceLibrary.h"

namespace dd {

// Does the work of one Template::Compile call and writes straight into the private members of the
// Template, as its friend. It keeps no state of its own beyond the two references.
class TemplateCompiler {
 public:
  TemplateCompiler(Template& t, ResourceLibrary& library) : t_(t), library_(library) {}

  void Run() {
    const Json& doc = *t_.doc_;
    if (!doc.is_object()) {
      Issue(IssueKind::Format, "", "", fmt::format("a template must be an object, got {}", JsonKindName(doc)));
      return;
    }
    // Checked before "objects", so {"type": "X", "speed": 3} is turned away here with no roots.
    // With "components" or "children" beside it, "type" falls through to CompileNode, which
    // reports it as an unknown key.
    if (doc.contains("type") && !doc.contains("components") && !doc.contains("children")) {
      Issue(IssueKind::Format, "", "type", "this file is a data asset, not a template");
      return;
    }
    if (!doc.contains("objects")) {
      TemplateNode& root = t_.roots_.emplace_back();
      // The default name is the last part of the resource path: "track/gate_pair" gives
      // "gate_pair". A "name" in the file or the name of a nested root replaces it in CompileNode.
      root.name = std::filesystem::path(t_.path_).filename().string();
      CompileNode(doc, root, "");
      return;
    }
    t_.isScene_ = true;
    // Stray keys are reported but do not stop the scene; its objects are still compiled below.
    for (const auto& [key, val] : doc.items()) {
      if (key == "objects" || key == "//") continue;
      if (key == "name" && val.is_string()) continue;
      Issue(IssueKind::Format, "", key, fmt::format("unknown key '{}' in a scene", key));
    }
    const Json& objects = doc["objects"];
    if (!objects.is_array()) {
      Issue(IssueKind::WrongKind, "", "objects", fmt::format("expected an array of objects, got {}", JsonKindName(objects)));
      return;
    }
    for (const Json& o : objects) CompileNode(o, t_.roots_.emplace_back(), "");
  }

 private:
  void Issue(IssueKind kind, const std::string& object, std::string field, std::string message) {
    t_.issues_.push_back(ContentIssue{kind, t_.file_, object, std::move(field), std::move(message)});
  }

  // True only for an array of exactly n numbers. On failure `out` may be partly written, so
  // callers use it only after a true result.
  static bool Floats(const Json& v, float* out, std::size_t n) {
    if (!v.is_array() || v.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i) {
      if (!v[i].is_number()) return false;
      out[i] = v[i].get<float>();
    }
    return true;
  }

  // Shared by the "transform" block and the same keys written directly on the object; if both give
  // a value, the one visited later wins. The `has` bit is set only after a good read, so a
  // rejected value counts as not given and an instance keeps what its nested template says.
  void TransformValue(const std::string& key, const Json& v, TemplateNode& n) {
    float f[4];
    if (key == "position") {
      if (!Floats(v, f, 3)) return Wrong(n, key, "[x, y, z]", v);
      n.position = Vec3(f[0], f[1], f[2]);
      n.has |= TemplateNode::kPosition;
    } else if (key == "rotation") {
      if (Floats(v, f, 3)) {
        n.rotation = Euler(f[0], f[1], f[2]);
      } else if (Floats(v, f, 4) && (f[0] != 0 || f[1] != 0 || f[2] != 0 || f[3] != 0)) {
        // The file writes x, y, z, w while the constructor takes w first. Any length is accepted
        // and normalized, so [0, 0, 0, 2] becomes the identity; four zeros are refused above
        // because they have no direction to normalize.
        n.rotation = glm::normalize(Quat(f[3], f[0], f[1], f[2]));
      } else {
        return Wrong(n, key, "euler degrees [x, y, z] or a quaternion [x, y, z, w]", v);
      }
      n.has |= TemplateNode::kRotation;
    } else if (key == "scale") {
      if (v.is_number()) {
        n.scale = Vec3(v.get<float>());
      } else if (Floats(v, f, 3)) {
        n.scale = Vec3(f[0], f[1], f[2]);
      } else {
        return Wrong(n, key, "[x, y, z] or one number", v);
      }
      n.has |= TemplateNode::kScale;
    }
  }

  void Wrong(const TemplateNode& n, const std::string& key, const char* expected, const Json& v) {
    Issue(IssueKind::WrongKind, n.path, key, fmt::format("expected {}, got {}", expected, JsonKindName(v)));
  }

  // Fills `n` from `j` and recurses into the children. Name and template are read before the other
  // keys, whatever their order in the file, because the path, the object count and the "set" check
  // depend on them.
  void CompileNode(const Json& j, TemplateNode& n, const std::string& parentPath) {
    // Called first with the default name, so that reports about "name" and "template" have a path,
    // and again once the name is final, because the children build their paths on it.
    auto setPath = [&] { n.path = parentPath.empty() ? n.name : parentPath + "/" + n.name; };
    setPath();
    if (!j.is_object()) {
      n.broken = true;
      Issue(IssueKind::Format, parentPath, "", fmt::format("an object must be a JSON object, got {}", JsonKindName(j)));
      return;
    }
    if (auto it = j.find("name"); it != j.end()) {
      if (it->is_string()) {
        n.name = it->get<std::string>();
        n.has |= TemplateNode::kName;
      } else {
        Wrong(n, "name", "a string", *it);
      }
    }
    if (auto it = j.find("template"); it != j.end()) {
      if (!it->is_string()) {
        n.broken = true;
        Wrong(n, "template", "a resource path", *it);
      } else {
        n.templatePath = it->get<std::string>();
        std::string error;
        n.nested = library_.LoadTemplate(n.templatePath, &error);
        if (!n.nested) {
          n.broken = true;
          Issue(IssueKind::MissingTemplate, parentPath, "template",
                fmt::format("template '{}' {}", n.templatePath, error));
        } else if (n.nested->isScene()) {
          n.broken = true;
          Issue(IssueKind::Format, parentPath, "template", fmt::format("'{}' is a scene, not a template", n.templatePath));
          // templatePath stays set, so the node still counts as an instance but has nothing to
          // build. The `broken` flag is what keeps the builder from dereferencing the null handle,
          // here and after a failed load.
          n.nested.reset();
        } else if (!(n.has & TemplateNode::kName) && !n.nested->roots().empty()) {
          // The borrowed name only serves paths in reports. kName stays unset, so the builder
          // leaves the nested root's own name alone.
          n.name = n.nested->roots().front().name;
        }
      }
    }
    setPath();
    // The nested root is this node's object, so the nested count replaces the 1 instead of adding
    // to it. An instance of a three-object template with two plain children gives 3 + 1 + 1 = 5.
    t_.objectCount_ += n.nested ? n.nested->objectCount() : 1;
    for (const auto& [key, val] : j.items()) {
      if (key == "name" || key == "template" || key == "//") continue;
      if (key == "tag") {
        if (!val.is_string()) { Wrong(n, key, "a string", val); continue; }
        n.tag = val.get<std::string>();
        n.has |= TemplateNode::kTag;
      } else if (key == "layer") {
        // The integer test comes first, so 3.5 or "3" is rejected before any conversion.
        if (!val.is_number_integer() || val.get<int>() < 0 || val.get<int>() > 31) {
          Wrong(n, key, "a layer number 0..31", val);
          continue;
        }
        n.layer = val.get<int>();
        n.has |= TemplateNode::kLayer;
      } else if (key == "active") {
        if (!val.is_boolean()) { Wrong(n, key, "true or false", val); continue; }
        n.active = val.get<bool>();
        n.has |= TemplateNode::kActive;
      } else if (key == "transform") {
        if (!val.is_object()) { Wrong(n, key, "an object", val); continue; }
        for (const auto& [tk, tv] : val.items()) {
          if (tk == "position" || tk == "rotation" || tk == "scale") TransformValue(tk, tv, n);
          else if (tk != "//") Issue(IssueKind::Format, n.path, "transform." + tk, fmt::format("unknown key '{}' in a transform", tk));
        }
      } else if (key == "position" || key == "rotation" || key == "scale") {
        TransformValue(key, val, n);
      } else if (key == "components") {
        CompileComponents(val, n);
      } else if (key == "children") {
        if (!val.is_array()) { Wrong(n, key, "an array of objects", val); continue; }
        n.children.reserve(val.size());
        for (const Json& c : val) CompileNode(c, n.children.emplace_back(), n.path);
      } else if (key == "set") {
        // Tests templatePath and not the loaded handle, so "set" on a template that failed to load
        // does not raise a second, misleading issue.
        if (!n.IsInstance()) {
          Issue(IssueKind::Format, n.path, key, "\"set\" applies only to a nested template");
        } else if (!val.is_object()) {
          Wrong(n, key, "an object of \"path/Type.field\": value", val);
        } else {
          n.overrides = &val;
          t_.references_.Collect(val);
        }
      } else {
        Issue(IssueKind::Format, n.path, key, fmt::format("unknown key '{}' in an object", key));
      }
    }
  }

  // A malformed entry is reported by its index, as in "components[2]" for the third, and skipped;
  // the others still compile.
  void CompileComponents(const Json& list, TemplateNode& n) {
    if (!list.is_array()) return Wrong(n, "components", "an array", list);
    for (std::size_t i = 0; i < list.size(); ++i) {
      const Json& e = list[i];
      // Only an object is searched for "type". The test below checks for the end iterator before
      // it dereferences, so the order of its conditions matters.
      const auto type = e.is_object() ? e.find("type") : e.end();
      if (!e.is_object() || type == e.end() || !type->is_string()) {
        Issue(IssueKind::Format, n.path, fmt::format("components[{}]", i), "a component needs \"type\": \"TypeName\"");
        continue;
      }
      TemplateNode::ComponentDecl decl;
      decl.type = type->get_ref<const std::string&>();
      decl.entry = &e;
      if (auto it = e.find("enabled"); it != e.end()) {
        if (!it->is_boolean()) {
          // The component is kept and stays enabled, the default of the declaration.
          Issue(IssueKind::WrongKind, n.path, decl.type + ".enabled", "expected true or false");
        } else {
          decl.enabled = it->get<bool>();
        }
      }
      t_.references_.Collect(e);
      n.components.push_back(std::move(decl));
    }
  }

  Template& t_;
  ResourceLibrary& library_;
};

// `doc` must not be null, since Run dereferences it at once. The result is never null: callers
// learn of trouble from issues() and from nodes marked broken.
std::shared_ptr<Template> Template::Compile(std::shared_ptr<const Json> doc, std::string path,
                                            ResourceLibrary& library) {
  auto t = std::make_shared<Template>();
  // Has to come before `path` is moved from on the next line.
  t->file_ = path + ".json";
  t->path_ = std::move(path);
  t->doc_ = std::move(doc);
  TemplateCompiler(*t, library).Run();
  // Reference paths are collected all through Run, so sealing waits until the last node is done.
  t->references_.Seal();
  return t;
}

}  // namespace dd
