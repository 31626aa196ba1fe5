// The bridge to the phone's host application, against each desktop stand-in of the host.
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "engine/Log.h"
#include "host/HostPlatform.h"
#include "host/PipeHost.h"
#include "host/ReciveAndroidMsgUtil.h"
#include "host/SendMsgAndroidUtil.h"
#include "host/SimulatedHost.h"
#include "support/GameFixture.h"

namespace {

// Compares whole lines, for messages with a fixed text. countContaining serves those that carry
// details such as a line number.
int countLogged(const std::string& line) {
    int n = 0;
    for (const std::string& l : eng::Log::lines())
        n += l == line ? 1 : 0;
    return n;
}

int countContaining(const std::string& part) {
    int n = 0;
    for (const std::string& l : eng::Log::lines())
        n += l.find(part) != std::string::npos ? 1 : 0;
    return n;
}

// Tests with a host install it before build, call the bridge as the game's buttons would, and
// check what reached the host. Answers come back through the receiver, either from the host or by
// a direct call. The installed host and the active scene name are static state that outlives a
// scene, so TearDown puts both back for the next test.
class HostTest : public GameFixture {
  protected:
    // The scene goes first, while its host is still installed, and then the host is removed. The
    // descriptors are closed last, because a PipeHost works with two of them until it is gone.
    void TearDown() override {
        GameFixture::TearDown();
        HostPlatform::install(nullptr);
        ReciveAndroidMsgUtil::setActiveSceneName("GameScene");
        for (int fd : fds)
            ::close(fd);
    }

    // A pipe host whose answers the test writes with answer() and whose messages it reads
    // with sent().
    PipeHost* usePipe() {
        // Pipe p carries answers to the host and pipe m carries messages from it. The host gets
        // the reading end p[0] and the writing end m[1]; the test keeps p[1] and m[0].
        int p[2];
        int m[2];
        EXPECT_EQ(::pipe(p), 0);
        EXPECT_EQ(::pipe(m), 0);
        ::fcntl(p[1], F_SETFL, O_NONBLOCK);
        ::fcntl(m[0], F_SETFL, O_NONBLOCK);
        // The test's own two ends are non-blocking, so writing to a full pipe or reading an empty
        // one returns at once instead of hanging the test.
        answers = p[1];
        messages = m[0];
        fds = {p[0], p[1], m[0], m[1]};
        auto host = std::make_unique<PipeHost>(p[0], m[1]);
        // The plain pointer is taken before the move, since install takes over ownership. It is
        // good only while this host stays installed.
        PipeHost* raw = host.get();
        HostPlatform::install(std::move(host));
        return raw;
    }
    void answer(const std::string& bytes) {
        // A non-blocking write may accept fewer bytes than it was given, so the result is compared
        // with the full size.
        ASSERT_EQ(::write(answers, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // With the writing end closed, the host reads end of file after the bytes still in the pipe.
    void closeAnswers() {
        ::close(answers);
        // TearDown must not close this number again, since by then it could belong to another open
        // file.
        std::erase(fds, answers);
    }
    // What the game has written to the host since the last call.
    std::string sent() const {
        std::string text;
        char buf[4096];
        // An empty pipe makes read return -1 and a closed one 0; both end the loop. Longer output
        // is collected in pieces of up to 4096 bytes.
        for (ssize_t n; (n = ::read(messages, buf, sizeof buf)) > 0;)
            text.append(buf, static_cast<std::size_t>(n));
        return text;
    }

    SimulatedHost* useSimulated() {
        auto host = std::make_unique<SimulatedHost>();
        SimulatedHost* raw = host.get();
        HostPlatform::install(std::move(host));
        return raw;
    }

    SendMsgAndroidUtil* bridge() { return SendMsgAndroidUtil::Instance(); }

    // The pipe ends that TearDown still has to close. A test that closes one itself takes it out
    // of this list.
    std::vector<int> fds;
    int answers = -1;
    int messages = -1;
};

TEST_F(HostTest, WithoutAHostNothingIsSentAndTheErrorIsLoggedOnce) {
    build();
    step(3);
    ASSERT_NE(bridge(), nullptr);
    bridge()->ClickStartGameBtn();
    bridge()->GameOver();
    int rewards = 0;
    bridge()->ClickWatchAdBtn("Resurgence", [&] { ++rewards; });
    bridge()->ClickOpenUIBtn("ShowGameOver_Panel", true);
    // Three frames and four calls without a host add up to a single error line.
    EXPECT_EQ(countLogged("JavaObject异常"), 1);
    EXPECT_TRUE(SendMsgAndroidUtil::sentMessages().empty());
    // The reward request did not even create the dictionary, so its callback was not kept. That is
    // why the answer delivered next finds no action and rewards stays 0.
    EXPECT_FALSE(bridge()->actDict.has_value());
    ReciveAndroidMsgUtil::Instance()->GetAndroidMsg("RewardResurgence");
    EXPECT_EQ(rewards, 0);
    EXPECT_TRUE(logged("参数异常或未注册Action:RewardResurgence"));
}

TEST_F(HostTest, MessagesCarryTheirExactTexts) {
    SimulatedHost* host = useSimulated();
    build();
    SendMsgAndroidUtil* b = bridge();
    b->ClickOpenUIBtn("ShowLevelCompleted_Panel", true);
    b->ClickOpenUIBtn("Shop", false);
    b->ClickOpenSettingBtn(true);
    b->ClickOpenSettingBtn(false);
    b->ClickStartGameBtn();
    b->ClickPauseBtn(true);
    b->ClickPauseBtn(false);
    b->ClickHomeBtn();
    b->ClickStoreBtn();
    b->ClickSelectBtn("Ball");
    b->ClickSkillUpBtn("Speed");
    b->LoadScene("Main");
    b->ClickCancleBtn();
    b->ClickOpenSkinBtn(true);
    // The texts stand in the order of the calls above. An argument is joined straight to its
    // prefix: ClickOpenUIBtn with Shop and false gives CloseShop. Spellings such as CancleBtn
    // belong to the exact text the host receives.
    const std::vector<std::string> expected = {"OpenShowLevelCompleted_Panel",
                                               "CloseShop",
                                               "OpenSetting",
                                               "CloseSetting",
                                               "StartGame",
                                               "PauseGame",
                                               "ContinueGame",
                                               "HomeBtn",
                                               "StoreBtn",
                                               "ClickBall",
                                               "SkillUpSpeed",
                                               "LoadMain",
                                               "CancleBtn",
                                               "OpenSelectSkin"};
    EXPECT_EQ(host->messages(), expected);
    EXPECT_EQ(SendMsgAndroidUtil::sentMessages(), expected);
    EXPECT_FALSE(loggedContaining("JavaObject"));
}

TEST_F(HostTest, TheBridgeAnnouncesTheLogoOnlyWhenTheHostObjectAlreadyExists) {
    SimulatedHost* host = useSimulated();
    build();
    step();  // the bridge's first frame: no host object yet
    EXPECT_TRUE(host->messages().empty());

    // The base class is named on purpose: HostTest's own TearDown would also remove the host, and
    // the second scene needs to find it in place.
    GameFixture::TearDown();  // a fresh scene; the host object stays with the process
    SetUp();
    build();
    ASSERT_NE(bridge(), nullptr);
    step();
    // The host keeps its messages across both scenes, so a single entry also shows that the first
    // scene never announced the logo.
    EXPECT_EQ(host->messages(), std::vector<std::string>{"OpenLogoTolmen"});
}

TEST_F(HostTest, SimulatedHostAnswersARewardedRequestAfterItsVideo) {
    SimulatedHost* host = useSimulated();
    build();
    step();
    int rewards = 0;
    bridge()->ClickWatchAdBtn("Resurgence", [&] { ++rewards; });
    EXPECT_EQ(host->messages(), std::vector<std::string>{"RewardResurgence"});
    EXPECT_TRUE(host->videoPlaying());

    const double asked = scene->clock().unscaledTime();
    scene->clock().setTimeScale(0.0f);  // a paused game does not pause the host's video
    // The limit of five seconds lets a missing reward fail the checks below instead of looping
    // forever.
    while (rewards == 0 && scene->clock().unscaledTime() < asked + 5.0)
        step();
    EXPECT_EQ(rewards, 1);
    // The reward is given on a frame, not at an exact moment. It may come a millisecond early
    // through rounding and up to 0.05 seconds late.
    EXPECT_GE(scene->clock().unscaledTime() - asked, SimulatedHost::kVideoSeconds - 1e-3);
    EXPECT_LE(scene->clock().unscaledTime() - asked, SimulatedHost::kVideoSeconds + 0.05);
    EXPECT_TRUE(logged("有参奖励发放!"));
    // Another 200 frames show that the same video does not pay twice.
    step(200);
    EXPECT_EQ(rewards, 1);
}

TEST_F(HostTest, TheFirstCallbackOfAKeyStaysAndEachRewardRunsItOnce) {
    SimulatedHost* host = useSimulated();
    build();
    step();
    int first = 0;
    int second = 0;
    bridge()->ClickWatchAdBtn("Resurgence", [&] { ++first; });
    bridge()->ClickWatchAdBtn("Resurgence", [&] { ++second; });
    // Both requests reach the host, although they share one entry in the dictionary and the second
    // callback is dropped.
    EXPECT_EQ(host->messages(), (std::vector<std::string>{"RewardResurgence", "RewardResurgence"}));
    ASSERT_TRUE(bridge()->actDict.has_value());
    EXPECT_EQ(bridge()->actDict->size(), 1u);

    // No frame has run since the requests, so the simulated video has not ended. The test delivers
    // the answer itself, using the same text that was sent as the request.
    ReciveAndroidMsgUtil::Instance()->GetAndroidMsg("RewardResurgence");
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    ReciveAndroidMsgUtil::Instance()->GetAndroidMsg("RewardNothing");
    EXPECT_TRUE(logged("参数异常或未注册Action:RewardNothing"));
    EXPECT_EQ(first, 1);
}

TEST_F(HostTest, AnEmptyRewardTypeSendsNothing) {
    SimulatedHost* host = useSimulated();
    build();
    bridge()->ClickWatchAdBtn("", [] {});
    EXPECT_TRUE(logged("广告类型为空!"));
    EXPECT_TRUE(host->messages().empty());
    // An empty type is turned away before the callback is stored, not just before the message is
    // sent.
    EXPECT_FALSE(bridge()->actDict.has_value());
}

struct CustomCase {
    const char* text;
    int granted;      // 0: rewardAct not called
    const char* log;  // expected line, or "" for none
};

// Readable test names: the host's text, not the bytes of the case.
void PrintTo(const CustomCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class CustomRewardTest : public HostTest, public ::testing::WithParamInterface<CustomCase> {};

TEST_P(CustomRewardTest, GrantsTheAmountAfterTheLastM) {
    build();
    const CustomCase& c = GetParam();
    int granted = 0;
    int calls = 0;
    ReciveAndroidMsgUtil* receiver = ReciveAndroidMsgUtil::Instance();
    // Calls are counted apart from the amount, so a reward granted twice would not look like a
    // single one.
    receiver->rewardAct = [&](int n) {
        granted = n;
        ++calls;
    };
    // Building the game may log lines of its own. They are cleared so that the check for an empty
    // log sees only what CustomReward wrote.
    eng::Log::clearMemory();
    receiver->CustomReward(c.text);
    EXPECT_EQ(granted, c.granted);
    EXPECT_EQ(calls, c.granted ? 1 : 0);
    if (*c.log)
        EXPECT_TRUE(logged(c.log));
    else
        EXPECT_TRUE(eng::Log::lines().empty());
}

// The amount is what follows the last m: gem25 gives 25, mammoth_m7 gives 7, and 40 has no m and
// is taken whole. Nothing after the m, or an empty text, logs a missing amount. Zero, a sign, a
// space, trailing letters and a number too large for a 32-bit int grant nothing and log nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, CustomRewardTest,
    ::testing::Values(CustomCase{"gem25", 25, "自定义:25"}, CustomCase{"mammoth_m7", 7, "自定义:7"},
                      CustomCase{"40", 40, "自定义:40"}, CustomCase{"gem", 0, "未添加数量"},
                      CustomCase{"", 0, "未添加数量"}, CustomCase{"gem0", 0, ""},
                      CustomCase{"gem2x", 0, ""}, CustomCase{"gem-5", 0, ""},
                      CustomCase{"gem 5", 0, ""}, CustomCase{"gem99999999999", 0, ""}));

// No rewardAct is set here, so the call has to manage without one and still report the amount.
TEST_F(HostTest, ACustomRewardWithoutACallbackStillLogs) {
    build();
    ReciveAndroidMsgUtil::Instance()->CustomReward("gem12");
    EXPECT_TRUE(logged("自定义:12"));
}

TEST_F(HostTest, PipeHostWritesOneLinePerMessageAndRunsTheRewardOnce) {
    usePipe();
    build();
    step();
    int rewards = 0;
    bridge()->ClickStartGameBtn();
    bridge()->ClickWatchAdBtn("Resurgence", [&] { ++rewards; });
    bridge()->ClickSelectBtn("two\nlines");
    // A newline ends a message on the pipe, so one inside a message is written as a space.
    // Otherwise the host would read that message as two.
    EXPECT_EQ(sent(), "StartGame\nRewardResurgence\nClicktwo lines\n");

    answer("GetAndroidMsg RewardResurgence\n");
    step();
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(countLogged("有参奖励发放!"), 1);
    step(5);
    EXPECT_EQ(rewards, 1);
}

TEST_F(HostTest, PipeHostReadsAnswersSplitAcrossFramesAndATrailingLine) {
    usePipe();
    build();
    step();
    int rewards = 0;
    bridge()->ClickWatchAdBtn("Resurgence", [&] { ++rewards; });
    // The line stops in the middle of the key. The host has to hold this part back until the rest
    // arrives, so no reward runs yet.
    answer("GetAndroidMsg Rew");
    step();
    EXPECT_EQ(rewards, 0);
    // This completes the held line, whose carriage return is not part of the key, and adds a
    // second answer that is handled in the same frame.
    answer("ardResurgence\r\nCustomReward gem5\n");
    int custom = 0;
    ReciveAndroidMsgUtil::Instance()->rewardAct = [&](int n) { custom += n; };
    step();
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(custom, 5);
    answer("GetAndroidMsg RewardResurgence");  // no newline, then the host goes away
    closeAnswers();
    step();
    // End of file completes the last line even without a newline. The callback stayed registered
    // after its first run, so it runs a second time.
    EXPECT_EQ(rewards, 2);
    step(3);  // a closed pipe is quiet, not an error
    EXPECT_EQ(countContaining("host pipe"), 0);
}

TEST_F(HostTest, PipeHostLogsBadLinesAndGoesOn) {
    usePipe();
    build();
    step();
    int rewards = 0;
    bridge()->ClickWatchAdBtn("Resurgence", [&] { ++rewards; });
    // The prefix with its space is 14 bytes, so the line exceeds the limit by that much and is
    // reported as too long, not as a bad line.
    const std::string overlong = "GetAndroidMsg " + std::string(PipeHost::kMaxLineBytes, 'x');
    answer(
        "GetAndroidMsg\n"
        "GetAndroidMsg \n"
        "getandroidmsg RewardResurgence\n"
        "GetAndroidMsg  RewardResurgence\n"
        "Hello RewardResurgence\n"
        "GetAndroidMsg Reward\x01Resurgence\n"
        "GetAndroidMsg Reward\xff\xfe\n" +
        overlong + "\n" + "\n" + "GetAndroidMsg RewardResurgence\n");
    step(3);
    EXPECT_EQ(rewards, 1);
    // The six are the missing text, the empty text, the lower-case method, the unknown method, the
    // control character and the invalid UTF-8. The blank line is skipped without a report, and the
    // line with two spaces is well formed: its key starts with a space.
    EXPECT_EQ(countContaining("host pipe: bad line"), 6);
    EXPECT_EQ(countContaining("is longer than"), 1);
    // The unknown key of a well-formed line is the receiver's business, not the pipe's.
    EXPECT_TRUE(logged("参数异常或未注册Action: RewardResurgence"));
}

TEST_F(HostTest, PipeHostStopsWritingOnceTheHostHasClosedItsEnd) {
    usePipe();
    ::close(messages);
    // The host's writes now have no reader. On POSIX systems that raises SIGPIPE, which ends a
    // process by default, so reaching the final check also shows that the game survives it.
    std::erase(fds, messages);
    build();
    step();
    bridge()->ClickStartGameBtn();
    bridge()->GameOver();
    step();
    EXPECT_EQ(countContaining("host pipe: the host has closed its end"), 1);
}

TEST_F(HostTest, PipeHostNeverWaitsForAHostThatDoesNotRead) {
    usePipe();
    build();
    step();
    // Far more than the pipe and the queue hold: every call returns at once, whatever fits
    // waits, and the rest is dropped and counted.
    const int sends = 20000;
    for (int i = 0; i < sends; ++i)
        bridge()->ClickStoreBtn();
    step();
    PipeHost& host = static_cast<PipeHost&>(HostPlatform::current());
    // Each message takes nine bytes with its newline, 180,000 bytes in total, and nobody reads
    // during the loop.
    EXPECT_GT(host.droppedMessages(), 0u);
    EXPECT_EQ(countContaining("host pipe: the host does not read its messages"), 1);
    // Once the host reads again, the lines that waited reach it whole, in order.
    const std::string first = sent();
    step();
    const std::string all = first + sent();
    step();
    const std::string text = all + sent();
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    std::size_t lines = 0;
    for (std::size_t at = 0, nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1) {
        EXPECT_EQ(text.substr(at, nl - at), "StoreBtn");
        ++lines;
    }
    // No message may vanish silently: it either arrived as a whole line or was counted as dropped.
    EXPECT_EQ(lines + host.droppedMessages(), static_cast<std::size_t>(sends));
    // And later messages go through again.
    bridge()->ClickStartGameBtn();
    // No frame runs between the call and this read, so with the queue empty the message is written
    // within the call.
    EXPECT_TRUE(sent() == "StartGame\n");
}

TEST_F(HostTest, PipeHostLogsTheFirstBadLinesAndCountsTheRest) {
    usePipe();
    build();
    step();
    std::string junk;
    for (int i = 0; i < 500; ++i)
        junk += "junk\n";
    answer(junk);
    step(2);
    PipeHost& host = static_cast<PipeHost&>(HostPlatform::current());
    // The counter runs on to 500 after logging has stopped at kMaxBadLinesLogged. One extra line
    // tells that later ones are only counted.
    EXPECT_EQ(host.badAnswerLines(), 500u);
    EXPECT_EQ(countContaining("host pipe: bad line"),
              static_cast<int>(PipeHost::kMaxBadLinesLogged));
    EXPECT_EQ(countContaining("later bad lines are counted"), 1);
}

TEST(PipeHostParse, AcceptsOnlyTheTwoAnswerForms) {
    struct Case {
        const char* line;
        bool ok;
        const char* method;
        const char* text;
    };
    // A line needs one of the two method names at its very start, a space, and some text after it.
    // Only the first space separates, so "a b" stays whole. The byte c3 opens a two-byte UTF-8
    // character that never ends, and a tab is a control character; both are refused.
    const Case cases[] = {
        {"GetAndroidMsg RewardResurgence", true, "GetAndroidMsg", "RewardResurgence"},
        {"CustomReward gem25", true, "CustomReward", "gem25"},
        {"CustomReward 奖励m3", true, "CustomReward", "奖励m3"},
        {"GetAndroidMsg a b", true, "GetAndroidMsg", "a b"},
        {"GetAndroidMsg", false, "", ""},
        {"CustomReward ", false, "", ""},
        {" GetAndroidMsg x", false, "", ""},
        {"GetAndroidMsgx y", false, "", ""},
        {"Reward x", false, "", ""},
        {"CustomReward \xc3", false, "", ""},
        {"CustomReward a\tb", false, "", ""},
    };
    for (const Case& c : cases) {
        const std::optional<HostAnswer> a = PipeHost::parseLine(c.line);
        EXPECT_EQ(a.has_value(), c.ok) << c.line;
        // A wrong verdict is already reported above, and the parts can be read only when there is
        // an answer.
        if (a && c.ok) {
            EXPECT_EQ(a->method, c.method);
            EXPECT_EQ(a->text, c.text);
        }
    }
}

TEST_F(HostTest, AReceiverMadeByReloadingTheSameSceneRemovesItself) {
    build();
    ReciveAndroidMsgUtil* first = ReciveAndroidMsgUtil::Instance();
    ASSERT_NE(first, nullptr);

    eng::GameObject* again = scene->createObject("ReciveAndroidMsgUtil");
    again->addComponent<ReciveAndroidMsgUtil>();
    // The duplicate is marked as destroyed as soon as the component is added, without waiting for
    // a frame.
    EXPECT_TRUE(again->isDestroyed());  // gone at the end of the frame
    step();

    // Under another active scene name the extra receiver is left alive, yet Instance keeps
    // returning the first one.
    ReciveAndroidMsgUtil::setActiveSceneName("OtherScene");
    eng::GameObject* other = scene->createObject("ReciveAndroidMsgUtil");
    other->addComponent<ReciveAndroidMsgUtil>();
    step();
    EXPECT_FALSE(other->isDestroyed());
    EXPECT_FALSE(first->gameObject()->isDestroyed());
    EXPECT_EQ(ReciveAndroidMsgUtil::Instance(), first);
}

TEST_F(HostTest, EachNewGameSceneGetsAWorkingReceiver) {
    build();
    ASSERT_NE(ReciveAndroidMsgUtil::Instance(), nullptr);
    GameFixture::TearDown();
    SetUp();
    build();
    step();
    ReciveAndroidMsgUtil* receiver = ReciveAndroidMsgUtil::Instance();
    // The first scene took its receiver with it. The new one must become the instance, and must
    // not remove itself as a duplicate although the scene name is the same.
    ASSERT_NE(receiver, nullptr);
    EXPECT_FALSE(receiver->gameObject()->isDestroyed());
}

}  // namespace
