#pragma once
// The distinct reference paths a template's document writes ({"ref": "Hips/Spine"}), numbered
// when the template is compiled. A build finds a reference's number by where its text lives in
// the document, so the thousands of bone references of a scene load are matched to the objects
// already found in the pass without hashing or comparing their text. Lists made only of such
// references are numbered too, equal lists alike: every renderer of a character names the same
// bones, so a pass resolves each distinct list once and copies it to the rest.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/Json.h"

namespace dd {

class ReferencePaths {
 public:
  static constexpr std::uint32_t kNone = ~std::uint32_t{0};

  // Every {"ref": "path"} inside `value`, at any depth. Absolute paths ("/Canvas") are left out:
  // they name the running world, not the file's objects.
  void Collect(const Json& value);
  // Numbers what was collected; nothing is collected after this.
  void Seal();

  // The number of the path whose text is `text`, found by the text's address in the document;
  // kNone for a text that does not live there.
  [[nodiscard]] std::uint32_t Find(std::string_view text) const;
  // How many distinct paths there are.
  [[nodiscard]] std::size_t size() const { return count_; }

  // The number of the list `array` (a node of the document) is, when every element is a plain
  // {"ref": "path"} to one of the paths above; kNone otherwise. Lists with the same paths in the
  // same order share a number.
  [[nodiscard]] std::uint32_t FindList(const Json* array) const;
  // How many distinct lists there are.
  [[nodiscard]] std::size_t listCount() const { return listCount_; }

 private:
  struct Slot {
    const char* text = nullptr;
    std::size_t size = 0;
    std::uint32_t id = kNone;
  };
  struct ListSlot {
    const Json* array = nullptr;
    std::uint32_t id = kNone;
  };
  static std::size_t AddressHash(const void* address);
  // Whether every element of `array` is {"ref": "path"} alone with a path of the file.
  static bool IsPlainList(const Json& array);

  std::vector<const std::string*> collected_;
  std::vector<const Json*> collectedLists_;
  std::vector<Slot> byAddress_;  // open table, a power of two long
  std::vector<ListSlot> lists_;  // open table by the array's address, a power of two long
  std::size_t count_ = 0;
  std::size_t listCount_ = 0;
};

}  // namespace dd
