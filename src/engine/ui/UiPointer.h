#pragma once

#include "engine/Math.h"

namespace eng {

class Button;
class GameObject;
class Input;
class Scene;

// Routes the primary pointer to the UI: a press goes to the topmost element under it; a
// start area hears the press at once, a button clicks when released over it.
class UiPointer {
  public:
    // Has the scene keep its lists of what can catch the pointer from now on, so the first
    // press in play neither allocates nor looks at every component.
    static void prepare(Scene& scene);
    void process(Scene& scene, const Input& input);

  private:
    GameObject* topmostAt(Scene& scene, const Vec2& reference) const;

    Button* pressedButton_ = nullptr;
    const void* pressedOwner_ = nullptr;
};

}  // namespace eng
