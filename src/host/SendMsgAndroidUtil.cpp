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
