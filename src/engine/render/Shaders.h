#pragma once

#include <string>

namespace eng {

// The mesh shaders a material can name (Material::shader). Names are matched without regard
// to case; an unknown name draws as "standard".
//   "standard"   lit colour (Material::color) times the main texture
//   "glass"      translucent glass: "_FillColor" (else the colour), rim "_RimColor" or
//                "_FillRimColor", "_Opacity" (0..1, default the colour's alpha or 0.55),
//                "_Gloss" (highlight strength, default 1); drawn sorted back to front
//   "obstacle"   solid lit colour ("_Color", else the colour) covered from uv.y = 0 up by
//                "_FillColor" as "_FillAmount" goes from 0 to 1
//   "map"        a picture ("_FillTex" = the main texture) laid flat across the parent
//                object's xy plane, so the parts of one ring show one picture; also "mapPart"
//   "background" a full-screen gradient behind everything: "_GradientBottomColor" below
//                "_BottomLine", "_GradientTopColor" above "_TopLine", blended between (lines
//                in pixels of the 1920-high reference screen, from the bottom)
//   "gradient"   the same two colours on the object's own mesh, bottom (uv.y = 0) to top
//   "road"       lit colour and texture with a rim light "_RimColor" (or "_FillRimColor")
//   "unlit"      colour times texture, no light; translucent when the colour's alpha < 1
//   "particles"  used by the particle systems
enum class ShaderKind {
    Standard,
    Glass,
    Obstacle,
    Map,
    Background,
    Gradient,
    Road,
    Unlit,
    Particles
};

ShaderKind shaderKindOf(const std::string& name);

namespace shader_source {
extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
extern const char* const kBackgroundVertex;
extern const char* const kBackgroundFragment;
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;
extern const char* const kUiVertex;
extern const char* const kUiFragment;
}  // namespace shader_source

}  // namespace eng
