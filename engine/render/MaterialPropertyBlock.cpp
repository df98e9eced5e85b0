/*
 * Keeps property overrides in a flat list that is searched from the front. Setters go through
 * Slot, which finds or claims an entry, and getters through Find, which never adds one. Only the
 * first count_ entries mean anything; later ones are spare storage from before a Clear.
 */
#include "engine/render/MaterialPropertyBlock.h"

namespace dd {

// An entry is identified by name and kind together, so a float and a colour of the same name sit
// side by side. The reference lasts only until the next entry is added, which may move the vector.
MaterialPropertyBlock::Entry& MaterialPropertyBlock::Slot(std::string_view name, Kind kind) {
  for (std::size_t i = 0; i < count_; ++i)
    if (entries_[i].kind == kind && entries_[i].name == name) return entries_[i];
  if (count_ == entries_.size()) entries_.emplace_back();
  // A reused entry still holds its old value here; the caller writes the new one. The texture is
  // dropped so that a number entry does not keep one alive.
  Entry& e = entries_[count_++];
  e.name.assign(name.data(), name.size());
  e.kind = kind;
  e.texture.reset();
  return e;
}

const MaterialPropertyBlock::Entry* MaterialPropertyBlock::Find(std::string_view name, Kind kind) const {
  for (std::size_t i = 0; i < count_; ++i)
    if (entries_[i].kind == kind && entries_[i].name == name) return &entries_[i];
  return nullptr;
}

void MaterialPropertyBlock::SetColor(std::string_view name, const Color& c) {
  Slot(name, Kind::Color).value = {c.r, c.g, c.b, c.a};
}
void MaterialPropertyBlock::SetFloat(std::string_view name, float v) {
  Slot(name, Kind::Float).value = {v, 0, 0, 0};
}
void MaterialPropertyBlock::SetVector(std::string_view name, const Vec4& v) {
  Slot(name, Kind::Vector).value = v;
}
void MaterialPropertyBlock::SetTexture(std::string_view name, std::shared_ptr<Texture> t) {
  Slot(name, Kind::Texture).texture = std::move(t);
}

bool MaterialPropertyBlock::GetColor(std::string_view name, Color& out) const {
  const Entry* e = Find(name, Kind::Color);
  if (!e) return false;
  out = Color(e->value.x, e->value.y, e->value.z, e->value.w);
  return true;
}
bool MaterialPropertyBlock::GetFloat(std::string_view name, float& out) const {
  const Entry* e = Find(name, Kind::Float);
  if (!e) return false;
  out = e->value.x;
  return true;
}
bool MaterialPropertyBlock::GetVector(std::string_view name, Vec4& out) const {
  const Entry* e = Find(name, Kind::Vector);
  if (!e) return false;
  out = e->value;
  return true;
}
// Null means either no entry or an entry set to null; HasProperty tells them apart.
const Texture* MaterialPropertyBlock::GetTexture(std::string_view name) const {
  const Entry* e = Find(name, Kind::Texture);
  return e ? e->texture.get() : nullptr;
}
std::shared_ptr<Texture> MaterialPropertyBlock::GetTextureShared(std::string_view name) const {
  const Entry* e = Find(name, Kind::Texture);
  return e ? e->texture : nullptr;
}

bool MaterialPropertyBlock::HasProperty(std::string_view name) const {
  for (std::size_t i = 0; i < count_; ++i)
    if (entries_[i].name == name) return true;
  return false;
}

void MaterialPropertyBlock::Clear() {
  // The entries stay allocated, so their textures must be released by hand or they would live on
  // unseen.
  for (std::size_t i = 0; i < count_; ++i) entries_[i].texture.reset();
  count_ = 0;
}

void MaterialPropertyBlock::CopyFrom(const MaterialPropertyBlock& other) {
  // Without this, Clear would empty the source before it is copied.
  if (this == &other) return;
  Clear();
  for (std::size_t i = 0; i < other.count_; ++i) {
    const Entry& src = other.entries_[i];
    if (count_ == entries_.size()) entries_.emplace_back();
    Entry& e = entries_[count_++];
    e.name.assign(src.name);
    e.kind = src.kind;
    e.value = src.value;
    e.texture = src.texture;
  }
}

}  // namespace dd
