/*
 * Loads a JSON file into a tree, then copies checked values out of that tree into plain variables,
 * colours and materials. parseFile() runs first, as it also puts the file name into the Ctx, which
 * every later message starts with. A reader that fails stores its message through Ctx::fail() and
 * returns false, and its callers pass that false straight up, so the first failure is the one
 * kept. The member variants find a key with member(), then hand the value to the plain reader
 * along with a path extended by that key.
 */
#include "engine/ContentFields.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <sstream>

#include "engine/InputFile.h"
#include "engine/Log.h"

namespace eng::content_fields {

void Path::append(std::string& out) const {
    // Parents write first, so the text runs from the top of the file down: the chain "systems", 0,
    // "levels" becomes "systems[0].levels".
    if (parent_ != nullptr)
        parent_->append(out);
    switch (kind_) {
        case Kind::top:
            break;
        case Kind::key:
            if (!out.empty())
                out += '.';
            // Names may be keys of the content itself, which can be any length.
            out += Log::cut(key_);
            break;
        case Kind::index:
            out += '[';
            out += std::to_string(index_);
            out += ']';
            break;
    }
}

std::string Path::text() const {
    std::string out;
    append(out);
    return out;
}

// The result is false in every case, so a reader can store its message and leave in one return
// statement.
bool Ctx::fail(const Path& path, const std::string& message) {
    // An empty key at the top level reads as the top level too.
    const std::string where = path.text();
    error = file + ": " + (where.empty() ? "(top level)" : where) + ": " + message;
    return false;
}

std::string shown(const json& j) {
    // The replace handler matters here: the default one throws on bytes that are not UTF-8, which
    // would lose the message being built.
    return Log::cut(j.dump(-1, ' ', false, json::error_handler_t::replace));
}

namespace {

// Where a line and column start in `text` at byte `offset`, as "line L, column C".
std::string lineAndColumn(const std::string& text, std::size_t offset) {
    // The offset is clamped because a parse error at the end of the text can lie past its last
    // byte.
    const std::string_view read(text.data(), std::min(offset, text.size()));
    const std::size_t lastNewline = read.rfind('\n');
    const std::size_t line =
        1 + static_cast<std::size_t>(std::count(read.begin(), read.end(), '\n'));
    const std::size_t column =
        lastNewline == std::string::npos ? read.size() : read.size() - lastNewline - 1;
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// Which bytes the nesting scan stops at: outside texts, quotes and brackets; inside, quotes
// and backslashes. Everything else is passed over in runs.
struct ScanStops {
    std::array<bool, 256> outside{};
    std::array<bool, 256> inside{};
    constexpr ScanStops() {
        // The cast to unsigned char keeps the index in 0..255; a plain char may be signed, and
        // bytes above 127 would then index below the array.
        for (const char c : {'"', '[', ']', '{', '}'})
            outside[static_cast<unsigned char>(c)] = true;
        for (const char c : {'"', '\\'})
            inside[static_cast<unsigned char>(c)] = true;
    }
};
constexpr ScanStops kScanStops;

// The offset where brackets first nest deeper than kMaxNesting; npos when they never do.
std::size_t tooDeep(const std::string& text) {
    // Counts brackets without matching their kinds. Unbalanced text may even take the depth below
    // zero; json::parse() reports such errors afterwards.
    int depth = 0;
    bool inString = false;
    const std::size_t size = text.size();
    for (std::size_t i = 0; i < size; ++i) {
        const std::array<bool, 256>& stops = inString ? kScanStops.inside : kScanStops.outside;
        while (i < size && !stops[static_cast<unsigned char>(text[i])])
            ++i;
        if (i == size)
            break;
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // With a limit of 64, the 64th open bracket still passes and the offset of the 65th is
            // returned.
            if (++depth > kMaxNesting)
                return i;
        } else {
            --depth;
        }
    }
    return std::string::npos;
}

// The offset of the first number in `text` whose digits are `number`, for a number the parser
// could not hold.
std::size_t findNumber(const std::string& text, const std::string& number) {
    std::size_t at = text.find(number);
    return at == std::string::npos ? 0 : at;
}

}  // namespace

bool parseFile(const std::string& dir, const std::string& file, Ctx& ctx, json& out) {
    ctx.file = file;
    const std::filesystem::path full = std::filesystem::path(dir) / file;
    // With an error code, exists() returns false instead of throwing, so a path that cannot be
    // queried is also reported as missing.
    std::error_code ec;
    if (!std::filesystem::exists(full, ec)) {
        ctx.error = file + ": file is missing (" + full.string() + ")";
        return false;
    }
    std::string text;
    std::string why;
    if (!InputFile::read(full.string(), kMaxFileBytes, text, why)) {
        ctx.error = file + ": file cannot be read: " + why + " (" + full.string() + ")";
        return false;
    }
    // Checked on the raw text, before any tree is built from it.
    if (const std::size_t deep = tooDeep(text); deep != std::string::npos) {
        ctx.error = file + ": " + lineAndColumn(text, deep) +
                    ": invalid JSON: nested deeper than " + std::to_string(kMaxNesting) + " levels";
        return false;
    }
    try {
        out = json::parse(text);
    } catch (const json::parse_error& e) {
        std::string reason = e.what();
        const std::size_t colon = reason.find(": ", reason.find("column"));
        if (colon != std::string::npos)
            reason = reason.substr(colon + 2);
        ctx.error =
            file + ": " + lineAndColumn(text, e.byte) + ": invalid JSON: " + Log::cut(reason);
        return false;
    } catch (const json::out_of_range& e) {
        // "number overflow parsing '1e400'": no byte offset, so find the number itself.
        const std::string what = e.what();
        const std::size_t open = what.find('\'');
        const std::size_t close = what.rfind('\'');
        // A message with a single quote mark makes both searches find the same place, so close >
        // open fails and the number stays empty.
        const std::string number = open != std::string::npos && close > open
                                       ? what.substr(open + 1, close - open - 1)
                                       : "";
        ctx.error = file + ": " + lineAndColumn(text, findNumber(text, number)) +
                    ": invalid JSON: the number " + Log::cut(number) + " is too large";
        return false;
    } catch (const std::exception& e) {
        // Takes what the two handlers above do not. It has to stay last, since both of their types
        // derive from std::exception.
        ctx.error = file + ": invalid JSON: " + e.what();
        return false;
    }
    return true;
}

bool expectObject(const json& j, std::string_view what, const Path& path, Ctx& ctx) {
    if (j.is_object())
        return true;
    return ctx.fail(path, "expected " + std::string(what) + ", found " + j.type_name());
}

bool onlyKeys(const json& obj, std::initializer_list<std::string_view> keys, const Path& path,
              Ctx& ctx) {
    // Expects an object, so callers run expectObject() first: items() on an array would give its
    // indices as keys.
    for (const auto& [key, value] : obj.items()) {
        if (std::find(keys.begin(), keys.end(), key) == keys.end())
            return ctx.fail(field(path, key), "unknown field");
    }
    return true;
}

const json* member(const json& obj, std::string_view key, const Path& path, Ctx& ctx) {
    // The returned pointer refers into obj and is good only while obj lives unchanged. A value
    // that is not an object finds nothing, so it reports the key as missing.
    auto it = obj.find(key);
    if (it == obj.end()) {
        ctx.fail(field(path, key), "missing");
        return nullptr;
    }
    return &*it;
}

bool readArrayMember(const json& obj, std::string_view key, const Path& path, Ctx& ctx,
                     const json*& out) {
    // After a false result, out is null or points to a value that is not an array, so it may be
    // used only on true.
    out = member(obj, key, path, ctx);
    if (out == nullptr)
        return false;
    if (out->is_array())
        return true;
    return ctx.fail(field(path, key), std::string("expected an array, found ") + out->type_name());
}

bool readInt(const json& j, const Path& path, long long lo, long long hi, Ctx& ctx, int& out) {
    // A number written with a fraction is refused even when it is whole, such as 2.0, and the
    // message then shows the number instead of its type.
    if (!j.is_number_integer()) {
        return ctx.fail(path, "expected an integer, found " +
                                  std::string(j.is_number() ? shown(j) : j.type_name()));
    }
    // Values above INT64_MAX are held as unsigned and would turn negative in the conversion below:
    // 9223372036854775808 would become the lowest 64-bit integer. They are caught here, and 0
    // merely fills v.
    const bool tooBig =
        j.is_number_unsigned() && j.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX);
    const long long v = tooBig ? 0 : j.get<std::int64_t>();
    if (tooBig || v < lo || v > hi) {
        return ctx.fail(path,
                        shown(j) + " is outside " + std::to_string(lo) + ".." + std::to_string(hi));
    }
    // Lossless only when lo..hi itself fits an int, which the caller has to ensure.
    out = static_cast<int>(v);
    return true;
}

bool readIntMember(const json& obj, std::string_view key, const Path& path, long long lo,
                   long long hi, Ctx& ctx, int& out) {
    const json* j = member(obj, key, path, ctx);
    // member() has already stored the "missing" message, so a null pointer needs nothing more than
    // false.
    return j != nullptr && readInt(*j, field(path, key), lo, hi, ctx, out);
}

bool readFloat(const json& j, const Path& path, double lo, double hi, Ctx& ctx, float& out) {
    if (!j.is_number())
        return ctx.fail(path, std::string("expected a number, found ") + j.type_name());
    const double v = j.get<double>();
    // The range is checked as a double, before narrowing. NaN would pass both comparisons, hence
    // isfinite().
    if (!std::isfinite(v) || v < lo || v > hi) {
        // A stream prints the bounds briefly, as 0..1, where std::to_string() would give
        // 0.000000..1.000000.
        std::ostringstream bounds;
        bounds << lo << ".." << hi;
        return ctx.fail(path, shown(j) + " is outside " + bounds.str());
    }
    out = static_cast<float>(v);
    return true;
}

bool readString(const json& j, const Path& path, bool allowEmpty, Ctx& ctx, std::string& out) {
    if (!j.is_string())
        return ctx.fail(path, std::string("expected a text, found ") + j.type_name());
    // Assigned before the check for emptiness, so a refused empty text has still replaced the old
    // value of out.
    out = j.get<std::string>();
    if (!allowEmpty && out.empty())
        return ctx.fail(path, "must not be empty");
    return true;
}

bool readStringMember(const json& obj, std::string_view key, const Path& path, bool allowEmpty,
                      Ctx& ctx, std::string& out) {
    const json* j = member(obj, key, path, ctx);
    return j != nullptr && readString(*j, field(path, key), allowEmpty, ctx, out);
}

namespace {

bool hexColor(const std::string& text, eng::Color& out) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#')
        return false;
    // std::stoi() accepts signs and spaces and throws when it finds no digits, so every character
    // is checked before it runs.
    if (text.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
        return false;
    float channels[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    // Seven characters fill three channels and leave alpha at 1; nine fill all four. "#ffcc00"
    // gives 255/255 = 1, 204/255 = 0.8 and 0.
    for (std::size_t i = 0; 1 + 2 * i < text.size(); ++i)
        channels[i] =
            static_cast<float>(std::stoi(text.substr(1 + 2 * i, 2), nullptr, 16)) / 255.0f;
    out = {channels[0], channels[1], channels[2], channels[3]};
    return true;
}

}  // namespace

bool readColor(const json& j, const Path& path, Ctx& ctx, eng::Color& out) {
    if (j.is_string()) {
        if (hexColor(j.get<std::string>(), out))
            return true;
        return ctx.fail(path, shown(j) + " is not a colour like \"#ffcc00\" or \"#ffcc0080\"");
    }
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) {
        return ctx.fail(path,
                        std::string("expected a colour (\"#rrggbb\" or [r, g, b, a]), found ") +
                            (j.is_array() ? shown(j) : j.type_name()));
    }
    float channels[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    for (std::size_t i = 0; i < j.size(); ++i) {
        // Channels are collected locally, so out stays unchanged if a later one fails; the message
        // names the entry, as in "color[2]".
        if (!readFloat(j[i], item(path, i), 0.0, 1.0, ctx, channels[i]))
            return false;
    }
    out = {channels[0], channels[1], channels[2], channels[3]};
    return true;
}

bool readColorMember(const json& obj, std::string_view key, const Path& path, Ctx& ctx,
                     eng::Color& out) {
    const json* j = member(obj, key, path, ctx);
    return j != nullptr && readColor(*j, field(path, key), ctx, out);
}

bool readMaterial(const json& j, const Path& path, Ctx& ctx, eng::MaterialPtr& out) {
    // The order matters: onlyKeys() runs only once j is known to be an object.
    if (!expectObject(j, "a material object", path, ctx) ||
        !onlyKeys(j, {"name", "shader", "color", "texture", "floats", "colors"}, path, ctx)) {
        return false;
    }
    // Filled in privately and moved to out at the end, so a failure leaves the caller's material
    // as it was.
    auto m = std::make_shared<eng::Material>();
    if (!readStringMember(j, "name", path, false, ctx, m->name) ||
        !readColorMember(j, "color", path, ctx, m->color)) {
        return false;
    }
    // Optional fields are tested with contains() first, because the member reader treats absence
    // as an error. A field that is present but null is still refused.
    if (j.contains("shader") && !readStringMember(j, "shader", path, false, ctx, m->shader))
        return false;
    // Unlike the name and the shader, the texture may be an empty text.
    if (j.contains("texture") && !readStringMember(j, "texture", path, true, ctx, m->texture))
        return false;
    if (j.contains("floats")) {
        // Kept in a named variable because the path of each entry below points to it as its
        // parent.
        const Path floatsPath = field(path, "floats");
        const json& floats = j["floats"];
        if (!expectObject(floats, "an object of named numbers", floatsPath, ctx))
            return false;
        for (const auto& [name, value] : floats.items()) {
            float v = 0.0f;
            if (!readFloat(value, field(floatsPath, name), -1e6, 1e6, ctx, v))
                return false;
            m->floats[name] = v;
        }
    }
    if (j.contains("colors")) {
        const Path colorsPath = field(path, "colors");
        const json& colors = j["colors"];
        if (!expectObject(colors, "an object of named colours", colorsPath, ctx))
            return false;
        for (const auto& [name, value] : colors.items()) {
            eng::Color c{};
            if (!readColor(value, field(colorsPath, name), ctx, c))
                return false;
            m->colors[name] = c;
        }
    }
    out = std::move(m);
    return true;
}

bool readMaterialMember(const json& obj, std::string_view key, const Path& path, Ctx& ctx,
                        eng::MaterialPtr& out) {
    const json* j = member(obj, key, path, ctx);
    return j != nullptr && readMaterial(*j, field(path, key), ctx, out);
}

}  // namespace eng::content_fields
