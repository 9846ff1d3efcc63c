/*
 * Turns pairs of GLSL sources into linked GL programs and holds the GLSL text for those programs.
 * Build sends both stages through Compile, links them, and replaces the program a GLProgram holds
 * only once linking has succeeded. Sources that open with a version line suit the Build without a
 * prelude. The lit and UI sources have none, so a prelude must supply it along with the
 * LIGHT_PER_VERTEX or UI_SAMPLE and UI_FILL macros, and the lit stages also need the kLitCommon
 * text ahead of them for LightAt and FogKeep. Everything here except the text needs a current GL
 * context.
 */
#include "platform/render/GLShaders.h"

#include "platform/engine/Log.h"

#include <vector>

namespace eng
{

namespace
{

// Returns a shader object the caller must delete, or 0 after logging the driver's message; GL
// never hands out 0 as a shader name, so it serves as the failure value. `name` appears only in
// that message.
GLuint Compile(const char* name, GLenum stage, const char* prelude, const char* source)
{
    GLuint shader = glCreateShader(stage);
    // GL joins the two strings in this order before compiling, so a version line in the prelude
    // comes ahead of all other text, as GLSL requires. An empty prelude adds nothing, which leaves
    // a source's own version line first. The null lengths below tell GL that both strings end at
    // their terminator.
    const char* parts[2] = {prelude, source};
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    // glCompileShader returns nothing, so the outcome has to be asked for. `ok` starts at 0, so a
    // query that writes nothing counts as a failure.
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok)
    {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // The reported length includes the terminator and is 0 when the driver has no message.
        // Keeping at least one zeroed char means log.data() is still a valid empty string then; a
        // length of 120 gives 120 chars.
        std::vector<char> log(size_t(length > 1 ? length : 1), '\0');
        glGetShaderInfoLog(shader, GLsizei(log.size()), nullptr, log.data());
        Log::Error(std::string("shader ") + name + (stage == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
                   " did not compile: " + log.data());
        // The failed object is released here because the caller gets only 0 and could not delete
        // it.
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

// Releases the program, so the context that owns it must still be current at this point. When
// mProgram is 0 no GL call is made, and such an object can be destroyed without a context.
GLProgram::~GLProgram()
{
    if (mProgram) glDeleteProgram(mProgram);
}

// For sources that are complete on their own, version line included. The empty prelude makes GL
// see exactly the text passed in.
bool GLProgram::Build(const char* name, const char* vertexSource, const char* fragmentSource)
{
    return Build(name, std::string(), vertexSource, fragmentSource);
}

// All or nothing: on a compile or link failure mProgram keeps its old value, so an earlier program
// stays usable, and false is returned. After a success the old program is gone, and uniform
// locations taken from it must be looked up again. One prelude goes to both stages so that their
// macros agree: with UI_FILL on in the fragment stage alone, vFill would have no matching vertex
// output and the link would fail.
bool GLProgram::Build(const char* name, const std::string& prelude, const char* vertexSource,
                      const char* fragmentSource)
{
    // Both stages are compiled before either result is checked, so one failed build logs the
    // errors of both.
    GLuint vs = Compile(name, GL_VERTEX_SHADER, prelude.c_str(), vertexSource);
    GLuint fs = Compile(name, GL_FRAGMENT_SHADER, prelude.c_str(), fragmentSource);
    if (!vs || !fs)
    {
        // One stage may have compiled while the other failed; the survivor would leak without
        // this.
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Deleting an attached shader only marks it: GL keeps it until the program goes, then frees
    // both. Doing it before the status check covers success and failure alike, with no detach
    // needed.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    // Two stages that compile can still fail here, for instance when an input of the fragment
    // stage differs in type from the vertex output of the same name.
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok)
    {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        // Same one-char minimum as in Compile, for a driver that reports no message.
        std::vector<char> log(size_t(length > 1 ? length : 1), '\0');
        glGetProgramInfoLog(program, GLsizei(log.size()), nullptr, log.data());
        Log::Error(std::string("shader program ") + name + " did not link: " + log.data());
        glDeleteProgram(program);
        return false;
    }
    // Only now is the new program known to be good. If the old one is still in use by the context,
    // GL puts off its deletion until another takes its place.
    if (mProgram) glDeleteProgram(mProgram);
    mProgram = program;
    return true;
}

namespace GLShaderSource
{

// Lights and fog, shared by both stages: lights per vertex at the cheapest quality, per pixel
// above; fog always per pixel.
const char* const kLitCommon = R"(
uniform vec3 uAmbient;       // flat ambient, or the sky's half of the hemisphere
uniform vec3 uAmbientGround; // the ground's half
uniform bool uHemisphere;
uniform bool uSunOn;
uniform vec3 uToSun;      // unit vector toward the light
uniform vec3 uSunColor;   // colour × intensity
uniform int uPointCount;
uniform vec4 uPointPositionRange[8];
uniform vec3 uPointColor[8];
uniform int uFogMode;     // 0 off, 1 linear, 2 exponential, 3 exponential squared
uniform vec3 uFogColor;
uniform vec3 uFogParams;  // start, end, density
uniform vec3 uCameraPosition;

vec3 LightAt(vec3 world, vec3 n, float sunVisibility)
{
    vec3 light = uHemisphere ? mix(uAmbientGround, uAmbient, n.y * 0.5 + 0.5) : uAmbient;
    if (uSunOn)
        light += uSunColor * max(dot(n, uToSun), 0.0) * sunVisibility;
    for (int i = 0; i < uPointCount; ++i)
    {
        vec3 toLight = uPointPositionRange[i].xyz - world;
        float range = uPointPositionRange[i].w;
        float d = length(toLight);
        float falloff = clamp(1.0 - (d * d) / (range * range), 0.0, 1.0);
        falloff *= falloff;
        light += uPointColor[i] * max(dot(n, toLight / max(d, 1e-4)), 0.0) * falloff;
    }
    return light;
}

// The share of the surface's own colour the fog leaves.
float FogKeep(vec3 world)
{
    if (uFogMode == 0)
        return 1.0;
    float dist = length(world - uCameraPosition);
    if (uFogMode == 1)
        return clamp((uFogParams.y - dist) / max(uFogParams.y - uFogParams.x, 1e-4), 0.0, 1.0);
    if (uFogMode == 2)
        return exp(-uFogParams.z * dist);
    return exp(-(uFogParams.z * dist) * (uFogParams.z * dist));
}
)";

// World space stays left-handed; only the view-projection matrix carries the flip to GL.
const char* const kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aTangent;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec2 aUv;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
uniform vec4 uUvTransform; // xy scale, zw offset
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec2 vUv;
out vec4 vShadow;
out vec3 vLight;
void main()
{
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vColor = aColor;
    vUv = aUv * uUvTransform.xy + uUvTransform.zw;
#if LIGHT_PER_VERTEX
    vShadow = vec4(0.0);
    vLight = LightAt(vWorld, normalize(vNormal), 1.0);
#else
    vShadow = uLightViewProjection * world;
    vLight = vec3(1.0);
#endif
    gl_Position = uViewProjection * world;
}
)";

// Order matters: light scales the albedo, emission is added unlit, then fog covers both, so
// glowing surfaces also fade with distance; alpha is left alone. Linear fog from 20 to 100 keeps
// (100 - 60) / 80 = 0.5 of the colour at distance 60. Shadows dim only the sun's term, and only in
// the per-pixel variant: with 3 of 9 taps lit and strength 0.6, the sun counts 0.4 + 0.6 / 3 =
// 0.6. Points outside the shadow map count as lit. The sampler2DShadow needs a depth texture with
// its compare mode on. Interpolation shortens vNormal, hence the normalize.
const char* const kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
in vec4 vShadow;
in vec3 vLight;
uniform vec4 uColor;
uniform sampler2D uTexture;
uniform bool uUseVertexColor;
uniform bool uUnlit;
uniform vec3 uEmissive;
uniform bool uShadowOn;
uniform bool uSoftShadows;
uniform sampler2DShadow uShadowMap;
uniform float uShadowStrength;
uniform vec2 uShadowTexel;
out vec4 oColor;

// 3x3 filtered taps round the point, a texel apart, or two apart for a wider, softer edge at
// the same cost (each tap already blends four texels).
float SunVisibility()
{
    vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    p.z -= 0.0015; // keeps lit surfaces from shadowing themselves
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0)
        return 1.0;
    vec2 step = uShadowTexel * (uSoftShadows ? 2.0 : 1.0);
    float lit = 0.0;
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x)
            lit += texture(uShadowMap, vec3(p.xy + vec2(x, y) * step, p.z));
    return mix(1.0, lit / 9.0, uShadowStrength);
}

void main()
{
    vec4 albedo = uColor * texture(uTexture, vUv);
    if (uUseVertexColor)
        albedo *= vColor;
    vec3 rgb = albedo.rgb;
#if LIGHT_PER_VERTEX
    if (!uUnlit)
        rgb *= vLight;
#else
    if (!uUnlit)
        rgb *= LightAt(vWorld, normalize(vNormal), uShadowOn ? SunVisibility() : 1.0);
#endif
    rgb += uEmissive;
    // Per pixel in both: the ground's triangles reach far past the fog, so their corners alone
    // would fog all of them.
    rgb = mix(uFogColor, rgb, FogKeep(vWorld));
    oColor = vec4(rgb, albedo.a);
}
)";

// Reads the position from location 0, as kLitVertex does, so a vertex array set up for the lit
// program works here unchanged. The matrix is the model and light transforms already multiplied
// together; it must match uModel and uLightViewProjection in the lit pass, or shadows would shift
// away from their casters.
const char* const kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
uniform mat4 uLightModelViewProjection;
void main()
{
    gl_Position = uLightModelViewProjection * vec4(aPosition, 1.0);
}
)";

// Empty because depth is written without any shader code, and with no output declared no colour
// attachment is needed. Nothing is discarded by alpha, so a textured cut-out casts the shadow of
// its whole triangle.
const char* const kShadowFragment = R"(#version 330 core
void main()
{
}
)";

// There is no model matrix: positions arrive in world space, with the quads' corners already
// placed, and pass straight on for the fog distance. The inputs follow the field order of
// ParticleVertex: position at float 0, uv at float 3, colour at float 5, nine floats in all.
// Locations 1 and 2 mean something else than in kLitVertex, so a mesh's vertex array does not fit.
const char* const kParticleVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
out vec3 vWorld;
void main()
{
    vUv = aUv;
    vColor = aColor;
    vWorld = aPosition;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// Fog fades billboards the way it fades meshes: toward the fog colour when alpha blended,
// toward nothing when additive (adding fog colour would brighten the distance).
const char* const kParticleFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
in vec3 vWorld;
uniform sampler2D uTexture;
uniform int uFogMode;
uniform vec3 uFogColor;
uniform vec3 uFogParams;
uniform vec3 uCameraPosition;
uniform bool uAdditive;
out vec4 oColor;
void main()
{
    vec4 c = texture(uTexture, vUv) * vColor;
    if (uFogMode != 0)
    {
        float dist = length(vWorld - uCameraPosition);
        float keep = 1.0;
        if (uFogMode == 1)
            keep = clamp((uFogParams.y - dist) / max(uFogParams.y - uFogParams.x, 1e-4), 0.0, 1.0);
        else if (uFogMode == 2)
            keep = exp(-uFogParams.z * dist);
        else
            keep = exp(-(uFogParams.z * dist) * (uFogParams.z * dist));
        c.rgb = uAdditive ? c.rgb * keep : mix(uFogColor, c.rgb, keep);
    }
    oColor = c;
}
)";

// The UI stages start without a version line: the prelude brings it and two defines that pick
// what a batch needs, so a plain quad runs none of the fill or distance-field maths per pixel.
// UI_SAMPLE: 0 the vertex colour alone, 1 texture times colour, 2 distance-field text, 3 either
// of the last two by the uniform uDistanceField. UI_FILL 1 masks the quad by its fill.
const char* const kUiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec4 aFill;
uniform mat4 uProjection;
#if UI_SAMPLE != 0
out vec2 vUv;
#endif
out vec4 vColor;
#if UI_FILL
out vec2 vLocal;
out vec4 vFill;
#endif
void main()
{
#if UI_SAMPLE != 0
    vUv = aUv;
#endif
    vColor = aColor;
#if UI_FILL
    vLocal = aLocal;
    vFill = aFill;
#endif
    gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

// Fill: x method (0 none, 1 horizontal, 2 vertical, 3 radial), y origin, z amount, w clockwise.
const char* const kUiFragment = R"(
#if UI_SAMPLE != 0
in vec2 vUv;
uniform sampler2D uTexture;
#endif
in vec4 vColor;
#if UI_FILL
in vec2 vLocal;
in vec4 vFill;
#endif
#if UI_SAMPLE == 3
uniform bool uDistanceField;
#endif
out vec4 oColor;
const float kTwoPi = 6.28318530718;
#if UI_SAMPLE >= 2
vec4 DistanceFieldText()
{
    float d = texture(uTexture, vUv).r;
    float w = clamp(fwidth(d) * 0.7, 0.004, 0.25);
    return vec4(vColor.rgb, vColor.a * smoothstep(0.5 - w, 0.5 + w, d));
}
#endif
void main()
{
#if UI_FILL
    int method = int(vFill.x + 0.5);
    int origin = int(vFill.y + 0.5);
    float amount = vFill.z;
    if (method == 1)
    {
        float t = origin == 0 ? vLocal.x : 1.0 - vLocal.x;
        if (t > amount)
            discard;
    }
    else if (method == 2)
    {
        float t = origin == 0 ? vLocal.y : 1.0 - vLocal.y;
        if (t > amount)
            discard;
    }
    else if (method == 3)
    {
        vec2 d = vLocal - vec2(0.5);
        float angle = atan(d.y, d.x); // counter-clockwise from +x
        float start = origin == 0 ? -0.25 * kTwoPi : origin == 1 ? 0.0 : origin == 2 ? 0.25 * kTwoPi : 0.5 * kTwoPi;
        float swept = vFill.w > 0.5 ? start - angle : angle - start;
        swept = mod(swept + 2.0 * kTwoPi, kTwoPi);
        if (swept > amount * kTwoPi)
            discard;
    }
#endif
#if UI_SAMPLE == 0
    oColor = vColor;
#elif UI_SAMPLE == 1
    oColor = texture(uTexture, vUv) * vColor;
#elif UI_SAMPLE == 2
    oColor = DistanceFieldText();
#else
    if (uDistanceField)
        oColor = DistanceFieldText();
    else
        oColor = texture(uTexture, vUv) * vColor;
#endif
}
)";

// Takes no attributes, but a core profile still wants a vertex array bound; draw exactly 3
// vertices. Ids 0, 1 and 2 give p = (0,0), (2,0) and (0,2), hence corners (-1,-1), (3,-1) and
// (-1,3). The parts beyond 1 are clipped, so vUv runs from 0 to 1 across the visible area. Depth
// lands mid-range, so a depth test left on could reject pixels.
const char* const kFullscreenVertex = R"(#version 330 core
out vec2 vUv;
void main()
{
    // One triangle that covers the screen.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kBlendFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uCurrent;
uniform sampler2D uHistory;
uniform float uHistoryWeight;
out vec4 oColor;
void main()
{
    vec4 current = texture(uCurrent, vUv);
    oColor = uHistoryWeight > 0.0 ? mix(current, texture(uHistory, vUv), uHistoryWeight) : current;
}
)";

// Two triangles over the screen (a rectangle a software rasteriser can fill on its fast path,
// unlike one oversized triangle).
const char* const kQuadVertex = R"(#version 330 core
out vec2 vUv;
void main()
{
    const vec2 corners[6] = vec2[6](vec2(0, 0), vec2(0, 1), vec2(1, 1), vec2(0, 0), vec2(1, 1), vec2(1, 0));
    vec2 p = corners[gl_VertexID];
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The scene scaled up to the window: one filtered fetch a pixel and nothing else, the form
// software rasterisers draw on their fast path for copies.
const char* const kCopyFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uSource;
out vec4 oColor;
void main()
{
    oColor = texture(uSource, vUv);
}
)";

// The sky behind the scene: a screen-covering triangle at the far plane, so only pixels no item
// covered are shaded; each carries its world direction.
const char* const kSkyVertex = R"(#version 330 core
uniform mat4 uInverseViewProjection;
out vec3 vRay;
void main()
{
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vec4 nearPoint = uInverseViewProjection * vec4(p, -1.0, 1.0);
    vec4 farPoint = uInverseViewProjection * vec4(p, 1.0, 1.0);
    vRay = farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Zenith colour down to the haze at the horizon (the fog's colour, so fogged distance meets
// it), a glow round the sun and its disc.
const char* const kSkyFragment = R"(#version 330 core
in vec3 vRay;
uniform vec3 uZenith;
uniform vec3 uHaze;
uniform bool uSunOn;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform float uSunCos; // cosine of the disc's angular radius
out vec4 oColor;
void main()
{
    vec3 d = normalize(vRay);
    float below = 1.0 - clamp(d.y, 0.0, 1.0);
    vec3 sky = mix(uHaze, uZenith, 1.0 - below * below * below);
    if (uSunOn)
    {
        float c = max(dot(d, uToSun), 0.0);
        // Powers by squaring: pow() costs an exp and a log a pixel on a software rasteriser.
        float c2 = c * c, c4 = c2 * c2, c8 = c4 * c4, c16 = c8 * c8, c32 = c16 * c16;
        float c128 = c32 * c32 * c32 * c32;
        sky += uSunColor * (0.30 * c8 * c2 + 0.45 * c128 * c32 * c16 * c4);
        float disc = smoothstep(uSunCos - 0.00015, uSunCos + 0.00015, c);
        sky = mix(sky, vec3(1.0, 0.98, 0.92) + uSunColor * 0.2, disc);
    }
    oColor = vec4(sky, 1.0);
}
)";

} // namespace GLShaderSource

} // namespace eng
