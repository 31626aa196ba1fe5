#pragma once

#include <cstdint>

namespace eng {

class GameObject;
class Scene;

// Base of every scene component. The scene calls awake() when the component is created,
// start() before its first update, update() once a frame while it is active and enabled,
// onEnable()/onDisable() when that changes, and onDestroy() when it is removed.
// A component that does not override update() leaves the frame's update list after its
// start, so it costs nothing per frame.
class Component {
  public:
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject* gameObject() const { return gameObject_; }
    Scene& scene() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;

  protected:
    Component() = default;

    virtual void awake() {}
    virtual void start() {}
    // The base marks the component as having no update of its own.
    virtual void update() { hasUpdate_ = false; }
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}

  private:
    friend class GameObject;
    friend class Scene;

    void refreshLiveState();
    // In the scene's update list: live, and either not started or with an update.
    bool wantsUpdates() const { return live_ && !destroyed_ && (!started_ || hasUpdate_); }

    GameObject* gameObject_ = nullptr;
    unsigned long long order_ = 0;  // creation order, from the scene
    std::uint64_t typeLists_ = 0;   // the scene's kept type lists this component belongs to
    bool hasUpdate_ = true;         // false once the base update() has run
    bool listed_ = false;           // in the scene's update list
    bool enabled_ = true;
    bool started_ = false;
    bool live_ = false;  // last reported isActiveAndEnabled(), for enable/disable calls
    bool destroyed_ = false;
};

}  // namespace eng
