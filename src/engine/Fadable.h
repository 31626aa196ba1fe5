#pragma once

namespace eng {

// Something with an alpha that a fade tween can drive (UI images and texts).
class Fadable {
  public:
    virtual ~Fadable() = default;
    virtual float alpha() const = 0;
    virtual void setAlpha(float alpha) = 0;
};

}  // namespace eng
