#pragma once
// The JSON document type of content. Objects keep their authored key order, so overrides apply in
// the order they are written and files written back read like the ones authored.
#include <nlohmann/json.hpp>

#include <string>

namespace dd {

using Json = nlohmann::ordered_json;

// "a string", "an array", ...: for messages about a value of the wrong kind.
const char* JsonKindName(const Json& value);

// A float as the shortest decimal that reads back as the same float ("0.1", not 0.10000000149).
Json FloatJson(float value);

}  // namespace dd
