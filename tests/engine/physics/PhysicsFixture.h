/*
 * Sets up a world with a physics system in it and records the trigger hooks its objects receive.
 * Box builds a collider object that carries a ContactLog, and Step runs fixed steps. The hooks
 * write through a static sink into the fixture's log, and Take hands over that log and empties it.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

namespace dd::test {

// Writes every trigger hook it receives as "<own object> <phase> <other object>".
class ContactLog : public Component {
  DD_COMPONENT(ContactLog)
 public:
  static inline std::vector<std::string>* sink = nullptr;
  void OnTriggerBegin(Collider& other) override { Write("begin", other); }
  void OnTriggerInside(Collider& other) override { Write("inside", other); }
  void OnTriggerEnd(Collider& other) override { Write("end", other); }

 private:
  void Write(const char* phase, Collider& other) {
    if (sink) sink->push_back(gameObject().name + " " + phase + " " + other.gameObject().name);
  }
};

class PhysicsTest : public testing::Test {
 protected:
  PhysicsTest() : physics(world.AddSystem<PhysicsWorld>(world)) { ContactLog::sink = &log; }
  // The log is declared last, so it is destroyed first; clearing the sink here keeps hooks that
  // fire while the world is torn down from writing to a dead vector.
  ~PhysicsTest() override { ContactLog::sink = nullptr; }

  // One fixed step per frame.
  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) world.Frame(world.time().fixedDeltaTime);
  }

  SceneObject* Box(const std::string& name, Vec3 pos, Vec3 size, bool trigger,
                   SceneObject* parent = nullptr) {
    SceneObject* o = world.CreateObject(name, parent);
    o->transform().SetPosition(pos);
    auto* c = o->AddComponent<BoxCollider>();
    c->SetSize(size);
    c->SetTrigger(trigger);
    o->AddComponent<ContactLog>();
    return o;
  }

  // The log since the last call.
  std::vector<std::string> Take() {
    std::vector<std::string> out;
    out.swap(log);
    return out;
  }

  // Must stay above physics, whose initialiser adds the system to this world.
  World world;
  PhysicsWorld& physics;
  std::vector<std::string> log;
};

}  // namespace dd::test
