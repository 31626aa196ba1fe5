#pragma once

#include <cstddef>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/Material.h"
#include "engine/Math.h"

// Checked reading of one JSON content file: every field is checked, and the first failure is
// kept as "file: path: message".
namespace eng::content_fields {

using nlohmann::json;

struct Ctx {
    std::string file;
    std::string error;

    bool fail(const std::string& path, const std::string& message);
};

std::string field(const std::string& path, std::string_view name);
// A value as JSON text for a message: bytes that are not UTF-8 replaced, cut when long.
std::string shown(const json& j);
std::string item(const std::string& path, std::size_t index);

// Deeper nesting than this is refused at parse time (the values are walked recursively).
constexpr int kMaxNesting = 64;
// A content file longer than this is refused unread, as is anything but a regular file.
constexpr std::size_t kMaxFileBytes = 64u << 20;

// Reads and parses `dir`/`file`; a missing file, bad JSON, a number too large for a double
// or nesting deeper than kMaxNesting names the file and line.
bool parseFile(const std::string& dir, const std::string& file, Ctx& ctx, json& out);

bool expectObject(const json& j, const std::string& what, const std::string& path, Ctx& ctx);
// Accepts only the listed keys, so a misspelt field is not silently ignored.
bool onlyKeys(const json& obj, std::initializer_list<std::string_view> keys,
              const std::string& path, Ctx& ctx);
const json* member(const json& obj, std::string_view key, const std::string& path, Ctx& ctx);
bool readArrayMember(const json& obj, std::string_view key, const std::string& path, Ctx& ctx,
                     const json*& out);

bool readInt(const json& j, const std::string& path, long long lo, long long hi, Ctx& ctx,
             int& out);
bool readIntMember(const json& obj, std::string_view key, const std::string& path, long long lo,
                   long long hi, Ctx& ctx, int& out);
bool readFloat(const json& j, const std::string& path, double lo, double hi, Ctx& ctx, float& out);
bool readString(const json& j, const std::string& path, bool allowEmpty, Ctx& ctx,
                std::string& out);
bool readStringMember(const json& obj, std::string_view key, const std::string& path,
                      bool allowEmpty, Ctx& ctx, std::string& out);

// A colour is "#rrggbb", "#rrggbbaa", or an array of three or four numbers in 0..1.
bool readColor(const json& j, const std::string& path, Ctx& ctx, eng::Color& out);
bool readColorMember(const json& obj, std::string_view key, const std::string& path, Ctx& ctx,
                     eng::Color& out);

// A material: {"name", "shader"?, "color", "texture"?, "floats"?, "colors"?}.
bool readMaterial(const json& j, const std::string& path, Ctx& ctx, eng::MaterialPtr& out);
bool readMaterialMember(const json& obj, std::string_view key, const std::string& path, Ctx& ctx,
                        eng::MaterialPtr& out);

}  // namespace eng::content_fields
