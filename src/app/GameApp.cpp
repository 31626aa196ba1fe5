/*
 * Sets up one run from its options and then advances it frame by frame until a frame count or a
 * time limit is reached. setup has to return kExitOk before frame, click, finished or report is
 * used, since these reach straight through scene_, which setup creates near its end. In each frame
 * the caller's feed, the input script and the bot write to one shared Input, the UI pointer reads
 * it, and then the scene steps and the level attempts are observed. Script and bot also press
 * buttons by name through click. The loaded content stays in members that the scene configuration
 * points to.
 */
#include "app/GameApp.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "app/RunReport.h"
#include "core/GameManager.h"
#include "core/RemoteSettings.h"
#include "engine/Log.h"
#include "engine/Network.h"
#include "engine/OutputFile.h"
#include "engine/Random.h"
#include "engine/Store.h"
#include "engine/audio/Haptics.h"
#include "engine/ui/Button.h"
#include "host/AdSdk.h"
#include "host/HostPlatform.h"
#include "levels/AdaptiveLevels.h"
#include "levels/ContentLoader.h"
#include "looks/ThemeLoader.h"
#include "shop/ShopLoader.h"
#include "tuning/SettingsManager.h"
#include "tuning/TuneCommand.h"

namespace {

// A `tune` script line: the tuning panel's operation or control by name.
void tune(const std::string& name, const std::string& args) {
    // A tune line in a run without the panel is logged and skipped; the script carries on.
    SettingsManager* panel = SettingsManager::instance;
    if (!panel) {
        eng::Log::error("tune " + eng::Log::cut(name) +
                        ": no tuning panel in this run (start with --tuning)");
        return;
    }
    const std::string error = TuneCommand::run(*panel, name, args);
    if (!error.empty())
        eng::Log::error("tune: " + error);
}

}  // namespace

namespace {

// Why `path` cannot be written, empty when it can. A file made only to find out is removed
// again, so a run that stops early leaves nothing behind.
std::string whyUnwritable(const std::string& path) {
    // Asked before the fopen below, because that open would itself wait on such a path.
    if (std::string why = eng::OutputFile::whyOpeningWaits(path); !why.empty())
        return why;
    std::error_code ec;
    // Recorded before the open: append mode creates a missing file, after which the two cases look
    // alike.
    const bool existed = std::filesystem::exists(path, ec);
    // Append mode leaves an existing file's contents alone, so an earlier report survives if this
    // run is then rejected.
    std::FILE* file = std::fopen(path.c_str(), "ab");
    if (file == nullptr)
        return std::strerror(errno);
    std::fclose(file);
    if (!existed)
        std::filesystem::remove(path, ec);
    return {};
}

}  // namespace

GameApp::GameApp() = default;

GameApp::~GameApp() {
    // The scene goes first: its components still reach the store and content on the way out.
    scene_.reset();
}

// Every check that can reject the run comes before the settings store is opened and the scene is
// made, so a rejected setup leaves scene_ null.
int GameApp::setup(const eng::Options& options, const Platform& platform) {
    options_ = options;
    if (!options.logFile.empty()) {
        // The log file is opened first so that later errors, such as bad content or a bad script,
        // can reach it. Its own failure goes to stderr.
        const std::string waits = eng::OutputFile::whyOpeningWaits(options.logFile);
        if (!waits.empty() || !eng::Log::openFile(options.logFile)) {
            std::cerr << "ringshot: cannot write the log file " << options.logFile
                      << (waits.empty() ? "" : ": " + waits) << "\n";
            return kExitBadInput;
        }
    }
    // Output files are checked now: a run must not end in an error it could have named first.
    for (const auto& [path, what] : {std::pair{options.reportFile, "the report"},
                                     std::pair{options.screenshotFile, "the screenshot"}}) {
        if (path.empty())
            continue;
        if (const std::string why = whyUnwritable(path); !why.empty()) {
            std::cerr << "ringshot: cannot write " << what << " " << path << ": " << why << "\n";
            return kExitBadInput;
        }
    }
    // Seeded before the scene is built, so random draws made during building repeat as well.
    // Without a seed option the generator is left as it is.
    if (options.seed) {
        eng::Random::seed(*options.seed);
    }
    // The player model has its own seed, 1 when none is given, so its seeding is the same from run
    // to run even without a seed option.
    if (const auto skill = PlayerModel::skillNamed(options.player))
        bot_.setPlayer(*skill, options.seed.value_or(1));

    const std::string contentDir =
        options.contentDir.empty() ? platform.defaultContentDir : options.contentDir;
    LoadResult loaded = ContentLoader::load(contentDir);
    if (!loaded.ok()) {
        eng::Log::error("bad content: " + loaded.error);
        return kExitBadInput;
    }
    content_ = std::move(*loaded.content);
    ShopLoader::Result shop = ShopLoader::load(contentDir);
    ThemeLoader::Result themes = ThemeLoader::load(contentDir);
    if (!shop.ok() || !themes.ok()) {
        // When both loads fail, only the shop's error is reported.
        eng::Log::error("bad content: " + (shop.ok() ? themes.error : shop.error));
        return kExitBadInput;
    }
    shop_ = std::move(*shop.content);
    themes_ = std::move(*themes.content);

    if (!options.inputFile.empty()) {
        eng::InputScript::Result parsed = eng::InputScript::load(options.inputFile);
        if (!parsed.ok()) {
            eng::Log::error("bad input script: " + parsed.error);
            return kExitBadInput;
        }
        hasScript_ = true;
        // The last event's time stands for the script's length in stopTime. It is read here
        // because the next line moves the events away.
        scriptEnd_ = parsed.events.empty() ? 0.0 : parsed.events.back().time;
        script_ = eng::InputScriptPlayer(std::move(parsed.events));
        script_.setTuneHandler(tune);
    }

    SceneConfig config;
    // The configuration holds addresses of members, not copies, so content_, shop_ and themes_
    // must stay in place for as long as the scene uses them.
    config.content = &content_;
    config.shop = &shop_;
    config.themes = &themes_;
    config.tuning = options.tuning;
    if (!options.remoteSettingsFile.empty()) {
        RemoteSettings::ParseResult remote = RemoteSettings::parseFile(options.remoteSettingsFile);
        // An unreadable file ends the run, while a file that was read but gave no settings is only
        // logged, and the run goes on without remote settings.
        if (remote.unreadable) {
            eng::Log::error(remote.error);
            return kExitBadInput;
        }
        if (remote.settings) {
            config.remoteSettings = remote.settings;
        } else {
            eng::Log::error("remote settings ignored: " + remote.error);
        }
    }

    const std::string storeDir =
        options.storeDir.empty() ? platform.defaultStoreDir : options.storeDir;
    if (storeDir.empty()) {
        eng::Log::error("no place for the saved settings; they last only for this run");
        eng::Store::setShared(std::make_unique<eng::Store>());
    } else {
        eng::Log::info("settings store: " +
                       (std::filesystem::path(storeDir) / "settings.db").string());
        // Earlier builds kept the default store one folder deeper, in ringshot/ringshot/.
        const std::string earlier = options.storeDir.empty()
                                        ? (std::filesystem::path(storeDir) / "ringshot").string()
                                        : std::string();
        eng::Store::setShared(eng::Store::openDirectory(storeDir, earlier));
    }

    // Host, network mode and ads are chosen before buildGameScene, so anything the scene asks of
    // them while being built meets this run's choices.
    HostPlatform::install(HostPlatform::make(options.hostMode()));
    eng::Network::setOffline(options.offline);
    AdSdk::install(AdSdk::make(options.adsMode(), options.adFault));
    scene_ = std::make_unique<eng::Scene>();
    // Set before the build, so that whatever reads the screen size there sees the requested one.
    if (options.size)
        scene_->input().setScreenSize(options.size->width, options.size->height);
    game_ = buildGameScene(*scene_, config);
    // Made at their first use; made now, so that use in play (the first vibration, the first
    // level won) needs no heap.
    eng::Haptics::shared();
    AdaptiveLevels::Instance();
    eng::UiPointer::prepare(*scene_);
    return kExitOk;
}

void GameApp::click(std::string_view name) {
    eng::GameObject* o = scene_->find(name);
    // A missing object and an object without a Button both end up as null here and share one error
    // message.
    eng::Button* button = o ? o->getComponent<eng::Button>() : nullptr;
    if (!button) {
        eng::Log::error("click: no button named " + eng::Log::cut(name));
        return;
    }
    if (!button->click())
        eng::Log::error("click: button " + eng::Log::cut(name) + " is not active");
}

void GameApp::frame(float dt, const std::function<void(eng::Input&)>& feed) {
    eng::Input& input = scene_->input();
    // Input is begun, then written by all sources, then read by the UI pointer and the scene, so a
    // press given in this frame acts in this frame.
    input.beginFrame();
    if (feed)
        feed(input);
    // Script lines keep the run's own time, which goes on while a pause holds game time.
    const double frameTime = scene_->clock().unscaledTime() + static_cast<double>(dt);
    // The limit is the time this frame is heading for: at 1.00 s with a dt of 0.02, the script is
    // asked for what is due until 1.02.
    script_.dueUntil(frameTime, input, [this](const std::string& name) { click(name); });
    // Naming a player model is enough to run the bot, even without the bot option.
    if (options_.bot || !options_.player.empty())
        bot_.feed(*scene_, input, [this](std::string_view name) { click(name); });
    uiPointer_.process(*scene_, input);
    scene_->step(dt);
    // Observed after the step, so the attempts are judged on the state this frame ended in.
    if (game_.gameManager)
        levelAttempts_.observe(*game_.gameManager);
}

double GameApp::stopTime() const {
    if (options_.seconds)
        return *options_.seconds;
    // A negative result means no time limit, which finished checks for. It applies to runs counted
    // in frames and to windowed runs without a given duration.
    if (options_.frames || !options_.headless)
        return -1.0;
    // A script whose last event is at 12 s asks for 13 s, leaving a second after that event; the
    // default duration is the lower bound.
    return std::max(kDefaultHeadlessSeconds, hasScript_ ? scriptEnd_ + 1.0 : 0.0);
}

bool GameApp::finished() const {
    // A frame count takes precedence: when seconds are given too, they are not consulted.
    if (options_.frames)
        return scene_->clock().frameCount() >= *options_.frames;
    const double stop = stopTime();
    // The tolerance absorbs rounding in summed frame times. Ten steps of 0.1 add up to slightly
    // less than 1.0 in double, which would otherwise cost an extra frame.
    return stop >= 0.0 && scene_->clock().unscaledTime() + 1e-9 >= stop;
}

nlohmann::json GameApp::report() const {
    return buildRunReport(*scene_, game_, &drawCalls_, &levelAttempts_);
}

void GameApp::logWhatWasLeftOut() const {
    // Each count is logged only when it is not zero.
    if (const std::uint64_t n = eng::Log::errorsLeftOut() + eng::Log::expectedErrorsLeftOut())
        eng::Log::info(std::to_string(n) + " error lines were left out of the run report");
    if (const std::uint64_t n = HostPlatform::current().droppedMessages())
        eng::Log::info("host pipe: " + std::to_string(n) + " messages were not taken by the host");
    if (const std::uint64_t n = HostPlatform::current().badAnswerLines())
        eng::Log::info("host pipe: " + std::to_string(n) + " lines from the host were not answers");
}

bool GameApp::writeReport() const {
    // Done before the check for a report file, so the log tells what was dropped even when no
    // report is wanted.
    logWhatWasLeftOut();
    if (options_.reportFile.empty())
        return true;
    std::ofstream out(options_.reportFile, std::ios::binary | std::ios::trunc);
    if (!out) {
        eng::Log::error("cannot write the report " + options_.reportFile);
        return false;
    }
    // Stored texts and error lines may hold bytes that are not UTF-8; they must not stop the run.
    out << report().dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    return static_cast<bool>(out);
}
