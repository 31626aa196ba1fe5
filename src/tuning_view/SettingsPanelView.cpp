/*
 * Draws the tuning panel in Dear ImGui's immediate mode: the whole canvas is rebuilt from the
 * SettingsManager's controls on each drawn frame, and changes go back through those controls'
 * setters or the panel's own operations. init() must succeed before the other calls have any
 * effect. Between frames processEvent() feeds SDL events to the library and records the pointer;
 * draw() then applies that pointer, lays out the canvas, tabs and active pages, and renders. Fonts
 * and style sizes follow the drawable height and are rebuilt at the start of draw() when it
 * changes.
 */
#include "tuning_view/SettingsPanelView.h"

#include <SDL.h>
#include <fontconfig/fontconfig.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <algorithm>
#include <cstring>

#include "engine/GameObject.h"
#include "engine/window/Window.h"
#include "tuning/SettingsManager.h"

namespace {

// The panel's type is this share of the drawable height: 28 px on a 960-high window,
// 56 px on a 1920-high phone screen.
constexpr float kFontShareOfHeight = 1.0f / 34.0f;
// Takes over from the share below a drawable height of 476: a 400-high window would give 400 / 34
// = 11.8, so the type stays at 14.
constexpr float kMinFont = 14.0f;

// The canvas dims the game lightly, so a camera or display change shows while the finger is
// still on the panel; the controls sit on an opaque card at the top.
const ImVec4 kCanvas{0.02f, 0.03f, 0.07f, 0.35f};
const ImVec4 kCard{0.07f, 0.08f, 0.13f, 0.96f};
const ImVec4 kControl{0.19f, 0.22f, 0.33f, 1.0f};
const ImVec4 kControlHover{0.26f, 0.30f, 0.45f, 1.0f};
// Marks what is on or pressed: a switched-on pill, a held button, a slider's grab.
const ImVec4 kAccent{0.27f, 0.62f, 1.0f, 1.0f};
const ImVec4 kCloseRed{0.86f, 0.27f, 0.32f, 1.0f};

ImVec4 toImGui(const eng::Color& c) {
    return {c.r, c.g, c.b, c.a};
}

// A sans-serif TrueType file through fontconfig; empty when there is none.
std::string findPanelFont(int& index) {
    // Stays empty on each path that finds no usable file, which sends buildFonts() to the built-in
    // font. `index` is written only together with a path.
    std::string file;
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:bold"));
    if (!pat)
        return file;
    // FcFontMatch expects a pattern that has been through both substitutions; without them the
    // user's configuration and the default properties are not applied.
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    // Fontconfig returns the nearest font it has, not necessarily a sans-serif or a scalable one,
    // hence the check of the file type below.
    if (FcPattern* match = FcFontMatch(nullptr, pat, &result)) {
        FcChar8* path = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
            // The string belongs to `match`, so it is copied before the pattern is destroyed.
            const std::string p = reinterpret_cast<const char*>(path);
            // The last four characters, dot included; the length test keeps `size() - 4` from
            // wrapping around on a very short path.
            const std::string ext = p.size() > 4 ? p.substr(p.size() - 4) : std::string();
            if (ext == ".ttf" || ext == ".otf" || ext == ".ttc" || ext == ".TTF") {
                file = p;
                int i = 0;
                // A .ttc file holds several faces; the index tells the loader which one matched.
                // Face 0 serves when fontconfig gives none.
                index = FcPatternGetInteger(match, FC_INDEX, 0, &i) == FcResultMatch ? i : 0;
            }
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
    return file;
}

// Decides what the game is denied while the canvas shows. Other events, such as window resizes or
// quit, give false and so still reach the game.
bool isInputEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEWHEEL:
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_TEXTINPUT:
            return true;
        default:
            return false;
    }
}

// A switch drawn as a pill with a knob: far easier to hit with a finger than a tick box.
void toggleRow(const char* label, tuning::Toggle& toggle, float unit) {
    // The label doubles as the ID scope, since each switch's button is called "switch"; two rows
    // with one label in the same window would clash.
    ImGui::PushID(label);
    const float width = ImGui::GetContentRegionAvail().x;
    const ImVec2 pill{unit * 2.6f, unit * 1.5f};
    const ImVec2 start = ImGui::GetCursorScreenPos();
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(label);
    ImGui::SameLine(width - pill.x);
    // The pill's corner is noted before the cursor goes back to the row's start for the button,
    // and the drawing below uses it.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // The whole row answers the finger, not just the pill.
    ImGui::SetCursorScreenPos(start);
    if (ImGui::InvisibleButton("switch", {width, pill.y}))
        toggle.setIsOn(!toggle.isOn);
    // Drawn after the button has been handled, so a tap shows its new state in the same frame.
    // These are plain shapes and take no input themselves.
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const float r = pill.y * 0.5f;
    draw->AddRectFilled(at, {at.x + pill.x, at.y + pill.y},
                        ImGui::GetColorU32(toggle.isOn ? kAccent : kControl), r);
    // The knob's centre sits one radius in from the end it rests at. With a unit of 28 the pill is
    // 72.8 by 42, r is 21, and the knob's own radius is 21 - 5.04, about 16, leaving a rim of
    // about 5.
    const float knobX = toggle.isOn ? at.x + pill.x - r : at.x + r;
    draw->AddCircleFilled({knobX, at.y + r}, r - unit * 0.18f, IM_COL32(255, 255, 255, 255));
    ImGui::PopID();
}

// A button that acts while it is held: pressed starts, released stops.
void holdButton(const char* label, void (SettingsManager::*start)(),
                void (SettingsManager::*stop)(), SettingsManager& panel, float width) {
    // The button's result is ignored because it reports a completed click, at release. Activation
    // and deactivation report the two edges instead, and the release edge also comes when the
    // finger has slid off the button, so the stop call still follows.
    ImGui::Button(label, {width, 0.0f});
    if (ImGui::IsItemActivated())
        (panel.*start)();
    if (ImGui::IsItemDeactivated())
        (panel.*stop)();
}

// Draws nothing at all for an empty list, which also keeps the clamp below from getting an upper
// bound of -1.
void comboRow(const char* label, tuning::Dropdown& dropdown) {
    if (dropdown.options.empty())
        return;
    ImGui::TextUnformatted(label);
    ImGui::SetNextItemWidth(-1.0f);
    // `value` is a public field that can be set without the setter's clamp, so it is limited here
    // before it indexes the list.
    const int current =
        std::clamp(dropdown.value, 0, static_cast<int>(dropdown.options.size()) - 1);
    // Text after "##" is not displayed but still forms the ID, as the visible label is already on
    // the line above.
    if (ImGui::BeginCombo((std::string("##") + label).c_str(),
                          dropdown.options[static_cast<std::size_t>(current)].c_str())) {
        for (int i = 0; i < static_cast<int>(dropdown.options.size()); ++i) {
            // Picking the entry that is already current changes nothing: setValue() returns early
            // on an equal index and the action does not run.
            if (ImGui::Selectable(dropdown.options[static_cast<std::size_t>(i)].c_str(),
                                  i == current))
                dropdown.setValue(i);
        }
        ImGui::EndCombo();
    }
}

void sliderRow(const char* label, tuning::Slider& slider) {
    ImGui::TextUnformatted(label);
    ImGui::SetNextItemWidth(-1.0f);
    // Dear ImGui writes into the variable it is given, so it edits a copy. Were it given
    // slider.value itself, setValue() would find the value already equal and skip the action.
    float v = slider.value;
    if (ImGui::SliderFloat((std::string("##") + label).c_str(), &v, slider.minValue,
                           slider.maxValue, "%.2f"))
        slider.setValue(v);
}

template <std::size_t N>
void copyText(std::array<char, N>& to, const std::string& from) {
    // Cuts text that does not fit, keeping one place for the terminator: a 16-character buffer
    // takes at most 15 characters. N must be at least 1.
    const std::size_t n = std::min(from.size(), N - 1);
    std::memcpy(to.data(), from.data(), n);
    to[n] = '\0';
}

}  // namespace

// The back-ends go down before the context they store their state in, in the reverse order of
// init(). The OpenGL one frees GL objects, so the window's GL context must still exist and be
// current here. A failed init() has already undone its own steps and leaves started_ false.
SettingsPanelView::~SettingsPanelView() {
    if (!started_)
        return;
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

// Each failure undoes the steps that succeeded before it, newest first, so after a false return
// nothing is left for the destructor.
bool SettingsPanelView::init(eng::Window& window, std::string& error) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;  // the layout is fixed; nothing to remember
    if (!ImGui_ImplSDL2_InitForOpenGL(window.sdlWindow(), window.glContext())) {
        ImGui::DestroyContext();
        error = "the tuning panel cannot start Dear ImGui on the window";
        return false;
    }
    // This line heads the back-end's shaders, so it has to suit the GLES 3 context the window
    // made.
    if (!ImGui_ImplOpenGL3_Init("#version 300 es")) {
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
        error = "the tuning panel cannot start Dear ImGui's GLES 3 drawing";
        return false;
    }
    // Set once both back-ends are up; processEvent(), draw() and the destructor do nothing until
    // then.
    started_ = true;
    buildFonts(window.drawableHeight());
    return true;
}

// Rebuilds the font atlas and the whole style for one drawable height. It needs a live ImGui
// context and must run between frames, as draw() does by calling it ahead of NewFrame, because it
// replaces fonts a frame in progress would be using.
void SettingsPanelView::buildFonts(int drawableHeight) {
    // The first build is uploaded by the first frame; a later one replaces the texture.
    const bool rebuild = fontHeight_ != 0;
    fontHeight_ = drawableHeight;
    // For example, a height of 960 gives 28.2 and 1920 gives 56.5.
    unit_ = std::max(kMinFont, static_cast<float>(drawableHeight) * kFontShareOfHeight);
    ImGuiIO& io = ImGui::GetIO();
    // Drops the fonts of the previous size, which would otherwise stay in the atlas beside the new
    // one.
    io.Fonts->Clear();
    int index = 0;
    const std::string file = findPanelFont(index);
    ImFontConfig config;
    config.FontNo = index;
    // Adding the file gives null when it cannot be loaded, so an unreadable font ends up at the
    // same fallback as a missing one.
    if (file.empty() || !io.Fonts->AddFontFromFileTTF(file.c_str(), unit_, &config)) {
        // The built-in pixel font, scaled up: plain but readable.
        config.SizePixels = unit_;
        io.Fonts->AddFontDefault(&config);
    }
    if (rebuild) {
        ImGui_ImplOpenGL3_DestroyFontsTexture();
        ImGui_ImplOpenGL3_CreateFontsTexture();
    }

    ImGuiStyle& style = ImGui::GetStyle();
    // ScaleAllSizes multiplies whatever sizes are there, so the style starts again from its
    // defaults; otherwise each rebuild would scale the previous result once more.
    style = ImGuiStyle();
    ImGui::StyleColorsDark(&style);
    // Dear ImGui's default sizes are meant for its 13-pixel font; a unit of 28 scales them by
    // about 2.15.
    const float s = unit_ / 13.0f;
    style.ScaleAllSizes(s);
    // The explicit sizes and colours have to come after the reset and the scaling, which would
    // overwrite or multiply them.
    style.WindowRounding = 0.0f;
    style.FrameRounding = unit_ * 0.35f;
    style.GrabRounding = unit_ * 0.35f;
    style.FramePadding = {unit_ * 0.6f, unit_ * 0.45f};
    style.ItemSpacing = {unit_ * 0.5f, unit_ * 0.55f};
    style.WindowPadding = {unit_ * 0.7f, unit_ * 0.6f};
    style.GrabMinSize = unit_ * 1.4f;
    style.ScrollbarSize = unit_ * 0.9f;
    style.TouchExtraPadding = {unit_ * 0.15f, unit_ * 0.15f};
    style.Colors[ImGuiCol_WindowBg] = kCanvas;
    style.Colors[ImGuiCol_FrameBg] = kControl;
    style.Colors[ImGuiCol_FrameBgHovered] = kControlHover;
    style.Colors[ImGuiCol_FrameBgActive] = kControlHover;
    style.Colors[ImGuiCol_Button] = kControl;
    style.Colors[ImGuiCol_ButtonHovered] = kControlHover;
    style.Colors[ImGuiCol_ButtonActive] = kAccent;
    style.Colors[ImGuiCol_SliderGrab] = kAccent;
    style.Colors[ImGuiCol_SliderGrabActive] = kAccent;
    style.Colors[ImGuiCol_Header] = kControl;
    style.Colors[ImGuiCol_HeaderHovered] = kControlHover;
}

// Dear ImGui sees each event that arrives while the canvas shows, but the result depends on the
// event's type alone, not on where the pointer is: the canvas covers the whole window, so a touch
// beside the card is withheld from the game too.
bool SettingsPanelView::processEvent(const SDL_Event& event) {
    const SettingsManager* panel = SettingsManager::instance;
    if (!started_ || !panel || !panel->isSettingsCanvasShown())
        return false;
    ImGui_ImplSDL2_ProcessEvent(&event);
    trackPointer(event);
    return isInputEvent(event);
}

// Keeps one pointer from mouse and touch alike, for draw() to hand to Dear ImGui.
void SettingsPanelView::trackPointer(const SDL_Event& e) {
    const ImVec2 size = ImGui::GetIO().DisplaySize;
    auto at = [this](float x, float y) {
        pointerKnown_ = true;
        pointerX_ = x;
        pointerY_ = y;
    };
    switch (e.type) {
        case SDL_MOUSEMOTION:
            // SDL also sends mouse events made up from touches, under this ID. They are skipped
            // here and below because the finger events already carry the same touch.
            if (e.motion.which != SDL_TOUCH_MOUSEID)
                at(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID)
                break;
            at(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            pointerDown_ = e.type == SDL_MOUSEBUTTONDOWN;
            // Stays set until the next drawn frame even if the release arrives first; draw()
            // clears it.
            pressedSinceFrame_ = pressedSinceFrame_ || pointerDown_;
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            // SDL gives finger positions as shares of the window, 0 to 1, so 0.5 on a
            // 400-point-wide display becomes 200, the same units as the mouse.
            at(e.tfinger.x * size.x, e.tfinger.y * size.y);
            if (e.type != SDL_FINGERMOTION) {
                pointerDown_ = e.type == SDL_FINGERDOWN;
                pressedSinceFrame_ = pressedSinceFrame_ || pointerDown_;
            }
            break;
        default:
            break;
    }
}

void SettingsPanelView::draw(int drawableWidth, int drawableHeight) {
    SettingsManager* panel = SettingsManager::instance;
    if (!started_ || !panel || !panel->isSettingsCanvasShown())
        return;
    // Must come before the new frame begins, since the font atlas is replaced.
    if (drawableHeight != fontHeight_)
        buildFonts(drawableHeight);
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    // The order matters: the SDL back-end's NewFrame fills in its own mouse state, this overrides
    // it, and ImGui::NewFrame then works out hovering and clicks from the result. Until a first
    // pointer event the back-end's values stand.
    if (pointerKnown_) {
        ImGuiIO& pointer = ImGui::GetIO();
        pointer.MousePos = {pointerX_, pointerY_};
        // A press and release within one frame still counts as a press.
        pointer.MouseDown[0] = pointerDown_ || pressedSinceFrame_;
        // After a quick tap this frame sees the button down and the next one sees it up, which is
        // what Dear ImGui needs to complete a click.
        pressedSinceFrame_ = false;
    }
    ImGui::NewFrame();
    // The panel works in window points; the back-end scales them to drawable pixels.
    const ImGuiIO& io = ImGui::GetIO();
    (void)drawableWidth;
    drawCanvas(*panel, io.DisplaySize.x, io.DisplaySize.y);
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    // A phone shows its keyboard only while text input is on.
    if (io.WantTextInput && !SDL_IsTextInputActive())
        SDL_StartTextInput();
    else if (!io.WantTextInput && SDL_IsTextInputActive())
        SDL_StopTextInput();
}

// Lays out one borderless window over the whole display: title and close button, tabs, then the
// page or pages whose panel object is active.
void SettingsPanelView::drawCanvas(SettingsManager& panel, float width, float height) {
    ImGui::SetNextWindowPos({0.0f, 0.0f});
    ImGui::SetNextWindowSize({width, height});
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoSavedSettings |
                                   ImGuiWindowFlags_NoBringToFrontOnFocus;
    ImGui::Begin("SettingsCanvas", nullptr, flags);
    // The card is drawn behind the controls once their height is known.
    ImDrawList* draw = ImGui::GetWindowDrawList();
    // Channel 1 takes the controls and channel 0 the card. Merging puts channel 0 first, so the
    // card lies beneath controls that were issued before it.
    draw->ChannelsSplit(2);
    draw->ChannelsSetCurrent(1);
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Developer tuning");
    const float closeWidth = unit_ * 4.2f;
    // Content region max is measured from the window's left edge, as SameLine's offset is, so the
    // button ends at the right edge of the content.
    ImGui::SameLine(ImGui::GetContentRegionMax().x - closeWidth);
    ImGui::PushStyleColor(ImGuiCol_Button, kCloseRed);
    // Closing does not cut the frame short: the code below still runs, so the style pop, the
    // channel merge and End() keep their pairs. The next draw() finds the canvas hidden and
    // returns early.
    if (ImGui::Button("Close", {closeWidth, 0.0f}))
        panel.closeSettingsCanvas();
    ImGui::PopStyleColor();
    drawTabs(panel);
    ImGui::Separator();
    // The pages follow the scene objects' active state rather than a tab index kept here; a null
    // panel is simply not drawn.
    if (panel.colorPanel && panel.colorPanel->activeInHierarchy())
        drawColorPage(panel);
    if (panel.cameraPanel && panel.cameraPanel->activeInHierarchy())
        drawCameraPage(panel);
    if (panel.generalPanel && panel.generalPanel->activeInHierarchy())
        drawGeneralPage(panel);
    if (panel.general2Panel && panel.general2Panel->activeInHierarchy())
        drawDisplayPage(panel);
    // After the last item the cursor stands below it, so the card grows and shrinks with the
    // page's content.
    const float bottom = ImGui::GetCursorScreenPos().y + ImGui::GetStyle().WindowPadding.y;
    draw->ChannelsSetCurrent(0);
    // Edge to edge: past the window's own clip, which stops short of its padding.
    draw->PushClipRectFullScreen();
    draw->AddRectFilled({0.0f, 0.0f}, {width, bottom}, ImGui::GetColorU32(kCard), unit_ * 0.8f,
                        ImDrawFlags_RoundCornersBottom);
    draw->PopClipRect();
    // Has to happen before End(), while the window's draw list is still split.
    draw->ChannelsMerge();
    ImGui::End();
}

void SettingsPanelView::drawTabs(SettingsManager& panel) {
    struct Tab {
        const tuning::TabButton* button;
        int index;
    };
    const Tab tabs[] = {{&panel.colorTabButton, SettingsManager::kColorTab},
                        {&panel.cameraTabButton, SettingsManager::kCameraTab},
                        {&panel.generalTabButton, SettingsManager::kGeneralTab},
                        {&panel.general2TabButton, SettingsManager::kGeneral2Tab}};
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    // Four equal buttons share the width with three gaps: 400 wide with a spacing of 14 gives (400
    // - 42) / 4 = 89.5 each.
    const float w = (ImGui::GetContentRegionAvail().x - spacing * 3.0f) / 4.0f;
    for (std::size_t i = 0; i < 4; ++i) {
        if (i > 0)
            ImGui::SameLine();
        // The tab button's own tint: yellow when active, white otherwise; dark type on it.
        const ImVec4 tint = toImGui(tabs[i].button->color);
        // The same tint for the idle, hovered and pressed states, so the colour tells just whether
        // the tab is active.
        ImGui::PushStyleColor(ImGuiCol_Button, tint);
        ImGui::PushStyleColor(ImGuiCol_ButtonHovered, tint);
        ImGui::PushStyleColor(ImGuiCol_ButtonActive, tint);
        ImGui::PushStyleColor(ImGuiCol_Text, ImVec4{0.08f, 0.09f, 0.14f, 1.0f});
        // Little side padding leaves more of the narrow button for its caption.
        ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, {unit_ * 0.15f, unit_ * 0.45f});
        // Runs before drawCanvas() tests which panels are active, so the pages below reflect
        // whatever state the click leaves.
        if (ImGui::Button(tabs[i].button->label.c_str(), {w, unit_ * 2.1f}))
            panel.tabClicked(tabs[i].index);
        ImGui::PopStyleVar();
        // Must match the four colours pushed above; a push without its pop would leak into the
        // controls that follow.
        ImGui::PopStyleColor(4);
    }
}

// The two switches come first, so `shown` is read after any action they ran in this frame.
void SettingsPanelView::drawColorPage(SettingsManager& panel) {
    toggleRow("Custom theme", panel.customThemeToggle, unit_);
    toggleRow("Custom background", panel.customBgToggle, unit_);
    ImGui::Spacing();
    if (!panel.dropDownMaterial.shown) {
        ImGui::TextWrapped(
            "Switch on the custom theme or the custom background to edit "
            "their colours.");
        return;
    }
    comboRow("Colour", panel.dropDownMaterial);
    ImGui::Spacing();
    // A copy for the picker to edit in place, so that setCurrentColor() can still compare the new
    // colour with the old one and run its action on a real change.
    float c[4] = {panel.colorPicker.CurrentColor.r, panel.colorPicker.CurrentColor.g,
                  panel.colorPicker.CurrentColor.b, panel.colorPicker.CurrentColor.a};
    ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x * 0.66f);
    const ImGuiColorEditFlags flags =
        ImGuiColorEditFlags_PickerHueBar | ImGuiColorEditFlags_AlphaBar |
        ImGuiColorEditFlags_DisplayHSV | ImGuiColorEditFlags_NoSidePreview;
    // True on each frame in which the colour was edited, so a drag applies its colours as it goes,
    // not just at release.
    if (ImGui::ColorPicker4("##picker", c, flags))
        panel.colorPicker.setCurrentColor({c[0], c[1], c[2], c[3]});
}

// The inner panel's state is checked after the switch above has been handled, so the rows can
// appear or vanish in the frame of the tap.
void SettingsPanelView::drawCameraPage(SettingsManager& panel) {
    toggleRow("Custom camera", panel.useCustomCameraToggle, unit_);
    ImGui::Text("Follow distance  %.2f", static_cast<double>(panel.cameraPlayerZDistance));
    if (!panel.cameraInnerPanel || !panel.cameraInnerPanel->activeInHierarchy()) {
        ImGui::TextWrapped("Switch on the custom camera to place it by hand.");
        return;
    }
    struct Row {
        const char* label;
        tuning::InputField* field;
        void (SettingsManager::*startDown)();
        void (SettingsManager::*stopDown)();
        void (SettingsManager::*startUp)();
        void (SettingsManager::*stopUp)();
    };
    // The order fixes which cameraText_ buffer a row uses, as both are indexed by `i`; a further
    // row needs a further buffer there and a higher loop limit.
    const Row rows[] = {
        {"Height (y)", &panel.cameraYPositionInputField, &SettingsManager::startDecreaseCameraYPos,
         &SettingsManager::stopDecreaseCameraYPos, &SettingsManager::startIncreaseCameraYPos,
         &SettingsManager::stopIncreaseCameraYPos},
        {"Distance (z)", &panel.cameraZPositionInputField,
         &SettingsManager::startDecreaseCameraZPos, &SettingsManager::stopDecreaseCameraZPos,
         &SettingsManager::startIncreaseCameraZPos, &SettingsManager::stopIncreaseCameraZPos},
        {"Pitch (deg)", &panel.cameraDirectionInputField,
         &SettingsManager::startDecreaseCameraDirection,
         &SettingsManager::stopDecreaseCameraDirection,
         &SettingsManager::startIncreaseCameraDirection,
         &SettingsManager::stopIncreaseCameraDirection},
    };
    const float button = unit_ * 2.6f;
    for (std::size_t i = 0; i < 3; ++i) {
        const Row& row = rows[i];
        // The rows reuse the names "##value", "-" and "+"; the row's label keeps their IDs apart.
        ImGui::PushID(row.label);
        ImGui::TextUnformatted(row.label);
        std::array<char, 32>& text = cameraText_[i];
        const float spacing = ImGui::GetStyle().ItemSpacing.x;
        // Leaves room for the two hold buttons and the gap before each.
        ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x - 2.0f * (button + spacing));
        ImGui::InputText("##value", text.data(), text.size(), ImGuiInputTextFlags_CharsDecimal);
        // True once, when the field loses focus after a change, so half-typed numbers are not
        // submitted.
        if (ImGui::IsItemDeactivatedAfterEdit())
            row.field->submit(text.data());
        // While the field is active the buffer belongs to the typist; otherwise it mirrors the
        // model, so changes made elsewhere show up. This has to follow the submit: on the frame
        // the edit ends the field is already inactive, and copying first would overwrite the typed
        // text before it was handed over.
        if (!ImGui::IsItemActive())
            copyText(text, row.field->text);
        ImGui::SameLine();
        holdButton("-", row.startDown, row.stopDown, panel, button);
        ImGui::SameLine();
        holdButton("+", row.startUp, row.stopUp, panel, button);
        ImGui::PopID();
    }
}

void SettingsPanelView::drawGeneralPage(SettingsManager& panel) {
    comboRow("Level type (restarts the level)", panel.dropdownForLevelType);
    ImGui::TextUnformatted("Jump to level");
    const float load = unit_ * 4.0f;
    ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x - load -
                            ImGui::GetStyle().ItemSpacing.x);
    // Typing goes straight into the model's text without submit(), so onEndEdit does not run here.
    // The field is thus up to date by the time "Load" is pressed. The buffer holds up to 15
    // characters.
    if (ImGui::InputText("##level", levelText_.data(), levelText_.size(),
                         ImGuiInputTextFlags_CharsDecimal))
        panel.customLevelInputField.text = levelText_.data();
    // As on the camera page, the model's text is taken back whenever the field is not being
    // edited.
    if (!ImGui::IsItemActive())
        copyText(levelText_, panel.customLevelInputField.text);
    ImGui::SameLine();
    if (ImGui::Button("Load", {load, 0.0f}))
        panel.loadCustomLevel();
    ImGui::Spacing();
    toggleRow("Endless levels", panel.endlessLevelToggle, unit_);
    toggleRow("Perfect mode", panel.toggleForBoost, unit_);
    // Two buttons side by side, with one gap taken off before halving.
    const float half = (ImGui::GetContentRegionAvail().x - ImGui::GetStyle().ItemSpacing.x) * 0.5f;
    if (ImGui::Button("+500 coins", {half, unit_ * 2.0f}))
        panel.getMoneyClicked();
    ImGui::SameLine();
    if (ImGui::Button("Reset coins", {half, unit_ * 2.0f}))
        panel.resetMoneyClicked();
    ImGui::Spacing();
    sliderRow("Cylinder thickness", panel.sliderCyclinderThickness);
    sliderRow("Player height", panel.sliderPlayerYPos);
}

// Each row goes through Toggle::setIsOn(), so its action runs in the middle of the ImGui frame,
// while the rows below it are still to be drawn.
void SettingsPanelView::drawDisplayPage(SettingsManager& panel) {
    toggleRow("Obstacles", panel.toggleForDisplayObstacles, unit_);
    toggleRow("Ring frame", panel.toggleForDisplayHalka, unit_);
    toggleRow("Whole cylinder", panel.toggleForDisplayWholeCyclinder, unit_);
    toggleRow("Road", panel.toggleForDisplayRoad, unit_);
    toggleRow("Character", panel.toggleForDisplayChar, unit_);
    toggleRow("Game UI", panel.toggleForDisplayUI, unit_);
    ImGui::Spacing();
    ImGui::TextWrapped("Each switch reloads the level.");
}
