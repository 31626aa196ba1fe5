#pragma once

#include <nlohmann/json.hpp>
#include <string>

// Writes the level checker's report as JSON, its table as CSV and its plot as SVG: the
// difficulty figure and the timing margin along the adaptive ladder and along every level
// system, one small chart each.
class LevelPlot {
  public:
    // The table and the plot go beside `reportFile`, with .csv and .svg for its extension
    // (added to it when it is .csv or .svg itself, so no file takes another's place).
    static bool writeAll(const nlohmann::json& report, const std::string& reportFile,
                         std::string& error);
    // Whether the report, table and plot can be written (their folder is made if missing), so a
    // long check does not end in an error it could have named first. Leaves no file behind.
    static bool canWriteAll(const std::string& reportFile, std::string& error);
    static std::string csv(const nlohmann::json& report);
    static std::string svg(const nlohmann::json& report);
};
