#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Material.h"

namespace eng {

// Draws a mesh, named from the drawing layer's mesh library ("ringPart", "sphere", ...), with
// a material. Visible while its object is active and the renderer is enabled.
class MeshRenderer : public Component {
  public:
    std::string mesh;
    MaterialPtr material;

    bool visible() const { return isActiveAndEnabled(); }
};

}  // namespace eng
