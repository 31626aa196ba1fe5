#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "host/HostPlatform.h"

// Receives the host application's answers and runs what they ask for: a reward registered by
// a rewarded request, or a custom reward with an amount. It takes the host's answers once a
// frame, on the main thread.
class ReciveAndroidMsgUtil : public eng::Component {
  public:
    // Amount of a custom reward.
    std::function<void(int)> rewardAct;

    static ReciveAndroidMsgUtil* Instance();

    void GetAndroidMsg(const std::string& rewardType);
    void CustomReward(const std::string& rewardType);

    // Name of the scene being loaded; a receiver made while a scene of the same name as the
    // last one is loaded again is a duplicate and removes itself.
    static const std::string& activeSceneName() { return activeSceneName_; }
    static void setActiveSceneName(std::string name) { activeSceneName_ = std::move(name); }

  protected:
    void awake() override;
    void update() override;
    void onDestroy() override;

  private:
    void dispatch(const HostAnswer& answer);

    static inline ReciveAndroidMsgUtil* instance = nullptr;
    static inline std::optional<std::string> mark;
    static inline std::string activeSceneName_ = "GameScene";
    static inline std::vector<ReciveAndroidMsgUtil*> live_;  // kept receivers, creation order

    std::string sceneName_;
    bool duplicate_ = false;
    std::vector<HostAnswer> answers_;
};
