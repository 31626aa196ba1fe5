/*
 * Turns one JSON report into three files side by side: the report itself, a CSV table with a row
 * per stage, level and rung, and an SVG page of small line charts. writeAll takes its paths from
 * outputFiles and its texts from csv and svg; svg gathers a Series per chart and hands it to
 * chart, which draws its lines through polyline. canWriteAll probes the same outputFiles paths
 * that writeAll opens later. No state is kept between calls, and the report must hold its stages,
 * systems and ladder arrays, which are read without a check.
 */
#include "app/LevelPlot.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/OutputFile.h"

namespace {

constexpr double kChartWidth = 360.0;
constexpr double kChartHeight = 150.0;
constexpr double kPad = 34.0;
constexpr int kColumns = 3;
constexpr const char* kDifficultyColour = "#2f6fd0";
constexpr const char* kMarginColour = "#e8892b";
constexpr const char* kFailColour = "#d62828";
// The player models' failures per attempt; the casual one is the difficulty.
constexpr const char* kModelNames[] = {"novice", "casual", "skilled"};
// Matched to kModelNames by index; the casual entry shares its colour with the label of the left
// scale.
constexpr const char* kModelColours[] = {"#8a4fd0", kDifficultyColour, "#2a9d5b"};
// Systems longer than this also get their running means over this many levels, drawn bold.
constexpr std::size_t kSmoothFrom = 40;
constexpr int kSmoothWindow = 10;

std::string num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

// One chart's values. The vectors grow together, one entry per level or rung, so an index means
// the same level in all of them.
struct Series {
    std::vector<double> models[3];  // failures per attempt, in the order of kModelNames
    std::vector<double> margin;
    std::vector<bool> passed;
};

// A model the entry does not list counts as 0 failures. contains() is asked first because
// operator[] on a const json object must not be given a missing key.
double failuresOf(const nlohmann::json& entry, int model) {
    const auto& m = entry["models"];
    return m.contains(kModelNames[model])
               ? m[kModelNames[model]]["failuresPerAttempt"].get<double>()
               : 0.0;
}

// Mean over the `window` values around each one, so a trend shows through level-to-level noise.
std::vector<double> runningMean(const std::vector<double>& values, int window) {
    std::vector<double> out;
    const int n = static_cast<int>(values.size());
    for (int i = 0; i < n; ++i) {
        // The start is clamped first and the end counted from it: with a window of 10, i = 0
        // averages values 0 to 9, i = 20 averages 15 to 24, and the last point of a long series
        // averages the 6 values left.
        const int from = std::max(0, i - window / 2);
        const int to = std::min(n, from + window);
        double sum = 0.0;
        for (int j = from; j < to; ++j)
            sum += values[static_cast<std::size_t>(j)];
        out.push_back(sum / std::max(1, to - from));
    }
    return out;
}

std::string polyline(const std::vector<double>& values, double x0, double y0, double w, double h,
                     double top, const char* colour, double strokeWidth = 1.6,
                     double opacity = 1.0) {
    if (values.empty())
        return {};
    std::string points;
    // The last of several values lands on the right edge, as there is one gap fewer than values; a
    // single value is drawn at mid-width.
    const double n = static_cast<double>(std::max<std::size_t>(1, values.size() - 1));
    for (std::size_t i = 0; i < values.size(); ++i) {
        const double x = x0 + w * (values.size() == 1 ? 0.5 : static_cast<double>(i) / n);
        // SVG's y grows downwards, so 0 sits on the bottom edge and `top` on the upper one. With h
        // = 92 and top = 1, 0.25 lands 23 above the bottom; clamping keeps larger values inside
        // the frame.
        const double y = y0 + h - h * std::clamp(values[i] / top, 0.0, 1.0);
        points += num(x) + "," + num(y) + " ";
    }
    return "<polyline fill=\"none\" stroke=\"" + std::string(colour) + "\" stroke-width=\"" +
           num(strokeWidth) + "\" stroke-opacity=\"" + num(opacity) + "\" points=\"" + points +
           "\"/>\n";
}

// One chart: the models' failures per attempt against the left scale, margin against the
// right one.
std::string chart(const std::string& title, const Series& s, double x, double y,
                  double topDifficulty, double topMargin) {
    std::ostringstream o;
    // The frame is the cell less its padding: 360 - 68 = 292 wide and 150 - 68 + 10 = 92 high. It
    // starts 28 below the cell's top, which leaves 30 under it for the labels.
    const double w = kChartWidth - 2 * kPad;
    const double h = kChartHeight - 2 * kPad + 10;
    const double x0 = x + kPad;
    const double y0 = y + kPad - 6;
    o << "<g>\n<rect x=\"" << num(x0) << "\" y=\"" << num(y0) << "\" width=\"" << num(w)
      << "\" height=\"" << num(h) << "\" fill=\"#f7f8fb\" stroke=\"#c9ceda\"/>\n";
    // The title goes into the markup as it is, so it must hold no < or &; svg() builds titles from
    // fixed words and integers.
    o << "<text x=\"" << num(x0) << "\" y=\"" << num(y0 - 8) << "\" font-size=\"12\">" << title
      << "</text>\n";
    o << "<text x=\"" << num(x0 - 4) << "\" y=\"" << num(y0 + 10)
      << "\" font-size=\"9\" text-anchor=\"end\" fill=\"" << kDifficultyColour << "\">"
      << num(topDifficulty) << "</text>\n";
    o << "<text x=\"" << num(x0 + w + 4) << "\" y=\"" << num(y0 + 10)
      << "\" font-size=\"9\" fill=\"" << kMarginColour << "\">" << num(topMargin) << " s</text>\n";
    o << "<text x=\"" << num(x0) << "\" y=\"" << num(y0 + h + 12)
      << "\" font-size=\"9\">1</text>\n";
    o << "<text x=\"" << num(x0 + w) << "\" y=\"" << num(y0 + h + 12)
      << "\" font-size=\"9\" text-anchor=\"end\">" << s.margin.size() << "</text>\n";
    // From 41 levels on, the raw lines turn thin and pale under their means. SVG paints in
    // document order, so the margin, written last, covers the models' lines.
    if (s.margin.size() > kSmoothFrom) {
        for (int m = 0; m < 3; ++m) {
            o << polyline(s.models[m], x0, y0, w, h, topDifficulty, kModelColours[m], 1.0, 0.25);
            o << polyline(runningMean(s.models[m], kSmoothWindow), x0, y0, w, h, topDifficulty,
                          kModelColours[m], 2.2);
        }
        o << polyline(s.margin, x0, y0, w, h, topMargin, kMarginColour, 1.0, 0.35);
        o << polyline(runningMean(s.margin, kSmoothWindow), x0, y0, w, h, topMargin, kMarginColour,
                      2.2);
    } else {
        for (int m = 0; m < 3; ++m)
            o << polyline(s.models[m], x0, y0, w, h, topDifficulty, kModelColours[m]);
        o << polyline(s.margin, x0, y0, w, h, topMargin, kMarginColour);
    }
    const double n = static_cast<double>(std::max<std::size_t>(1, s.passed.size() - 1));
    // Only failed levels are marked, as dots on the bottom edge, written after the lines so that
    // they stay on top.
    for (std::size_t i = 0; i < s.passed.size(); ++i) {
        if (s.passed[i])
            continue;
        const double px = x0 + w * static_cast<double>(i) / n;
        o << "<circle cx=\"" << num(px) << "\" cy=\"" << num(y0 + h) << "\" r=\"3\" fill=\""
          << kFailColour << "\"/>\n";
    }
    o << "</g>\n";
    return o.str();
}

}  // namespace

namespace {

// The models' first-try rate and failures per attempt, as CSV columns.
std::string modelColumns(const nlohmann::json& entry) {
    // Each column brings its own leading comma, so the result can be appended straight to a row.
    // The order must stay that of the header loop in csv().
    std::ostringstream o;
    for (const char* name : kModelNames) {
        const nlohmann::json& m = entry["models"][name];
        o << "," << m["firstTry"] << "," << m["failuresPerAttempt"];
    }
    return o.str();
}

}  // namespace

// The three kinds of row share 14 columns: eight common ones and two for each of the three models.
// A new column has to go into the header and all three row writers.
std::string LevelPlot::csv(const nlohmann::json& report) {
    std::ostringstream o;
    o << "kind,group,number,passed,attempts,margin,difficulty,trap";
    for (const char* name : kModelNames)
        o << "," << name << "FirstTry," << name << "FailuresPerAttempt";
    o << "\n";
    for (const auto& s : report["stages"]) {
        // `list` is taken out as a string because streaming a json string would print its quotes
        // too. A missing `trap` counts as 0.
        o << "stage," << s["list"].get<std::string>() << "," << s["index"] << ","
          << (s["passed"].get<bool>() ? 1 : 0) << "," << s["attempts"] << "," << s["margin"] << ","
          << s["difficulty"] << "," << (s.value("trap", false) ? 1 : 0) << modelColumns(s) << "\n";
    }
    for (const auto& system : report["systems"]) {
        for (const auto& l : system["levels"]) {
            o << "level," << system["index"] << "," << l["level"] << ","
              << (l["passed"].get<bool>() ? 1 : 0) << "," << l["attempts"] << "," << l["margin"]
              << "," << l["difficulty"] << ",0" << modelColumns(l) << "\n";
        }
    }
    for (const auto& r : report["ladder"]) {
        // Constants fill the passed, attempts and trap columns of a rung. Its number is written as
        // stored, while the chart titles add 1.
        o << "rung," << r["system"] << "," << r["rung"] << ",1,1," << r["margin"] << ","
          << r["difficulty"] << ",0" << modelColumns(r) << "\n";
    }
    return o.str();
}

// Collects all charts before writing anything, because the page height depends on their count.
// They share one margin scale, so their lines can be compared by eye.
std::string LevelPlot::svg(const nlohmann::json& report) {
    const double topMargin = report.value("maxMargin", 1.0);
    // Failures per attempt run from 0 to 1.
    const double topDifficulty = 1.0;
    Series ladder;
    for (const auto& r : report["ladder"]) {
        for (int m = 0; m < 3; ++m)
            ladder.models[m].push_back(failuresOf(r, m));
        ladder.margin.push_back(r["margin"].get<double>());
        // Every rung counts as passed, so the ladder chart gets no red dots.
        ladder.passed.push_back(true);
    }
    std::vector<std::pair<std::string, Series>> charts;
    const double ladderTop = 1.0;
    charts.emplace_back("ladder: rungs 1 to 7 (mean per system)", ladder);
    for (const auto& system : report["systems"]) {
        Series s;
        for (const auto& l : system["levels"]) {
            for (int m = 0; m < 3; ++m)
                s.models[m].push_back(failuresOf(l, m));
            s.margin.push_back(l["margin"].get<double>());
            s.passed.push_back(l["passed"].get<bool>());
        }
        const int index = system["index"].get<int>();
        std::string title = "system " + std::to_string(index);
        // A system may stand on several rungs, and each adds its own note; rung 0 reads as "(rung
        // 1, the default)".
        for (const auto& r : report["ladder"]) {
            if (r["system"].get<int>() == index)
                title += " (rung " + std::to_string(r["rung"].get<int>() + 1) +
                         (r["rung"].get<int>() == 0 ? ", the default)" : ")");
        }
        charts.emplace_back(title, s);
    }
    // Rounds up, so a part-filled row still gets its height: 8 charts give (8 + 2) / 3 = 3 rows
    // and a page 60 + 450 = 510 high.
    const int rows = (static_cast<int>(charts.size()) + kColumns - 1) / kColumns;
    const double width = kColumns * kChartWidth;
    const double height = 60 + rows * kChartHeight;
    std::ostringstream o;
    o << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << num(width) << "\" height=\""
      << num(height) << "\" font-family=\"sans-serif\">\n";
    o << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    o << "<text x=\"20\" y=\"24\" font-size=\"15\">Level check: failures per attempt of the "
      << "<tspan fill=\"" << kModelColours[0] << "\">novice</tspan>, <tspan fill=\""
      << kModelColours[1] << "\">casual</tspan> and <tspan fill=\"" << kModelColours[2]
      << "\">skilled</tspan> players (left, 0 to 1) and the fair bot's margin beyond a "
      << static_cast<int>(std::lround(report.value("reactionSeconds", 0.22) * 1000.0))
      << " ms reaction (<tspan fill=\"" << kMarginColour
      << "\">orange, right</tspan>) per level; bold: mean of 10; red: failed"
      << "</text>\n";
    for (std::size_t i = 0; i < charts.size(); ++i) {
        // Rows fill from left to right below the 40-high heading: chart 4 goes to column 1 of row
        // 1, at x = 360, y = 190.
        const double x = static_cast<double>(i % kColumns) * kChartWidth;
        const double y = 40 + static_cast<double>(i / kColumns) * kChartHeight;
        o << chart(charts[i].first, charts[i].second, x, y, i == 0 ? ladderTop : topDifficulty,
                   topMargin);
    }
    o << "</svg>\n";
    return o.str();
}

namespace {

// The report and the files that go beside it: the report's extension gives way to .csv and
// .svg, unless it is one of those, which would put two files on one path; then they are added.
std::vector<std::filesystem::path> outputFiles(const std::string& reportFile) {
    // run.json gives run.json, run.csv and run.svg; run.csv gives run.csv, run.csv.csv and
    // run.csv.svg. writeAll picks these by index, so the order matters.
    std::filesystem::path path(reportFile);
    std::string ext = path.extension().string();
    // Lower case, so that .CSV is recognised too. The lambda takes unsigned char because tolower()
    // is undefined for most negative values.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const bool keepExtension = ext == ".csv" || ext == ".svg";
    std::vector<std::filesystem::path> files{path};
    for (const char* add : {".csv", ".svg"}) {
        std::filesystem::path other = path;
        if (keepExtension)
            other += add;
        else
            other.replace_extension(add);
        files.push_back(other);
    }
    return files;
}

}  // namespace

// Stops at the first path that fails and names it in `error`. A folder made here stays.
bool LevelPlot::canWriteAll(const std::string& reportFile, std::string& error) {
    namespace fs = std::filesystem;
    const fs::path path(reportFile);
    std::error_code ec;
    if (path.has_parent_path() && !fs::is_directory(path.parent_path(), ec)) {
        fs::create_directories(path.parent_path(), ec);
        if (ec) {
            error = "cannot write the report " + reportFile + ": " + ec.message();
            return false;
        }
    }
    for (const fs::path& file : outputFiles(reportFile)) {
        // Asked before fopen(), so a file with a reason against opening it is reported and not
        // opened.
        if (const std::string why = eng::OutputFile::whyOpeningWaits(file.string()); !why.empty()) {
            error = "cannot write " + file.string() + ": " + why;
            return false;
        }
        // Noted before the open, since append mode creates a missing file. It leaves an existing
        // file's content alone, and only a file made by this probe is removed again.
        const bool existed = fs::exists(file, ec);
        std::FILE* f = std::fopen(file.c_str(), "ab");
        if (!f) {
            error = "cannot write " + file.string() + ": " + std::strerror(errno);
            return false;
        }
        std::fclose(f);
        if (!existed)
            fs::remove(file, ec);
    }
    return true;
}

bool LevelPlot::writeAll(const nlohmann::json& report, const std::string& reportFile,
                         std::string& error) {
    namespace fs = std::filesystem;
    const fs::path path(reportFile);
    std::error_code ec;
    // An error here is not reported by itself: without the folder, opening the first file fails
    // below.
    if (path.has_parent_path())
        fs::create_directories(path.parent_path(), ec);
    const std::vector<fs::path> names = outputFiles(reportFile);
    // All three texts are built before the first file is opened, so a json exception from csv() or
    // svg() leaves older files untouched.
    const std::pair<fs::path, std::string> files[] = {
        {names[0], report.dump(2) + "\n"}, {names[1], csv(report)}, {names[2], svg(report)}};
    for (const auto& [file, text] : files) {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << text;
        // A failed open leaves the stream failed too, so it is caught here. Files written before
        // this one stay as they are.
        if (!out) {
            error = "cannot write " + file.string();
            return false;
        }
    }
    return true;
}
