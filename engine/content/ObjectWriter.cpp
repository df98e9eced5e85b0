/*
 * Writes a live object tree to JSON by a depth-first walk: each object becomes a node with its
 * components and then its children nested inside it. One reference scope, rooted at the object
 * passed in, serves the whole walk.
 */
#include "engine/content/ObjectWriter.h"

#include "engine/content/FieldWriter.h"
#include "engine/scene/SceneObject.h"

namespace dd {

namespace {

Json Vec3Json(const Vec3& v) { return Json::array({FloatJson(v.x), FloatJson(v.y), FloatJson(v.z)}); }

Json WriteNode(SceneObject& obj, const FieldWriter& writer) {
  Json out = Json::object();
  out["name"] = obj.name;
  if (obj.tag != "Untagged") out["tag"] = obj.tag;
  if (obj.layer != 0) out["layer"] = obj.layer;
  if (!obj.activeSelf()) out["active"] = false;
  const Transform& t = obj.transform();
  Json tr = Json::object();
  if (t.localPosition() != Vec3(0, 0, 0)) tr["position"] = Vec3Json(t.localPosition());
  // A quaternion and its negative are the same rotation, so the sign of the dot product with
  // identity is dropped. An unrotated object gives 1 either way, and a result within the tolerance
  // of 1 writes no rotation.
  if (glm::abs(glm::dot(t.localRotation(), Quat(1, 0, 0, 0))) < 1.0f - 1e-7f) tr["rotation"] = Vec3Json(t.localEulerAngles());
  if (t.localScale() != Vec3(1, 1, 1)) tr["scale"] = Vec3Json(t.localScale());
  if (!tr.empty()) out["transform"] = std::move(tr);
  Json comps = Json::array();
  // Components no longer alive are left out, as destroyed children are below.
  for (const auto& c : obj.components())
    if (c->IsAlive()) comps.push_back(writer.WriteComponent(*c));
  if (!comps.empty()) out["components"] = std::move(comps);
  Json children = Json::array();
  for (SceneObject* ch : obj.children())
    if (!ch->destroyed()) children.push_back(WriteNode(*ch, writer));
  if (!children.empty()) out["children"] = std::move(children);
  return out;
}

}  // namespace

Json WriteObject(SceneObject& root) {
  RefScope scope;
  scope.root = &root;
  scope.world = &root.world();
  return WriteNode(root, FieldWriter(scope));
}

}  // namespace dd
