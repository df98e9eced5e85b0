/*
 * Holds a renderer's materials and property blocks and answers what colour, emission and texture a
 * slot is drawn with. Those answers go through EffectiveBlock first and fall back to
 * sharedMaterial. Enabling and disabling put the renderer in the RenderWorld's list and take it
 * out.
 */
#include "engine/render/Renderer.h"

#include "engine/core/Log.h"
#include "engine/render/RenderWorld.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

namespace dd {

void Renderer::Fields(FieldVisitor& f) {
  f("materials", materials_);
  f("sortingOrder", sortingOrder);
}

void Renderer::OnEnable() { RenderWorld::Of(world()).Add(*this); }

// Looks the system up without asserting, unlike OnEnable, so a world without a RenderWorld is
// tolerated here.
void Renderer::OnDisable() {
  if (RenderWorld* rw = world().GetSystem<RenderWorld>()) rw->Remove(*this);
}

Material* Renderer::sharedMaterial(int slot) const {
  if (slot < 0 || static_cast<std::size_t>(slot) >= materials_.size()) return nullptr;
  return materials_[static_cast<std::size_t>(slot)].get();
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m, int slot) {
  SetSharedMaterial(Asset<Material>(std::move(m)), slot);
}

void Renderer::SetSharedMaterial(const Asset<Material>& m, int slot) {
  DD_ASSERT(slot >= 0, "material slot must not be negative");
  const auto s = static_cast<std::size_t>(slot);
  // Setting slot 2 on an empty list makes three slots, with 0 and 1 left empty.
  if (materials_.size() <= s) materials_.resize(s + 1);
  materials_[s] = m;
}

// Copies in `instances_` stay behind; material() finds out by comparing pointers whether a slot
// still uses its copy.
void Renderer::SetSharedMaterials(const std::vector<Asset<Material>>& list) { materials_ = list; }

Material* Renderer::material(int slot) {
  if (slot < 0 || static_cast<std::size_t>(slot) >= materials_.size()) return nullptr;
  const auto s = static_cast<std::size_t>(slot);
  Material* current = materials_[s].get();
  if (!current) return nullptr;
  if (instances_.size() <= s) instances_.resize(s + 1);
  // The copy is ours only while the slot still holds it; a material set since is shared again.
  if (instances_[s].get() == current) return current;
  // `instances_` shares ownership of the copy, so its address cannot be reused by another material
  // while it is remembered, and the pointer test above is reliable. The new Asset keeps the old
  // path.
  auto copy = std::make_shared<Material>(*current);
  copy->name = current->name + " (Instance)";
  instances_[s] = copy;
  materials_[s] = Asset<Material>(copy, materials_[s].path);
  return copy.get();
}

void Renderer::SetPropertyBlock(const MaterialPropertyBlock& block) { block_.CopyFrom(block); }

void Renderer::SetPropertyBlock(const MaterialPropertyBlock& block, int slot) {
  // A renderer without materials still counts as having slot 0, so a block can be set before its
  // material.
  const std::size_t slots = materials_.empty() ? 1 : materials_.size();
  if (slot < 0 || static_cast<std::size_t>(slot) >= slots) {
    LogWarn("{}: property block for material slot {} ignored; the renderer has {} slot(s)",
            gameObject().Path(), slot, slots);
    return;
  }
  const auto s = static_cast<std::size_t>(slot);
  if (slotBlocks_.size() <= s) slotBlocks_.resize(s + 1);
  slotBlocks_[s].CopyFrom(block);
}

void Renderer::GetPropertyBlock(MaterialPropertyBlock& out) const { out.CopyFrom(block_); }

// Gives only the slot's own block, without falling back to the renderer's; `out` is cleared if
// there is none.
void Renderer::GetPropertyBlock(MaterialPropertyBlock& out, int slot) const {
  if (slot >= 0 && static_cast<std::size_t>(slot) < slotBlocks_.size())
    out.CopyFrom(slotBlocks_[static_cast<std::size_t>(slot)]);
  else
    out.Clear();
}

bool Renderer::HasPropertyBlock() const {
  if (!block_.isEmpty()) return true;
  for (const auto& b : slotBlocks_)
    if (!b.isEmpty()) return true;
  return false;
}

void Renderer::ClearPropertyBlocks() {
  block_.Clear();
  for (auto& b : slotBlocks_) b.Clear();
}

// Blocks are chosen whole, not merged: a slot block holding only a texture hides a colour in the
// renderer's block, and BaseColor then goes on to the material. The pointer is into this
// renderer's storage, so don't keep it across a SetPropertyBlock for a slot, which may reallocate.
const MaterialPropertyBlock* Renderer::EffectiveBlock(int slot) const {
  if (slot >= 0 && static_cast<std::size_t>(slot) < slotBlocks_.size() &&
      !slotBlocks_[static_cast<std::size_t>(slot)].isEmpty())
    return &slotBlocks_[static_cast<std::size_t>(slot)];
  return block_.isEmpty() ? nullptr : &block_;
}

Color Renderer::BaseColor(int slot) const {
  if (const MaterialPropertyBlock* b = EffectiveBlock(slot)) {
    Color c;
    if (b->GetColor("_BaseColor", c) || b->GetColor("_Color", c)) return c;
  }
  if (const Material* m = sharedMaterial(slot)) return m->color;
  return Color::White();
}

Color Renderer::EmissionColor(int slot) const {
  const Material* m = sharedMaterial(slot);
  // The keyword is tested before the block, so a block can recolour emission but cannot switch it
  // on.
  if (!m || !m->IsKeywordEnabled(Material::kEmissionKeyword)) return Color::Black();
  if (const MaterialPropertyBlock* b = EffectiveBlock(slot)) {
    Color c;
    if (b->GetColor("_EmissionColor", c)) return c;
  }
  return m->emissionColor;
}

const Texture* Renderer::MainTexture(int slot) const {
  if (const MaterialPropertyBlock* b = EffectiveBlock(slot)) {
    // A null texture under one name falls through to the next name, then to the material.
    if (const Texture* t = b->GetTexture("_MainTex")) return t;
    if (const Texture* t = b->GetTexture("_BaseMap")) return t;
  }
  const Material* m = sharedMaterial(slot);
  return m ? m->mainTexture.get() : nullptr;
}

}  // namespace dd
