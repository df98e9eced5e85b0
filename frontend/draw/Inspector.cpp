/*
 * Draws the scene tree as rows in a panel with the selected object's fields as text below, and
 * handles clicks and the wheel. Draw rebuilds the row list on each call. Click looks rows up in
 * the list, rectangle and first row that the last Draw left, so it depends on a Draw having run.
 * The field text comes from a visitor that walks each component's reflected fields.
 */
#include "frontend/draw/Inspector.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

namespace dd::frontend {

namespace {

std::string ValueText(const FieldRef& f, int depth);

// Appends a line per field and opens nested records into dotted names: a record `shape` holding an
// Int `size` of 3 gives "shape.size = 3". Records at depth 0 and 1 are opened; at depth 2
// ValueText prints {...}, which bounds the recursion.
class LineVisitor final : public FieldVisitor {
 public:
  LineVisitor(std::vector<std::string>& out, std::string prefix, int depth)
      : out_(out), prefix_(std::move(prefix)), depth_(depth) {}
  void Visit(const char* name, const FieldRef& f) override {
    if (f.kind == FieldKind::Record && depth_ < 2) {
      LineVisitor inner(out_, prefix_ + name + ".", depth_ + 1);
      f.record->visit(f.ptr, inner);
      return;
    }
    out_.push_back(prefix_ + name + " = " + ValueText(f, depth_));
  }

 private:
  std::vector<std::string>& out_;
  std::string prefix_;
  int depth_;
};

std::string ValueText(const FieldRef& f, int depth) {
  switch (f.kind) {
    case FieldKind::Int: return std::to_string(*static_cast<int*>(f.ptr));
    case FieldKind::Float: return fmt::format("{:.3g}", *static_cast<float*>(f.ptr));
    case FieldKind::Bool: return *static_cast<bool*>(f.ptr) ? "true" : "false";
    case FieldKind::String: return "\"" + *static_cast<std::string*>(f.ptr) + "\"";
    case FieldKind::Vec2: {
      const auto& v = *static_cast<Vec2*>(f.ptr);
      return fmt::format("({:.2f}, {:.2f})", v.x, v.y);
    }
    case FieldKind::Vec3: {
      const auto& v = *static_cast<Vec3*>(f.ptr);
      return fmt::format("({:.2f}, {:.2f}, {:.2f})", v.x, v.y, v.z);
    }
    case FieldKind::Vec4: {
      const auto& v = *static_cast<Vec4*>(f.ptr);
      return fmt::format("({:.2f}, {:.2f}, {:.2f}, {:.2f})", v.x, v.y, v.z, v.w);
    }
    case FieldKind::Quat: {
      const Vec3 e = EulerAngles(*static_cast<Quat*>(f.ptr));
      return fmt::format("euler ({:.1f}, {:.1f}, {:.1f})", e.x, e.y, e.z);
    }
    case FieldKind::Color: {
      const auto& c = *static_cast<Color*>(f.ptr);
      return fmt::format("rgba({:.2f}, {:.2f}, {:.2f}, {:.2f})", c.r, c.g, c.b, c.a);
    }
    case FieldKind::Curve: return "curve";
    case FieldKind::Enum: {
      const int v = *static_cast<int*>(f.ptr);
      // A value without a name, or a field without enumMeta, is shown as its number.
      const std::string* n = f.enumMeta ? f.enumMeta->NameOf(v) : nullptr;
      return n ? *n : std::to_string(v);
    }
    case FieldKind::ObjectRef: {
      auto* o = static_cast<Ref<SceneObject>*>(f.ptr)->get();
      return o ? o->Path() : "none";
    }
    case FieldKind::ComponentRef: {
      Component* c = f.compRef->get(f.ptr);
      return c ? c->gameObject().Path() + " (" + c->TypeName() + ")" : "none";
    }
    case FieldKind::Asset: {
      const auto* a = static_cast<AssetSlot*>(f.ptr);
      return a->path.empty() ? "none" : a->path;
    }
    case FieldKind::Handlers: {
      const auto* h = static_cast<HandlerList*>(f.ptr);
      std::string s;
      for (const auto& e : h->entries) s += (s.empty() ? "" : ", ") + e.name;
      return "[" + s + "]";
    }
    case FieldKind::Record: return "{...}";
    case FieldKind::Array: {
      // The count comes first, then at most four elements: six Ints print as "[6] 1, 2, 3, 4,
      // ...". From depth 2 on the elements are left out, which stops nested arrays from recursing
      // further.
      const std::size_t n = f.array->size(f.ptr);
      std::string s = fmt::format("[{}]", n);
      for (std::size_t i = 0; i < n && i < 4 && depth < 2; ++i) {
        const FieldRef e = f.array->element(f.ptr, i);
        s += (i ? ", " : " ") + ValueText(e, depth + 1);
      }
      if (n > 4) s += ", ...";
      return s;
    }
  }
  return "?";
}

}  // namespace

// Replaces what `out` held. Each component gets a heading line with its type, and its fields
// follow, indented by two spaces.
void DescribeFields(SceneObject& obj, std::vector<std::string>& out) {
  out.clear();
  const Vec3 p = obj.transform().localPosition();
  out.push_back(fmt::format("{}  tag {}  layer {}  {}", obj.name, obj.tag, obj.layer,
                            obj.activeInHierarchy() ? "active" : "inactive"));
  out.push_back(fmt::format("position ({:.2f}, {:.2f}, {:.2f})", p.x, p.y, p.z));
  for (const auto& c : obj.components()) {
    out.push_back(std::string("[") + c->TypeName() + (c->enabled() ? "]" : "] (disabled)"));
    LineVisitor v(out, "  ", 0);
    c->Fields(v);
  }
}

// Walks depth first, so a parent's row stands directly above its children's. A closed object adds
// only its own row, and a destroyed one is dropped with everything below it.
void Inspector::CollectRows(SceneObject* obj, int depth) {
  if (obj->destroyed()) return;
  rows_.push_back({obj, depth});
  if (!open_.contains(obj)) return;
  for (SceneObject* ch : obj->children()) CollectRows(ch, depth + 1);
}

void Inspector::Draw(World& world, UiBatch& ui, int width, int height) {
  const float s = static_cast<float>(height) / 960.0f;
  rowHeight_ = 19.0f * s;
  rows_.clear();
  for (SceneObject* r : world.roots()) CollectRows(r, 0);

  const float panelW = static_cast<float>(width) * 0.62f;
  treeRect_ = {0, static_cast<float>(height) * 0.04f, panelW, static_cast<float>(height) * 0.5f};
  ui.Box({0, treeRect_.y, panelW, static_cast<float>(height) * 0.94f}, Color{0.05f, 0.06f, 0.1f, 0.86f}, 6 * s);
  TextStyle st;
  st.pixels = 14.0f * s;
  st.wrap = false;
  // At a height of 960 the tree is 480 high and a row 19, so 25 rows fit; with 100 rows scroll_ is
  // held to 0..75. Scroll sets no bounds itself, so the clamp must come before firstRow_ is taken.
  const int visible = std::max(1, static_cast<int>(treeRect_.h / rowHeight_));
  scroll_ = std::clamp(scroll_, 0, std::max(0, static_cast<int>(rows_.size()) - visible));
  firstRow_ = scroll_;
  SceneObject* sel = selected_.get();
  for (int i = 0; i < visible && firstRow_ + i < static_cast<int>(rows_.size()); ++i) {
    const Row& row = rows_[static_cast<std::size_t>(firstRow_ + i)];
    const float y = treeRect_.y + static_cast<float>(i) * rowHeight_;
    if (row.object == sel) ui.Box({0, y, panelW, rowHeight_}, Color{0.25f, 0.35f, 0.7f, 0.8f});
    st.color = row.object->activeInHierarchy() ? Color{1, 1, 1, 1} : Color{0.55f, 0.55f, 0.6f, 1};
    const char* mark = row.object->children().empty() ? "  " : (open_.contains(row.object) ? "- " : "+ ");
    const std::string text = fmt::format("{}{}", mark, row.object->name);
    ui.Text(text, {6 * s + static_cast<float>(row.depth) * 12.0f * s, y, panelW, rowHeight_}, st);
  }
  // The selected object's fields.
  const float fieldsTop = treeRect_.y + treeRect_.h + 6 * s;
  ui.Box({0, fieldsTop - 3 * s, panelW, 1.5f * s}, Color{0.6f, 0.7f, 1.0f, 0.6f});
  if (sel) {
    DescribeFields(*sel, fieldLines_);
    st.color = Color{0.85f, 0.95f, 0.85f, 1};
    st.pixels = 12.5f * s;
    const float lineH = 16.0f * s;
    // Lines that would pass 98% of the height are cut off: at 960, (940.8 - 524.4) / 16 leaves
    // room for 26.
    const int maxLines = static_cast<int>((static_cast<float>(height) * 0.98f - fieldsTop) / lineH);
    for (int i = 0; i < maxLines && i < static_cast<int>(fieldLines_.size()); ++i)
      ui.Text(fieldLines_[static_cast<std::size_t>(i)],
              {6 * s, fieldsTop + static_cast<float>(i) * lineH, panelW - 8 * s, lineH}, st);
  } else {
    st.color = Color{0.8f, 0.8f, 0.85f, 1};
    ui.Text("click an object to see its fields", {6 * s, fieldsTop, panelW, 20 * s}, st);
  }
}

// Also true for the field area and for empty space below the last row, so such clicks do not fall
// through to the game.
bool Inspector::Click(float x, float y) {
  if (x > treeRect_.w) return false;
  if (y < treeRect_.y || y > treeRect_.y + treeRect_.h) return y >= treeRect_.y;
  // At a height of 960, y = 100 gives (100 - 38.4) / 19, which is row 3 of those shown; firstRow_
  // adds the scroll.
  const int i = firstRow_ + static_cast<int>((y - treeRect_.y) / rowHeight_);
  if (i < 0 || i >= static_cast<int>(rows_.size())) return true;
  SceneObject* obj = rows_[static_cast<std::size_t>(i)].object;
  // The first click on an object selects and opens it. A click on the one already selected toggles
  // it: erase returns 0 if it was not open, and then it is inserted.
  if (selected_.get() == obj) {
    if (!open_.erase(obj)) open_.insert(obj);
  } else {
    selected_ = Ref<SceneObject>(obj);
    open_.insert(obj);
  }
  return true;
}

// Three rows per unit of wheel movement, positive towards the top. The result may be out of range
// until the next Draw clamps it.
void Inspector::Scroll(float rows) { scroll_ -= static_cast<int>(rows * 3.0f); }

}  // namespace dd::frontend
