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
    // Multiplies the material's opacity for this renderer alone (0 gone .. 1 as the material
    // says), so renderers sharing one material can fade apart and still be drawn together.
    float fade = 1.0f;
    // Small see-through pieces whose order among themselves does not matter (flying glass):
    // all visible ones of one mesh and material are drawn together, behind-first as a group.
    bool batchAsGroup = false;

    bool visible() const { return isActiveAndEnabled(); }
};

}  // namespace eng
