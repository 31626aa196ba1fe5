#include "host/ReciveAndroidMsgUtil.h"

#include <algorithm>
#include <charconv>
#include <climits>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "host/SendMsgAndroidUtil.h"

ReciveAndroidMsgUtil* ReciveAndroidMsgUtil::Instance() {
    if (!instance && !live_.empty())
        instance = live_.front();
    return instance;
}

void ReciveAndroidMsgUtil::awake() {
    sceneName_ = activeSceneName_;
    if (mark && *mark == sceneName_) {
        // The same scene loaded again: the receiver made the first time is still there.
        duplicate_ = true;
        scene().destroy(gameObject());
    } else {
        live_.push_back(this);
    }
    mark = sceneName_;
}

void ReciveAndroidMsgUtil::onDestroy() {
    if (duplicate_)
        return;
    live_.erase(std::remove(live_.begin(), live_.end(), this), live_.end());
    if (instance == this)
        instance = nullptr;
    // With its scene's receiver gone, the next load of that scene needs a new one.
    const bool nameStillKept =
        std::any_of(live_.begin(), live_.end(),
                    [&](const ReciveAndroidMsgUtil* r) { return r->sceneName_ == sceneName_; });
    if (mark && *mark == sceneName_ && !nameStillKept)
        mark.reset();
}

void ReciveAndroidMsgUtil::update() {
    if (Instance() != this)
        return;
    answers_.clear();
    HostPlatform::current().poll(scene().clock().unscaledDeltaTime(), answers_);
    // A callback may add answers of its own next frame; these are handled by index.
    for (std::size_t i = 0; i < answers_.size(); ++i)
        dispatch(answers_[i]);
}

void ReciveAndroidMsgUtil::dispatch(const HostAnswer& answer) {
    if (answer.method == "GetAndroidMsg")
        GetAndroidMsg(answer.text);
    else if (answer.method == "CustomReward")
        CustomReward(answer.text);
    else
        eng::Log::error("host: the receiver has no method " + answer.method);
}

void ReciveAndroidMsgUtil::GetAndroidMsg(const std::string& rewardType) {
    SendMsgAndroidUtil* sender = SendMsgAndroidUtil::Instance();
    std::function<void()> act;
    bool registered = false;
    if (sender && sender->actDict) {
        const auto it = sender->actDict->find(rewardType);
        if (it != sender->actDict->end()) {
            registered = true;
            act = it->second;  // a copy: the callback may register more requests
        }
    }
    if (!registered) {
        eng::Log::error("参数异常或未注册Action:" + rewardType);
        return;
    }
    if (act)
        act();
    eng::Log::info("有参奖励发放!");
}

void ReciveAndroidMsgUtil::CustomReward(const std::string& rewardType) {
    const std::size_t m = rewardType.rfind('m');
    const std::size_t from = m == std::string::npos ? 0 : m + 1;
    if (from >= rewardType.size()) {
        eng::Log::error("未添加数量");
        return;
    }
    // Only a plain decimal count is an amount; anything else grants nothing.
    const char* first = rewardType.data() + from;
    const char* last = rewardType.data() + rewardType.size();
    if (!std::all_of(first, last, [](char c) { return c >= '0' && c <= '9'; }))
        return;
    int n = 0;
    const auto [end, ec] = std::from_chars(first, last, n);
    if (ec != std::errc() || end != last)
        return;
    if (n == 0)
        return;
    if (rewardAct)
        rewardAct(n);
    eng::Log::info("自定义:" + std::to_string(n));
}
