#pragma once

namespace eng {

class GameObject;
class Scene;

// Base of every scene component. The scene calls awake() when the component is created,
// start() before its first update, update() once a frame while it is active and enabled,
// onEnable()/onDisable() when that changes, and onDestroy() when it is removed.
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
    virtual void update() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}

  private:
    friend class GameObject;
    friend class Scene;

    void refreshLiveState();

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool started_ = false;
    bool live_ = false;  // last reported isActiveAndEnabled(), for enable/disable calls
    bool destroyed_ = false;
};

}  // namespace eng
