#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"

class HostObject;

// Sends the host application every message of the game (panels opened, game started, game
// over, rewarded requests) and keeps the callbacks of rewarded requests by reward key.
// Without a host every send is skipped and no reward ever arrives.
class SendMsgAndroidUtil : public eng::Component {
  public:
    static constexpr const char* JavaClassStr = "com.android.boot.faker.AndroidHelper";
    static constexpr const char* methodNameStr = "invoke";

    // Reward callbacks by key; made at the first rewarded request.
    std::optional<std::map<std::string, std::function<void()>>> actDict;

    // The scene's bridge (null when the scene has none). The first use makes the host object.
    static SendMsgAndroidUtil* Instance();

    void ClickOpenUIBtn(std::string_view uiName, bool isOpen);
    void ClickOpenSettingBtn(bool isOpen);
    void ClickStartGameBtn();
    void ClickPauseBtn(bool isPause);
    void ClickContinueGameBtn();
    void ClickQuitCurrentGameBtn();
    void GameOver();
    void ClickRestartGameBtn();
    void ClickExitGameBtn();
    void ClickReturnBtn();
    void ClickHomeBtn();
    void ClickBgMusicBtn(bool isOpen);
    void ClickAudioBtn(bool isOpen);
    void ClickVibrateBtn(bool isOpen);
    void ClickRankBtn(bool isOpen);
    void ClickOpenSkinBtn(bool isOpen);
    void ClickSelectBtn(std::string_view btnName);
    void ClickConfirmBtn();
    void ClickCancleBtn();
    void ClickBuyBtn();
    void ClickStoreBtn();
    void ClickSkillUpBtn(std::string_view skillName);
    void ClickUseSkillBtn();
    void ClickWatchAdBtn(const std::string& adType, std::function<void()> act);
    void LoadScene(std::string_view scenceName);

    // Every text handed to the host object, in order, since the host was installed.
    static const std::vector<std::string>& sentMessages();
    // A new host was installed: the object made with the old one is gone.
    static void forgetHostObject();

  protected:
    void awake() override;
    void start() override;
    void onDestroy() override;

  private:
    void send(const std::string& message);
    // Sends head + tail, put together in a buffer kept for the next message.
    void sendJoined(std::string_view head, std::string_view tail);

    static inline SendMsgAndroidUtil* instance = nullptr;
    static inline std::shared_ptr<HostObject> javaObj;
    static inline std::vector<SendMsgAndroidUtil*> live_;  // in creation order
    static inline std::vector<std::string> sent_;
    static inline std::string joined_;
};
