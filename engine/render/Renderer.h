#pragma once
// What every renderer shares: the material list (one material per slot), per-renderer property
// blocks, and its place in the RenderWorld's list of visible renderers while it is enabled on an
// active object.
//
// Shared and own materials work as a game expects: `sharedMaterial()` is the material as
// authored, shared with every renderer that names it; the first call of `material()` replaces the
// slot's material by a copy owned by this renderer (named "<name> (Instance)") and returns it,
// so later changes through it show on this renderer only; from then on `sharedMaterial()`
// answers the copy too.
//
// Property blocks colour one renderer without copying its material: a block given for a slot
// overrides the block given for the whole renderer, which overrides the material.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/scene/Component.h"

namespace dd {

DD_ENUM(RendererKind, MeshRenderer, SkinnedMeshRenderer, SpriteRenderer, LineRenderer)

class Renderer : public Component {
  DD_COMPONENT(Renderer)
 public:
  int sortingOrder = 0;

  void Fields(FieldVisitor& f) override;
  void OnEnable() final;
  void OnDisable() final;
  [[nodiscard]] virtual RendererKind kind() const = 0;

  // ---- materials ----
  [[nodiscard]] std::size_t materialCount() const { return materials_.size(); }
  // Null when the slot is empty or out of range.
  [[nodiscard]] Material* sharedMaterial(int slot = 0) const;
  [[nodiscard]] const std::vector<Asset<Material>>& sharedMaterials() const { return materials_; }
  void SetSharedMaterial(std::shared_ptr<Material> m, int slot = 0);
  void SetSharedMaterial(const Asset<Material>& m, int slot = 0);
  void SetSharedMaterials(const std::vector<Asset<Material>>& list);
  // This renderer's own copy of the slot's material, made on first use; null when the slot has
  // no material.
  Material* material(int slot = 0);

  // ---- property blocks ----
  void SetPropertyBlock(const MaterialPropertyBlock& block);
  // A bad slot is warned about (naming the object) and ignored.
  void SetPropertyBlock(const MaterialPropertyBlock& block, int slot);
  void GetPropertyBlock(MaterialPropertyBlock& out) const;
  void GetPropertyBlock(MaterialPropertyBlock& out, int slot) const;
  [[nodiscard]] bool HasPropertyBlock() const;
  void ClearPropertyBlocks();

  // ---- what the front end draws for a slot ----
  // The block that applies to the slot (its own, else the renderer's), or null.
  [[nodiscard]] const MaterialPropertyBlock* EffectiveBlock(int slot) const;
  // Base colour: the block's "_BaseColor" or "_Color", else the material's, else white.
  [[nodiscard]] Color BaseColor(int slot = 0) const;
  // Emission: black unless the material's "_EMISSION" keyword is on; then the block's
  // "_EmissionColor", else the material's.
  [[nodiscard]] Color EmissionColor(int slot = 0) const;
  // The block's "_MainTex"/"_BaseMap", else the material's main texture, or null.
  [[nodiscard]] const Texture* MainTexture(int slot = 0) const;

 private:
  friend class RenderWorld;
  std::vector<Asset<Material>> materials_;
  std::vector<std::shared_ptr<Material>> instances_;  // this renderer's own copies, per slot
  MaterialPropertyBlock block_;
  std::vector<MaterialPropertyBlock> slotBlocks_;
  int listSlot_ = -1;
};

}  // namespace dd
