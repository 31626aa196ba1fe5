#include "core/RemoteSettings.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "core/GameManager.h"
#include "core/Values.h"
#include "engine/Log.h"
#include "engine/Scene.h"

namespace {

std::optional<bool> readSwitch(const nlohmann::json& v) {
    if (v.is_boolean())
        return v.get<bool>();
    if (v.is_number_integer() && (v.get<long long>() == 0 || v.get<long long>() == 1)) {
        return v.get<long long>() == 1;
    }
    return std::nullopt;
}

}  // namespace

RemoteSettings::ParseResult RemoteSettings::parseFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {std::nullopt, path + ": cannot be read"};
    std::stringstream ss;
    ss << in.rdbuf();
    return parseText(ss.str(), path);
}

RemoteSettings::ParseResult RemoteSettings::parseText(const std::string& text,
                                                      const std::string& sourceName) {
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded())
        return {std::nullopt, sourceName + ": not valid JSON"};
    if (!doc.is_object())
        return {std::nullopt, sourceName + ": expected a JSON object"};
    Settings s;
    for (const auto& [key, value] : doc.items()) {
        if (key == "levelGroupID") {
            if (!value.is_number_integer() || value.get<long long>() < INT32_MIN ||
                value.get<long long>() > INT32_MAX) {
                return {std::nullopt, sourceName + ": levelGroupID: expected an integer"};
            }
            s.levelGroupID = static_cast<int>(value.get<long long>());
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
    if (settings.levelGroupID)
        Values::setLevelGroupID(*settings.levelGroupID);
    if (settings.AdaptiveActiveStatus)
        Values::setAdaptiveActiveStatus(*settings.AdaptiveActiveStatus);
    if (settings.Bonus3ActiveStatus)
        Values::setBonus3ActiveStatus(*settings.Bonus3ActiveStatus);
    eng::Log::info("remote settings stored");
    GameManager::isValueRetrieved = true;
}
