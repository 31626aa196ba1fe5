/*
 * Turns game and menu actions into short texts and hands them to one shared host object through
 * send(). Instance() picks the oldest live bridge and makes that object; until it has done so,
 * sends do nothing. The bridge list, the object and the message log are static, so they outlast a
 * single component, while the reward callbacks belong to the bridge that took the request.
 * ReciveAndroidMsgUtil later looks up a callback there by the text the host answers with.
 */
#include "host/SendMsgAndroidUtil.h"

#include <algorithm>

#include "engine/Log.h"
#include "host/HostPlatform.h"

SendMsgAndroidUtil* SendMsgAndroidUtil::Instance() {
    // Creation is tried only while no bridge is cached. With a live bridge, a failed attempt is
    // therefore not repeated until that bridge is destroyed; with none, each call tries again
    // while the object is missing.
    if (!instance) {
        if (!live_.empty())
            instance = live_.front();
        if (!javaObj) {
            std::string error;
            javaObj = HostPlatform::current().createObject(JavaClassStr, error);
            // Without a host application the line is expected; with one it means trouble.
            if (!javaObj && HostPlatform::current().hasHost())
                eng::Log::error("JavaObject异常");
            else if (!javaObj)
                eng::Log::expectedError("JavaObject异常");
        }
    }
    return instance;
}

void SendMsgAndroidUtil::awake() {
    live_.push_back(this);
}

void SendMsgAndroidUtil::start() {
    // Only tells the host when the host object is already there; it does not make it.
    ClickOpenUIBtn("LogoTolmen", true);
}

void SendMsgAndroidUtil::onDestroy() {
    live_.erase(std::remove(live_.begin(), live_.end(), this), live_.end());
    // Dropping the cached pointer keeps Instance() from returning a dead component; its next call
    // takes the oldest one left.
    if (instance == this)
        instance = nullptr;
}

const std::vector<std::string>& SendMsgAndroidUtil::sentMessages() {
    return sent_;
}

void SendMsgAndroidUtil::forgetHostObject() {
    javaObj.reset();
    sent_.clear();
}

void SendMsgAndroidUtil::send(const std::string& message) {
    if (!javaObj)
        return;
    // Logged before the call, so messages sent from inside it land after this one.
    sent_.push_back(message);
    // Hold the object for the call: a host may replace itself from inside it.
    const std::shared_ptr<HostObject> host = javaObj;
    host->call(methodNameStr, message);
}

void SendMsgAndroidUtil::ClickOpenUIBtn(const std::string& uiName, bool isOpen) {
    send((isOpen ? "Open" : "Close") + uiName);
}

void SendMsgAndroidUtil::ClickOpenSettingBtn(bool isOpen) {
    send(isOpen ? "OpenSetting" : "CloseSetting");
}

void SendMsgAndroidUtil::ClickStartGameBtn() {
    send("StartGame");
}

// Resuming sends the same text as ClickContinueGameBtn, so the host cannot tell the two apart.
void SendMsgAndroidUtil::ClickPauseBtn(bool isPause) {
    send(isPause ? "PauseGame" : "ContinueGame");
}

void SendMsgAndroidUtil::ClickContinueGameBtn() {
    send("ContinueGame");
}

void SendMsgAndroidUtil::ClickQuitCurrentGameBtn() {
    send("QuitCurrentGame");
}

void SendMsgAndroidUtil::GameOver() {
    send("GameOver");
}

void SendMsgAndroidUtil::ClickRestartGameBtn() {
    send("RestartGame");
}

void SendMsgAndroidUtil::ClickExitGameBtn() {
    send("ExitGame");
}

void SendMsgAndroidUtil::ClickReturnBtn() {
    send("ReturnBtn");
}

void SendMsgAndroidUtil::ClickHomeBtn() {
    send("HomeBtn");
}

void SendMsgAndroidUtil::ClickBgMusicBtn(bool isOpen) {
    send(isOpen ? "OpenBgMusic" : "CloseBgMusic");
}

void SendMsgAndroidUtil::ClickAudioBtn(bool isOpen) {
    send(isOpen ? "OpenAudio" : "CloseAudio");
}

void SendMsgAndroidUtil::ClickVibrateBtn(bool isOpen) {
    send(isOpen ? "OpenVibrate" : "CloseVibrate");
}

void SendMsgAndroidUtil::ClickRankBtn(bool isOpen) {
    send(isOpen ? "OpenRank" : "CloseRank");
}

void SendMsgAndroidUtil::ClickOpenSkinBtn(bool isOpen) {
    send(isOpen ? "OpenSelectSkin" : "CloseSelectSkin");
}

void SendMsgAndroidUtil::ClickSelectBtn(const std::string& btnName) {
    send("Click" + btnName);
}

void SendMsgAndroidUtil::ClickConfirmBtn() {
    send("ConfirmBtn");
}

void SendMsgAndroidUtil::ClickCancleBtn() {
    send("CancleBtn");
}

void SendMsgAndroidUtil::ClickBuyBtn() {
    send("BuyBtn");
}

void SendMsgAndroidUtil::ClickStoreBtn() {
    send("StoreBtn");
}

void SendMsgAndroidUtil::ClickSkillUpBtn(const std::string& skillName) {
    send("SkillUp" + skillName);
}

void SendMsgAndroidUtil::ClickUseSkillBtn() {
    send("UseSkillBtn");
}

void SendMsgAndroidUtil::ClickWatchAdBtn(const std::string& adType, std::function<void()> act) {
    if (adType.empty()) {
        eng::Log::error("广告类型为空!");
        return;
    }
    // The answer must repeat this whole key: type "Coin" is stored and sent as "RewardCoin", and
    // the receiver looks up exactly that.
    const std::string key = "Reward" + adType;
    // Leaves before registering, so without a host object the callback is discarded unrun.
    if (!javaObj)
        return;
    // Calling emplace() on a filled optional would wipe the callbacks already kept.
    if (!actDict)
        actDict.emplace();
    // The first callback under a key stays for the run; later requests reuse it.
    actDict->try_emplace(key, std::move(act));
    send(key);
}

void SendMsgAndroidUtil::LoadScene(const std::string& scenceName) {
    send("Load" + scenceName);
}
