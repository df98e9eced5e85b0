#pragma once
// Per-renderer overrides of material properties: two renderers sharing one material draw in
// different colours by each carrying a block. A renderer copies the block it is given, so one
// block object can be filled and applied again and again; Clear keeps the storage, so doing that
// every frame allocates nothing once warm.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace dd {

class MaterialPropertyBlock {
 public:
  enum class Kind { Color, Float, Vector, Texture };
  struct Entry {
    std::string name;
    Kind kind = Kind::Color;
    Vec4 value{0, 0, 0, 0};  // colour as r, g, b, a; a float in x
    std::shared_ptr<Texture> texture;
  };

  void SetColor(std::string_view name, const Color& c);
  void SetFloat(std::string_view name, float v);
  void SetVector(std::string_view name, const Vec4& v);
  void SetTexture(std::string_view name, std::shared_ptr<Texture> t);

  // False (and `out` untouched) when the block does not set the property.
  bool GetColor(std::string_view name, Color& out) const;
  bool GetFloat(std::string_view name, float& out) const;
  bool GetVector(std::string_view name, Vec4& out) const;
  [[nodiscard]] const Texture* GetTexture(std::string_view name) const;
  [[nodiscard]] std::shared_ptr<Texture> GetTextureShared(std::string_view name) const;
  [[nodiscard]] bool HasProperty(std::string_view name) const;

  void Clear();
  [[nodiscard]] bool isEmpty() const { return count_ == 0; }
  // The properties set, for the front end.
  [[nodiscard]] std::size_t size() const { return count_; }
  [[nodiscard]] const Entry& at(std::size_t i) const { return entries_[i]; }

  // Copies into this block's storage, reusing it.
  void CopyFrom(const MaterialPropertyBlock& other);

 private:
  Entry& Slot(std::string_view name, Kind kind);
  [[nodiscard]] const Entry* Find(std::string_view name, Kind kind) const;

  std::vector<Entry> entries_;  // the first count_ are in use; the rest keep their storage
  std::size_t count_ = 0;
};

}  // namespace dd
