/*
 * Reads a JSON object of optional settings and, a short delay after start, writes those present to
 * the stored values. Parsing is all or nothing: the first bad or unknown field returns an error
 * and no settings. It touches neither the store nor a component, so the settings member must hold
 * the result before the delayed apply runs.
 */
#include "core/RemoteSettings.h"

#include <cstdint>
#include <nlohmann/json.hpp>

#include "core/GameManager.h"
#include "core/Values.h"
#include "engine/InputFile.h"
#include "engine/Log.h"
#include "engine/Scene.h"

namespace {

// The integer `v` holds when it lies in [lo, hi]. JSON integers beyond the signed 64-bit range
// come as unsigned, so they are compared as such, never cast into range.
std::optional<long long> integerIn(const nlohmann::json& v, long long lo, long long hi) {
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        // A negative hi rules out every unsigned value and is tested first, because casting it to
        // unsigned would give a huge bound. The cast of u is reached only when u is at most hi, so
        // it cannot overflow.
        if (hi < 0 || u > static_cast<std::uint64_t>(hi) || static_cast<long long>(u) < lo)
            return std::nullopt;
        return static_cast<long long>(u);
    }
    if (!v.is_number_integer())
        return std::nullopt;
    const auto n = v.get<std::int64_t>();
    if (n < lo || n > hi)
        return std::nullopt;
    return n;
}

std::optional<bool> readSwitch(const nlohmann::json& v) {
    if (v.is_boolean())
        return v.get<bool>();
    // The numbers 0 and 1 count as a switch too. 2, 1.0 and the string "true" do not, since
    // integerIn takes only JSON integers.
    if (const auto n = integerIn(v, 0, 1))
        return *n == 1;
    return std::nullopt;
}

}  // namespace

RemoteSettings::ParseResult RemoteSettings::parseFile(const std::string& path) {
    std::string text;
    std::string why;
    if (!eng::InputFile::read(path, kMaxFileBytes, text, why))
        return {std::nullopt, path + ": cannot read the remote settings: " + why, true};
    return parseText(text, path);
}

RemoteSettings::ParseResult RemoteSettings::parseText(const std::string& text,
                                                      const std::string& sourceName) {
    // The last argument turns exceptions off, so malformed text comes back as a discarded value to
    // test for.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded())
        return {std::nullopt, sourceName + ": not valid JSON"};
    if (!doc.is_object())
        return {std::nullopt, sourceName + ": expected a JSON object"};
    Settings s;
    for (const auto& [key, value] : doc.items()) {
        if (key == "levelGroupID") {
            const auto id = integerIn(value, INT32_MIN, INT32_MAX);
            if (!id)
                return {
                    std::nullopt,
                    sourceName +
                        ": levelGroupID: expected an integer from -2147483648 to 2147483647, got " +
                        eng::Log::cut(value.dump())};
            s.levelGroupID = static_cast<int>(*id);
        } else if (key == "AdaptiveActiveStatus" || key == "Bonus3ActiveStatus") {
            const auto on = readSwitch(value);
            if (!on)
                return {std::nullopt, sourceName + ": " + key + ": expected true, false, 0 or 1"};
            (key == "AdaptiveActiveStatus" ? s.AdaptiveActiveStatus : s.Bonus3ActiveStatus) = on;
        } else {
            return {std::nullopt, sourceName + ": " + eng::Log::cut(key) + ": unknown setting"};
        }
    }
    return {s, {}};
}

void RemoteSettings::start() {
    scene().scheduler().invoke(this, "apply", kDelaySeconds, [this] { apply(); });
}

void RemoteSettings::apply() {
    // An absent field leaves its stored value as it was, so an empty object changes nothing in the
    // store.
    if (settings.levelGroupID)
        Values::setLevelGroupID(*settings.levelGroupID);
    if (settings.AdaptiveActiveStatus)
        Values::setAdaptiveActiveStatus(*settings.AdaptiveActiveStatus);
    if (settings.Bonus3ActiveStatus)
        Values::setBonus3ActiveStatus(*settings.Bonus3ActiveStatus);
    eng::Log::info("remote settings stored");
    // Raised after the writes, so code that sees the flag reads the new values.
    GameManager::isValueRetrieved = true;
}
