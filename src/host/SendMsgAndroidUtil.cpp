#include "host/SendMsgAndroidUtil.h"

SendMsgAndroidUtil* SendMsgAndroidUtil::Instance() {
    return instance_;
}

void SendMsgAndroidUtil::awake() {
    instance_ = this;
}

void SendMsgAndroidUtil::onDestroy() {
    if (instance_ == this)
        instance_ = nullptr;
}

// placeholder: built with host message bridge
void SendMsgAndroidUtil::ClickOpenSettingBtn(bool) {}
// placeholder: built with the host message bridge
void SendMsgAndroidUtil::ClickOpenUIBtn(const std::string& /*uiName*/, bool /*isOpen*/) {}
// placeholder: built with the host message bridge
void SendMsgAndroidUtil::ClickStoreBtn() {}
// placeholder: built with the host message bridge
void SendMsgAndroidUtil::ClickHomeBtn() {}
// placeholder: built with the host message bridge
void SendMsgAndroidUtil::ClickWatchAdBtn(const std::string& adType, std::function<void()> act) {
    if (adType.empty())
        return;
    actDict.try_emplace("Reward" + adType, std::move(act));
}
