/*
 * Checks how a text script becomes a time-sorted list of input events and how that list is
 * replayed into eng::Input. The parser answers with either events or one error message, and the
 * tests read ok() before they use the events. InputScriptPlayer takes the events and, at each
 * dueUntil call, hands over those that have come due since the last one. Input holds both lasting
 * state, such as a held pointer, and one-frame notices that beginFrame clears, so the replay tests
 * call beginFrame before the events of each new frame.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Input.h"
#include "engine/InputScript.h"

namespace {

using Kind = eng::InputEvent::Kind;

// One script line and the single event it must give. Kinds without a position expect x and y of 0,
// and lines other than clicks expect an empty name.
struct GoodLine {
    std::string text;
    double time;
    Kind kind;
    float x;
    float y;
    std::string name;
};

TEST(InputScriptTest, ParsesEveryKindOfLine) {
    // The rows also cover the loose spacing the parser accepts: leading blanks, a tab between
    // words, and trailing blanks or a carriage return. A click name runs to the end of the line,
    // so "second chance \r" gives "second chance" with its inner space kept.
    const GoodLine cases[] = {
        {"0 down 540 200", 0.0, Kind::down, 540.0f, 200.0f, ""},
        {"1.5 move -3.25 1e3", 1.5, Kind::move, -3.25f, 1000.0f, ""},
        {"2 up", 2.0, Kind::up, 0.0f, 0.0f, ""},
        {"  3\tkey backspace  ", 3.0, Kind::keyBackspace, 0.0f, 0.0f, ""},
        {"4 click StartButton", 4.0, Kind::click, 0.0f, 0.0f, "StartButton"},
        {"4.25 click second chance \r", 4.25, Kind::click, 0.0f, 0.0f, "second chance"},
        {"5 key escape", 5.0, Kind::keyEscape, 0.0f, 0.0f, ""},
        {"5 key p", 5.0, Kind::keyP, 0.0f, 0.0f, ""},
        {"6 focus lost", 6.0, Kind::focusLost, 0.0f, 0.0f, ""},
        {"7 focus gained", 7.0, Kind::focusGained, 0.0f, 0.0f, ""},
    };
    for (const GoodLine& c : cases) {
        SCOPED_TRACE(c.text);
        const auto result = eng::InputScript::parse(c.text, "in.txt");
        ASSERT_TRUE(result.ok()) << result.error;
        ASSERT_EQ(result.events.size(), 1u);
        const eng::InputEvent& e = result.events[0];
        // Exact comparison works because the times and coordinates in the table, such as 4.25 and
        // -3.25, have exact binary values.
        EXPECT_EQ(e.time, c.time);
        EXPECT_EQ(e.kind, c.kind);
        EXPECT_EQ(e.x, c.x);
        EXPECT_EQ(e.y, c.y);
        EXPECT_EQ(e.name, c.name);
        // Line numbers count from 1, not 0.
        EXPECT_EQ(e.line, 1);
    }
}

TEST(InputScriptTest, TuneLinesCarryTheOperationAndTheRestOfTheLine) {
    const auto script = eng::InputScript::parse(
        "1 tune getMoneyClicked\n2 tune  loadCustomLevel  37 \n3 tune colorPicker #ff0000\n",
        "in.txt");
    ASSERT_TRUE(script.ok()) << script.error;
    eng::InputScriptPlayer player(script.events);
    std::vector<std::string> tuned;
    // The bar between name and arguments makes stray blanks visible: "tune  loadCustomLevel  37 "
    // must give "loadCustomLevel|37", and a line without arguments ends in a bare bar.
    player.setTuneHandler([&](const std::string& name, const std::string& args) {
        tuned.push_back(name + "|" + args);
    });
    eng::Input input;
    // The time limit is inclusive, so the event at 3 is delivered too. The click handler can be
    // empty because the script has no click lines.
    player.dueUntil(3.0, input, {});
    EXPECT_EQ(tuned, (std::vector<std::string>{"getMoneyClicked|", "loadCustomLevel|37",
                                               "colorPicker|#ff0000"}));
}

TEST(InputScriptTest, SkipsBlankAndCommentLinesAndSortsStably) {
    // The text starts with a UTF-8 byte order mark, which must not hide the # behind it. It mixes
    // CRLF and LF endings and ends without a newline, so the last event must still be read.
    const std::string text =
        "\xEF\xBB\xBF# a tap, then a late backspace\r\n"
        "\n"
        "5 key backspace\r\n"
        "   # indented comment\n"
        "1 down 10 20\n"
        "1 up\n"
        "0.5 move 1 2";
    const auto result = eng::InputScript::parse(text, "in.txt");
    ASSERT_TRUE(result.ok()) << result.error;
    ASSERT_EQ(result.events.size(), 4u);
    EXPECT_EQ(result.events[0].kind, Kind::move);
    EXPECT_EQ(result.events[0].line, 7);
    // Down and up share time 1 and must stay in file order. Swapped, the pointer would be released
    // before it was pressed and then stay held.
    EXPECT_EQ(result.events[1].kind, Kind::down);
    EXPECT_EQ(result.events[2].kind, Kind::up);
    EXPECT_EQ(result.events[3].kind, Kind::keyBackspace);
    EXPECT_EQ(result.events[3].line, 3);
}

TEST(InputScriptTest, BadLineNamesFileLineAndProblem) {
    // Each pair is a bad line and its whole message, so a change of wording has to be made here as
    // well. 1e39 is a valid number but lies beyond the largest float, about 3.4e38, and is refused
    // like "nan".
    const std::pair<std::string, std::string> cases[] = {
        {"1.0 down 5", R"(in.txt:3: expected "T down X Y", got "1.0 down 5")"},
        {"1 down 5 6 7", R"(in.txt:3: expected "T down X Y", got "1 down 5 6 7")"},
        {"1 move x 6", R"(in.txt:3: bad coordinate "x" in "1 move x 6")"},
        {"1 move 5 nan", R"(in.txt:3: bad coordinate "nan" in "1 move 5 nan")"},
        {"1 down 5 1e39", R"(in.txt:3: bad coordinate "1e39" in "1 down 5 1e39")"},
        {"1 up now", R"(in.txt:3: expected "T up", got "1 up now")"},
        {"1 key enter",
         R"(in.txt:3: unknown key "enter" (expected backspace, escape or p) in "1 key enter")"},
        {"1 key",
         R"(in.txt:3: expected "T key backspace", "T key escape" or "T key p", got "1 key")"},
        {"1 focus", R"(in.txt:3: expected "T focus lost" or "T focus gained", got "1 focus")"},
        {"1 focus away",
         R"(in.txt:3: expected "T focus lost" or "T focus gained", got "1 focus away")"},
        {"1 click", R"(in.txt:3: expected "T click NAME", got "1 click")"},
        {"1 tune", R"(in.txt:3: expected "T tune OPERATION [ARGS]", got "1 tune")"},
        {"1 jump",
         R"(in.txt:3: unknown event "jump" (expected down, move, up, key, click, focus or tune) in "1 jump")"},
        {"-1 up",
         R"(in.txt:3: bad time "-1" (expected a non-negative number of seconds) in "-1 up")"},
        {"inf up",
         R"(in.txt:3: bad time "inf" (expected a non-negative number of seconds) in "inf up")"},
        {"soon up",
         R"(in.txt:3: bad time "soon" (expected a non-negative number of seconds) in "soon up")"},
        {"86400.5 up", R"(in.txt:3: bad time "86400.5" (at most 86400 seconds) in "86400.5 up")"},
        {"2",
         R"(in.txt:3: expected "T down X Y", "T move X Y", "T up", "T key backspace" or "T click NAME", got "2")"},
    };
    for (const auto& [line, error] : cases) {
        SCOPED_TRACE(line);
        // The bad line is always the third, after a comment and a good event, which shows that
        // comments count towards the line number.
        const auto result =
            eng::InputScript::parse("# header\n0 down 1 1\n" + line + "\n0 up\n", "in.txt");
        EXPECT_FALSE(result.ok());
        EXPECT_EQ(result.error, error);
        // One bad line discards the good events around it as well, so a caller cannot replay half
        // a script.
        EXPECT_TRUE(result.events.empty());
    }
}

TEST(InputScriptTest, LoadReadsAFileAndReportsAMissingOne) {
    const auto dir = std::filesystem::path(RINGSHOT_TEST_TMP) / "input_script";
    std::filesystem::create_directories(dir);
    const auto path = (dir / "tap.txt").string();
    // The temporary stream closes at the end of this statement, so the text is on disk before load
    // opens the file.
    std::ofstream(path) << "0 down 1 2\n0.1 up\n0.2 bogus\n";

    const auto bad = eng::InputScript::load(path);
    EXPECT_EQ(bad.error.rfind(path + ":3: ", 0), 0u) << bad.error;

    const auto missing = eng::InputScript::load((dir / "missing.txt").string());
    EXPECT_FALSE(missing.ok());
    EXPECT_NE(missing.error.find("missing.txt"), std::string::npos) << missing.error;
}

TEST(InputScriptTest, AScriptOfMoreEventsThanItMayHoldIsABadLine) {
    std::string text = "# many\n";
    for (std::size_t i = 0; i < eng::InputScript::kMaxEvents; ++i)
        text += "0 up\n";
    // Exactly kMaxEvents events are still accepted; the limit is passed only by the one added
    // next.
    EXPECT_TRUE(eng::InputScript::parse(text, "in.txt").ok());
    text += "\n1 up\n";
    const auto over = eng::InputScript::parse(text, "in.txt");
    EXPECT_EQ(over.error, "in.txt:" + std::to_string(eng::InputScript::kMaxEvents + 3) +
                              ": more than 1000000 events; a script holds at most that many");
    EXPECT_TRUE(over.events.empty());
}

TEST(InputScriptTest, PlayerDeliversDueEventsOnce) {
    const auto script = eng::InputScript::parse(
        "0 down 100 200\n0.5 move 110 210\n1 up\n1 click PlayButton\n1 key backspace\n2 down 5 5",
        "in.txt");
    ASSERT_TRUE(script.ok()) << script.error;
    eng::InputScriptPlayer player(script.events);
    eng::Input input;
    std::vector<std::string> clicks;
    // Clicks by name go to this callback, while pointer and key events go to the input.
    const auto onClick = [&](const std::string& name) { clicks.push_back(name); };

    input.beginFrame();
    EXPECT_EQ(player.dueUntil(0.0, input, onClick), 1u);
    EXPECT_TRUE(input.pointerHeld());
    EXPECT_TRUE(input.pointerPressedThisFrame());
    EXPECT_EQ(input.pointerPosition(), eng::Vec2(100.0f, 200.0f));

    input.beginFrame();
    // Nothing is due between 0 and 0.4, so the press notice is gone but the pointer is still held.
    EXPECT_EQ(player.dueUntil(0.4, input, onClick), 0u);
    EXPECT_TRUE(input.pointerHeld());
    EXPECT_FALSE(input.pointerPressedThisFrame());

    // Sixty steps of 1/60 add up to slightly less than 1: the events at 1 are still due.
    double now = 0.0;
    for (int i = 0; i < 60; ++i)
        now += 1.0 / 60.0;
    input.beginFrame();
    // The four are the move at 0.5 and the up, click and key at 1. The player needs a small
    // tolerance in its time check, or the last three would slip to the next frame.
    EXPECT_EQ(player.dueUntil(now, input, onClick), 4u);
    EXPECT_FALSE(input.pointerHeld());
    EXPECT_TRUE(input.pointerReleasedThisFrame());
    EXPECT_TRUE(input.backspacePressedThisFrame());
    // Releasing the pointer leaves its position at the last move.
    EXPECT_EQ(input.pointerPosition(), eng::Vec2(110.0f, 210.0f));
    EXPECT_EQ(clicks, std::vector<std::string>{"PlayButton"});
    // The down at 2 is still waiting.
    EXPECT_FALSE(player.finished());

    input.beginFrame();
    EXPECT_FALSE(input.pointerReleasedThisFrame());
    EXPECT_FALSE(input.backspacePressedThisFrame());
    EXPECT_EQ(player.dueUntil(5.0, input, onClick), 1u);
    EXPECT_TRUE(player.finished());
    // A later call must not deliver anything again.
    EXPECT_EQ(player.dueUntil(6.0, input, onClick), 0u);
    EXPECT_EQ(clicks.size(), 1u);
}

TEST(InputScriptTest, FocusAndKeyLinesReachTheInputForOneFrame) {
    const auto script = eng::InputScript::parse(
        "1 focus lost\n1 focus lost\n2 focus gained\n3 key escape\n3 key p\n", "in.txt");
    ASSERT_TRUE(script.ok()) << script.error;
    eng::InputScriptPlayer player(script.events);
    eng::Input input;
    input.beginFrame();
    // Both "focus lost" lines fall into this frame; the repeat must leave the input unfocused.
    player.dueUntil(1.0, input, {});
    EXPECT_FALSE(input.focused());
    EXPECT_TRUE(input.focusLostThisFrame());
    input.beginFrame();
    EXPECT_FALSE(input.focusLostThisFrame()) << "a frame's notice, not a state";
    EXPECT_FALSE(input.focused());
    // This runs in the frame begun above, after the checks that the loss outlived its notice.
    player.dueUntil(2.0, input, {});
    EXPECT_TRUE(input.focused());
    EXPECT_TRUE(input.focusGainedThisFrame());
    // The keys at 3 must not arrive early.
    EXPECT_FALSE(input.keyPressedThisFrame(eng::Input::Key::escape));
    input.beginFrame();
    player.dueUntil(3.0, input, {});
    EXPECT_TRUE(input.keyPressedThisFrame(eng::Input::Key::escape));
    EXPECT_TRUE(input.keyPressedThisFrame(eng::Input::Key::p));
    EXPECT_FALSE(input.focusGainedThisFrame());
}

// A press and a release between two beginFrame calls must both be seen, or a quick tap would be
// lost to code that only looks once per frame.
TEST(InputScriptTest, TapWithinOneFrameIsPressedAndReleased) {
    eng::Input input;
    input.beginFrame();
    input.pointerDown(1.0f, 2.0f);
    input.pointerUp();
    EXPECT_TRUE(input.pointerPressedThisFrame());
    EXPECT_TRUE(input.pointerReleasedThisFrame());
    EXPECT_FALSE(input.pointerHeld());
}

}  // namespace
