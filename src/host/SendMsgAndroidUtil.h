#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine/Component.h"

// Messages to the phone's host app. The bridge and its host stand-ins come with the play loop.
class SendMsgAndroidUtil : public eng::Component {
  public:
    static SendMsgAndroidUtil* Instance();

    void ClickStartGameBtn() {}
    // placeholder: built with the host bridge
    void GameOver() {}
    // placeholder: built with host message bridge
    void ClickOpenSettingBtn(bool isOpen);
    // placeholder: built with the host message bridge
    void ClickOpenUIBtn(const std::string& uiName, bool isOpen);
    // placeholder: built with the host message bridge
    void ClickStoreBtn();
    // placeholder: built with the host message bridge
    void ClickHomeBtn();
    // placeholder: built with the host message bridge
    void ClickWatchAdBtn(const std::string& adType, std::function<void()> act);
    // placeholder: built with the host message bridge
    std::map<std::string, std::function<void()>> actDict;

  protected:
    void awake() override;
    void onDestroy() override;

  private:
    static inline SendMsgAndroidUtil* instance_ = nullptr;
};
