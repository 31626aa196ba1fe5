/*
 * Maps a material's shader name to a ShaderKind and holds the GLSL ES 3.00 sources for meshes, the
 * background, particles and the UI. The kind is what joins the two halves: it travels in a draw's
 * flags through the mesh vertex stage to the fragment stage, which branches on its number, so one
 * program draws differently shaded meshes. The sources are plain constants with no state of their
 * own. Attribute locations, uniform names and the layout of the block `Draw` are a contract with
 * the renderer's C++ side, and a change here needs the same change there.
 */
#include "engine/render/Shaders.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace eng {

namespace {

// Case-blind equality without a lowered copy: this runs per renderer per frame.
bool sameName(const std::string& name, std::string_view lower) {
    // The sizes must be compared first: std::equal gets no end for the second range and reads as
    // many characters of `lower` as `name` has, so a longer name would run past it. It also turns
    // most names away without looking at a character.
    return name.size() == lower.size() &&
           std::equal(name.begin(), name.end(), lower.begin(), [](char a, char b) {
               // Only the name's side is lowered, so `lower` has to be given in lower case ('G'
               // becomes 'g' and matches, while a capital in `lower` would never match). The cast
               // matters because tolower is undefined for negative values, which bytes beyond
               // ASCII are where char is signed.
               return std::tolower(static_cast<unsigned char>(a)) == b;
           });
}

}  // namespace

// Compares whole names one after the other and returns at the first match. No two tests accept the
// same name, so their order does not affect the result. A new kind also needs its branch in the
// mesh fragment shader; a number without one there is lit like the standard kind.
ShaderKind shaderKindOf(const std::string& n) {
    // "Glass" and "GLASS" match, "glass2" does not. The shader raises this kind's alpha at grazing
    // angles: with an opacity of 0.3, no outline and no highlight, a surface seen edge on gets 0.3
    // + 0.4 = 0.7 before the fade.
    if (sameName(n, "glass"))
        return ShaderKind::Glass;
    // The shader fills this kind from uv.y = 0 upwards: at an amount of 0.5 the fill is whole
    // below 0.485 and gone above 0.515. Amounts of 0 and 1 are handled apart, because the soft
    // edge alone would leave a half-filled line at the rim of an empty or a full part.
    if (sameName(n, "obstacle"))
        return ShaderKind::Obstacle;
    // Two names share this kind. Its picture is placed by the position in the parent's space
    // instead of the mesh's uv, so it runs on across neighbouring parts: with a radius of 2, x =
    // -2 reads the picture's left edge, 0 its middle and 2 its right edge.
    if (sameName(n, "map") || sameName(n, "mappart"))
        return ShaderKind::Map;
    // Whole-name equality keeps "backgroundgradient" apart from "gradient" below; with a prefix or
    // substring match the order of these tests would start to matter.
    if (sameName(n, "background") || sameName(n, "backgroundgradient"))
        return ShaderKind::Background;
    // The shader mixes the two colours by a smoothed uv.y, so a quarter of the way up only about
    // 16% of the top colour shows. It takes its alpha from the fade alone: the colours' own alpha
    // has no effect, and neither light nor fog is applied.
    if (sameName(n, "gradient"))
        return ShaderKind::Gradient;
    // The kerbs depend on the mesh's uv.x running across the road: they are solid within 0.04 of
    // either edge and gone from 0.07 on, so uv.x = 0.98 is kerb and 0.9 is not. Faces whose normal
    // has y below 0.5 get none.
    if (sameName(n, "road"))
        return ShaderKind::Road;
    // Colour times picture, returned before lighting and fog, so distance does not fade this kind
    // into the sky.
    if (sameName(n, "unlit"))
        return ShaderKind::Unlit;
    // Singular and plural both count; equality alone would send one of the spellings to Standard.
    if (sameName(n, "particles") || sameName(n, "particle"))
        return ShaderKind::Particles;
    // Takes "standard" itself, the empty name and any unknown one. Nothing is reported, so a
    // misspelt name such as "glas" shows up as an ordinary lit mesh.
    return ShaderKind::Standard;
}

namespace shader_source {

// The vertex stage reads each draw from a block (std140, as `Renderer::DrawObject`):
// every instance's object with its material, which goes on to the fragment stage unchanged.
const char* const kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
struct Object {
    mat4 model;
    mat3 normalMatrix;  // unused when flags.z: the shader inverts the model
    vec4 extra;         // x: fade
    vec4 color;
    vec4 color2;        // glass/road: rim; obstacle: fill colour
    vec4 params;        // glass: opacity, gloss; obstacle: fill amount; map: picture radius
    ivec4 flags;        // kind, has a texture, normal matrix from the model
    mat4 mapSpace;      // world to the parent's space, for pictures across a ring
};
layout(std140) uniform Draw {
    Object uObjects[64];
};
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec3 vMap;
out float vFade;
flat out vec4 vColor;
flat out vec4 vColor2;
flat out vec4 vParams;
flat out ivec2 vFlags;  // kind, has a texture
void main() {
    Object o = uObjects[gl_InstanceID];
    mat4 model = o.model;
    vFade = o.extra.x;
    vColor = o.color;
    vColor2 = o.color2;
    vParams = o.params;
    vFlags = o.flags.xy;
    mat3 normalMatrix = o.flags.z != 0 ? transpose(inverse(mat3(model))) : o.normalMatrix;
    vec4 world = model * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = normalize(normalMatrix * aNormal);
    vUv = aUv;
    vMap = (o.mapSpace * world).xyz;
    gl_Position = uViewProjection * world;
}
)";

// kind: 0 standard, 1 glass, 2 obstacle, 3 map, 5 road, 6 unlit, 7 gradient
const char* const kMeshFragment = R"(#version 300 es
precision highp float;
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec3 vMap;
in float vFade;           // multiplies the opacity of what is drawn
flat in vec4 vColor;
flat in vec4 vColor2;     // glass/road: rim; obstacle: fill colour
flat in vec4 vParams;     // glass: opacity, gloss; obstacle: fill amount; map: picture radius
flat in highp ivec2 vFlags;  // kind, has a texture
uniform vec3 uCameraPosition;
uniform vec3 uLightDirection;  // towards the light
uniform sampler2D uTexture;
uniform vec4 uSkyTop;     // the sky gradient behind the scene, as the background draws it
uniform vec4 uSkyBottom;
uniform vec2 uSkyLines;   // bottom, top as fractions of the viewport height
uniform vec2 uSkyFrame;   // viewport bottom and height in window pixels
uniform vec2 uFogRange;   // start, end in metres from the camera
uniform vec4 uShadowColor;  // tints the side turned from the light; white: no tint
uniform vec2 uLighting;     // ambient (lightmap) opacity, shadow falloff (0 hard .. 1 soft)
out vec4 fragColor;

vec3 lit(vec3 base, vec3 n, vec3 v) {
    // The falloff wraps the light round the terminator, softening the shadowed side.
    float wrap = uLighting.y;
    float diffuse = clamp((dot(n, uLightDirection) + wrap) / (1.0 + wrap), 0.0, 1.0);
    float hemi = mix(0.55, 1.0, 0.5 + 0.5 * n.y) * uLighting.x;
    vec3 h = normalize(uLightDirection + v);
    float spec = pow(max(dot(n, h), 0.0), 48.0) * 0.2;
    vec3 tint = mix(uShadowColor.rgb, vec3(1.0), diffuse);
    return base * tint * (hemi * 0.62 + 0.4 * diffuse) + spec;
}

// Far things dissolve into the very sky behind them, so distance never shows as a band
// of one flat colour across the gradient.
vec3 fogged(vec3 rgb) {
    float fog = smoothstep(uFogRange.x, uFogRange.y, length(uCameraPosition - vWorld));
    float y = (gl_FragCoord.y - uSkyFrame.x) / max(uSkyFrame.y, 1.0);
    float t = clamp((y - uSkyLines.x) / max(uSkyLines.y - uSkyLines.x, 0.0001), 0.0, 1.0);
    t = t * t * (3.0 - 2.0 * t);
    return mix(rgb, mix(uSkyBottom.rgb, uSkyTop.rgb, t), fog);
}

// Distance in pixels to the nearest edge of the uv square, for crisp outlines of parts.
float edgePixels(vec2 uv) {
    vec2 w = max(fwidth(uv), vec2(1e-5));
    vec2 d = min(uv, 1.0 - uv) / w;
    return min(d.x, d.y);
}

void main() {
    int kind = vFlags.x;
    bool hasTexture = vFlags.y != 0;
    vec3 n = normalize(vNormal);
    vec3 v = normalize(uCameraPosition - vWorld);
    if (!gl_FrontFacing) n = -n;
    float facing = clamp(dot(n, v), 0.0, 1.0);
    float fresnel = pow(1.0 - facing, 2.5);
    vec4 base = vColor;
    if (kind == 3) {
        vec2 uv = vMap.xy / (2.0 * max(vParams.x, 0.001)) + 0.5;
        if (hasTexture) base *= texture(uTexture, vec2(uv.x, 1.0 - uv.y));
    } else if (hasTexture) {
        // Pictures are stored top row first; uv.y grows upwards.
        base *= texture(uTexture, vec2(vUv.x, 1.0 - vUv.y));
    }
    if (kind == 6) {
        fragColor = vec4(base.rgb, base.a * vFade);
        return;
    }
    if (kind == 7) {
        // An object's own gradient: bottom colour at uv.y = 0, top colour at 1, unlit.
        fragColor = vec4(mix(vColor2.rgb, vColor.rgb, smoothstep(0.0, 1.0, vUv.y)), vFade);
        return;
    }
    if (kind == 1) {
        // Glass: a bright body lit mostly from within, a light outline on every part, a
        // rim light at grazing angles, a sharp highlight and a soft diagonal streak.
        vec3 h = normalize(uLightDirection + v);
        float spec = pow(max(dot(n, h), 0.0), 90.0) * vParams.y;
        float streak = pow(max(sin((vWorld.x + vWorld.y * 0.7) * 2.2), 0.0), 14.0) * 0.3 * vParams.y;
        float outline = 1.0 - smoothstep(1.0, 3.5, edgePixels(vUv));
        vec3 body = base.rgb * (0.78 + 0.22 * max(dot(n, uLightDirection), 0.0));
        body = mix(body, body * 1.18 + 0.05, vUv.y);
        vec3 rgb = body + vColor2.rgb * (fresnel * 0.8 + outline * 0.55) + vec3(spec + streak);
        float alpha = clamp(vParams.x + fresnel * 0.4 + outline * 0.35 + spec + streak, 0.0, 1.0);
        fragColor = vec4(fogged(min(rgb, vec3(1.0))), alpha * vFade);
        return;
    }
    if (kind == 2) {
        float edge = smoothstep(vParams.x - 0.015, vParams.x + 0.015, vUv.y);
        float fill = vParams.x <= 0.0 ? 0.0 : (vParams.x >= 1.0 ? 1.0 : 1.0 - edge);
        base.rgb = mix(base.rgb, vColor2.rgb, fill * vColor2.a);
        float outline = 1.0 - smoothstep(1.0, 3.0, edgePixels(vUv));
        base.rgb = mix(base.rgb, base.rgb * 0.6 + 0.4, outline * 0.35);
    }
    if (kind == 5) {
        // Road: rim-coloured kerbs along both edges of the top.
        float kerb = 1.0 - smoothstep(0.04, 0.07, min(vUv.x, 1.0 - vUv.x));
        base.rgb = mix(base.rgb, vColor2.rgb, kerb * vColor2.a * step(0.5, n.y));
    }
    vec3 rgb = lit(base.rgb, n, v);
    if (kind == 5 || kind == 3) rgb += vColor2.rgb * vColor2.a * fresnel * 0.6;
    else rgb += vec3(0.1) * fresnel;
    // Far stages fade into the sky, which keeps the one in play clear.
    fragColor = vec4(fogged(rgb), base.a * vFade);
}
)";

// Expects corners from 0 to 1 and stretches them over the whole viewport without a camera matrix,
// so the sky stays put when the camera turns. The depth sits just short of the far plane: at
// exactly 1.0 a "less" depth test against a buffer cleared to 1.0 would reject it.
const char* const kBackgroundVertex = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
out float vY;
void main() {
    vY = aCorner.y;
    gl_Position = vec4(aCorner * 2.0 - 1.0, 0.999, 1.0);
}
)";

// With lines at 0.2 and 0.8, a height of 0.35 gives t = 0.25, smoothed to about 0.16 of the top
// colour; below and above the lines the colours are flat. The lower bound on the divisor turns
// equal lines into a hard step instead of a division by zero. `fogged` in the mesh shader repeats
// this formula, and the two must stay alike or distant objects stand out against the sky.
const char* const kBackgroundFragment = R"(#version 300 es
precision highp float;
in float vY;
uniform vec4 uTop;
uniform vec4 uBottom;
uniform vec2 uLines;  // bottom, top as fractions of the height
out vec4 fragColor;
void main() {
    float t = clamp((vY - uLines.x) / max(uLines.y - uLines.x, 0.0001), 0.0, 1.0);
    t = t * t * (3.0 - 2.0 * t);
    fragColor = vec4(mix(uBottom.rgb, uTop.rgb, t), 1.0);
}
)";

// There is no model matrix, so positions must arrive in world space with each quad's size and
// facing already worked out. Colour comes per vertex too, which lets quads of several emitters
// share one draw.
const char* const kParticleVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUv;
uniform mat4 uViewProjection;
out vec4 vColor;
out vec2 vUv;
void main() {
    vColor = aColor;
    vUv = aUv;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// uRound holds for a whole draw, so round and square particles need separate ones. The disc needs
// uvs from 0 to 1 over the quad: it is solid up to 0.6 of the radius, half as opaque at 0.8 and
// clear from 1.0 out to the corners. Nothing is discarded, so the soft rim relies on blending, and
// clear corners would still write depth if depth writes were on.
const char* const kParticleFragment = R"(#version 300 es
precision mediump float;
in vec4 vColor;
in vec2 vUv;
uniform bool uRound;
out vec4 fragColor;
void main() {
    float a = 1.0;
    if (uRound) a = 1.0 - smoothstep(0.6, 1.0, length(vUv * 2.0 - 1.0));
    fragColor = vec4(vColor.rgb, vColor.a * a);
}
)";

// The UI's quads (images and glyphs), one UiBatch::Quad an instance, each placed by a 2D
// transform of its own rectangle (scale and turn about the pivot); rounded corners, circles
// and fills are cut in the fragment shader.
const char* const kUiVertex = R"(#version 300 es
layout(location = 0) in vec2 aCorner;  // 0..1 across the quad
layout(location = 1) in vec4 aAxes;    // local x and y axes in viewport pixels
layout(location = 2) in vec2 aOrigin;  // the local origin in viewport pixels
layout(location = 3) in vec4 aLocal;   // the quad's min and max corner in local units
layout(location = 4) in vec4 aUvRect;  // u0, v0, u1, v1
layout(location = 5) in vec4 aColor;
layout(location = 6) in vec4 aShape;   // half size, corner radius, pixel (local units)
layout(location = 7) in vec4 aStyle;   // kind, fill method, fill amount, textured
uniform vec2 uViewport;
out vec2 vLocal;
out vec2 vCorner;
out vec2 vUv;
flat out vec4 vColor;
flat out vec4 vShape;
flat out vec4 vStyle;
void main() {
    vCorner = aCorner;
    vLocal = mix(aLocal.xy, aLocal.zw, aCorner);
    vUv = mix(aUvRect.xy, aUvRect.zw, aCorner);
    vColor = aColor;
    vShape = aShape;
    vStyle = aStyle;
    mat3 toPixels = mat3(vec3(aAxes.xy, 0.0), vec3(aAxes.zw, 0.0), vec3(aOrigin, 1.0));
    vec2 p = (toPixels * vec3(vLocal, 1.0)).xy;
    gl_Position = vec4(p / uViewport * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Kind 0 an image (colour, picture, rounded corners, fill), 1 a text glyph (alpha from the
// atlas' red channel).
const char* const kUiFragment = R"(#version 300 es
precision highp float;
in vec2 vLocal;
in vec2 vCorner;
in vec2 vUv;
flat in vec4 vColor;
flat in vec4 vShape;
flat in vec4 vStyle;
uniform sampler2D uTexture;  // an image's picture, its run's first (textured 1)
uniform sampler2D uTexture2;  // its second (textured 2)
uniform sampler2D uTexture3;  // its third (textured 3)
uniform sampler2D uAtlas;    // the glyphs
out vec4 fragColor;
void main() {
    if (vStyle.x > 0.5) {
        float a = texture(uAtlas, vUv).r;
        fragColor = vec4(vColor.rgb, vColor.a * a);
        return;
    }
    vec2 halfSize = vShape.xy;
    float pixel = vShape.w;
    float fillAmount = vStyle.z;
    vec4 c = vColor;
    if (vStyle.w > 0.5) {
        vec2 uv = vec2(vUv.x, 1.0 - vUv.y);
        c *= vStyle.w > 2.5   ? texture(uTexture3, uv)
             : vStyle.w > 1.5 ? texture(uTexture2, uv)
                              : texture(uTexture, uv);
    }
    float r = min(vShape.z, min(halfSize.x, halfSize.y));
    vec2 q = abs(vLocal) - halfSize + r;
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
    float coverage = r > 0.0 ? clamp(0.5 - d / pixel, 0.0, 1.0) : 1.0;
    if (vStyle.y > 1.5) {
        // Clockwise from the top.
        float angle = atan(vLocal.x, vLocal.y);
        if (angle < 0.0) angle += 6.28318530718;
        coverage *= step(angle / 6.28318530718, fillAmount);
    } else if (vStyle.y > 0.5) {
        coverage *= clamp((fillAmount - vCorner.x) * halfSize.x * 2.0 / pixel + 0.5, 0.0, 1.0);
    }
    fragColor = vec4(c.rgb, c.a * coverage);
}
)";

}  // namespace shader_source

}  // namespace eng
