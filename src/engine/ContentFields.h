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

// Where a value sits in its file ("systems[0].levels[3]"), kept as a chain of parent links:
// the text is made only when a message needs it, as every field read passes a path on.
// A path refers to its parent and to its key's characters, so it must not outlive either: a
// path made from a temporary lives only to the end of that full expression.
class Path {
  public:
    // The top level of the file.
    Path() = default;
    // A field of the top level; the name is shown as it is.
    Path(const char* name) : key_(name), kind_(Kind::key) {}
    explicit Path(std::string_view name) : key_(name), kind_(Kind::key) {}

    // "path.name"; a long name (content keys may be any length) is cut in the text.
    Path field(std::string_view name) const { return {this, name, 0, Kind::key}; }
    // "path[index]".
    Path item(std::size_t index) const { return {this, {}, index, Kind::index}; }

    // The text; empty for the top level.
    std::string text() const;

  private:
    enum class Kind { top, key, index };
    Path(const Path* parent, std::string_view key, std::size_t index, Kind kind)
        : parent_(parent), key_(key), index_(index), kind_(kind) {}
    void append(std::string& out) const;

    const Path* parent_ = nullptr;
    std::string_view key_;
    std::size_t index_ = 0;
    Kind kind_ = Kind::top;
};

struct Ctx {
    std::string file;
    std::string error;

    bool fail(const Path& path, const std::string& message);
};

inline Path field(const Path& path, std::string_view name) {
    return path.field(name);
}
inline Path item(const Path& path, std::size_t index) {
    return path.item(index);
}
// A value as JSON text for a message: bytes that are not UTF-8 replaced, cut when long.
std::string shown(const json& j);

// Deeper nesting than this is refused at parse time (the values are walked recursively).
constexpr int kMaxNesting = 64;
// A content file longer than this is refused unread, as is anything but a regular file.
constexpr std::size_t kMaxFileBytes = 64u << 20;

// Reads and parses `dir`/`file`; a missing file, bad JSON, a number too large for a double
// or nesting deeper than kMaxNesting names the file and line.
bool parseFile(const std::string& dir, const std::string& file, Ctx& ctx, json& out);

bool expectObject(const json& j, std::string_view what, const Path& path, Ctx& ctx);
// Accepts only the listed keys, so a misspelt field is not silently ignored.
bool onlyKeys(const json& obj, std::initializer_list<std::string_view> keys, const Path& path,
              Ctx& ctx);
const json* member(const json& obj, std::string_view key, const Path& path, Ctx& ctx);
bool readArrayMember(const json& obj, std::string_view key, const Path& path, Ctx& ctx,
                     const json*& out);

bool readInt(const json& j, const Path& path, long long lo, long long hi, Ctx& ctx, int& out);
bool readIntMember(const json& obj, std::string_view key, const Path& path, long long lo,
                   long long hi, Ctx& ctx, int& out);
bool readFloat(const json& j, const Path& path, double lo, double hi, Ctx& ctx, float& out);
bool readString(const json& j, const Path& path, bool allowEmpty, Ctx& ctx, std::string& out);
bool readStringMember(const json& obj, std::string_view key, const Path& path, bool allowEmpty,
                      Ctx& ctx, std::string& out);

// A colour is "#rrggbb", "#rrggbbaa", or an array of three or four numbers in 0..1.
bool readColor(const json& j, const Path& path, Ctx& ctx, eng::Color& out);
bool readColorMember(const json& obj, std::string_view key, const Path& path, Ctx& ctx,
                     eng::Color& out);

// A material: {"name", "shader"?, "color", "texture"?, "floats"?, "colors"?}.
bool readMaterial(const json& j, const Path& path, Ctx& ctx, eng::MaterialPtr& out);
bool readMaterialMember(const json& obj, std::string_view key, const Path& path, Ctx& ctx,
                        eng::MaterialPtr& out);

}  // namespace eng::content_fields
