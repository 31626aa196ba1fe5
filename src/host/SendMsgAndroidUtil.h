#pragma once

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

  protected:
    void awake() override;
    void onDestroy() override;

  private:
    static inline SendMsgAndroidUtil* instance_ = nullptr;
};
