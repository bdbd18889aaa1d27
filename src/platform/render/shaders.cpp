// The world shaders. One source, built for each combination the renderer asks for: lit or not,
// bent by "_QOffset" or not, with fog or not, both sides coloured or only the front, blended or
// opaque, and colour per face or interpolated. Each leaves out what it does not need, because on
// a software rasteriser every value passed from vertex to pixel costs on every triangle and pixel.
// The bend is curve.h's bendViewPosition, written out in GLSL: keep the two the same.
// The sources are written in the common ground of GLSL 3.30 core and GLSL ES 3.00 (explicit
// attribute locations, one fragment output, no built-ins either lacks); only the preamble of
// gl_api.h differs between a desktop and an ES context.
#include "platform/render/shaders.h"

#include <string>

#include "platform/render/curve.h"
#include "platform/render/gl.h"

namespace kv::gl {
namespace {

// Light and fog are worked out per vertex: the game's models are flat-faced, so a face has one
// normal and per-pixel lighting would give the same picture at several times the cost on a
// software rasteriser. Double-sided faces get both sides' colours so that each side lights
// correctly. A mesh whose faces each take their last vertex's values (MeshVariant::flat) passes
// the colour flat: nothing to interpolate, and neighbouring faces may share their other corners.
const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 4) in mat4 aModelView;  // per instance, made on the CPU for each camera
uniform mat4 uProjection;
uniform vec4 uColor;
uniform vec4 uQOffset;
uniform vec3 uLightDirection;  // in camera space
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec2 uFog;  // start, end
FACE out vec3 vFront;
#if TWO_SIDED
FACE out vec3 vBack;
#endif
#if ALPHA
FACE out float vAlpha;
#endif
#if FOG
out float vFog;
#endif
void main() {
    vec4 view = aModelView * vec4(aPosition, 1.0);
#if FOG
    vFog = clamp((length(view.xyz) - uFog.x) / max(uFog.y - uFog.x, 0.0001), 0.0, 1.0);
#endif
#if CURVED
    float ahead = max(view.z, 0.0) / CURVE_DISTANCE;
    view.xy += uQOffset.xy * (ahead * ahead);
#endif
    gl_Position = uProjection * view;
    vec4 color = aColor * uColor;
#if ALPHA
    vAlpha = color.a;
#endif
#if LIT
    vec3 n = normalize(mat3(aModelView) * aNormal);
    float facing = dot(n, -uLightDirection);
    vFront = color.rgb * (uAmbient + uLightColor * max(facing, 0.0));
#if TWO_SIDED
    vBack = color.rgb * (uAmbient + uLightColor * max(-facing, 0.0));
#endif
#else
    vFront = color.rgb;
#if TWO_SIDED
    vBack = color.rgb;
#endif
#endif
}
)";

const char* kMeshFragment = R"(
FACE in vec3 vFront;
#if TWO_SIDED
FACE in vec3 vBack;
#endif
#if ALPHA
FACE in float vAlpha;
#endif
#if FOG
in float vFog;
#endif
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
#if TWO_SIDED
    vec3 c = gl_FrontFacing ? vFront : vBack;
#else
    vec3 c = vFront;
#endif
#if FOG
    c = mix(c, uFogColor, vFog);
#endif
#if ALPHA
    fragColor = vec4(c, vAlpha);
#else
    fragColor = vec4(c, 1.0);
#endif
}
)";

const char* kBillboardVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aCenterSize;  // world centre, size
layout(location = 2) in vec4 aColor;
uniform mat4 uView;
uniform mat4 uProjection;
out vec4 vColor;
out vec2 vCorner;
void main() {
    vec4 view = uView * vec4(aCenterSize.xyz, 1.0);
    view.xy += aCorner * aCenterSize.w;
    gl_Position = uProjection * view;
    vColor = aColor;
    vCorner = aCorner;
}
)";

const char* kBillboardFragment = R"(
in vec4 vColor;
in vec2 vCorner;
out vec4 fragColor;
void main() {
    // Round soft puffs rather than squares.
    float r = length(vCorner) * 2.0;
    if (r > 1.0) discard;
    fragColor = vec4(vColor.rgb, vColor.a * (1.0 - r * r));
}
)";

unsigned compileStage(GLenum type, const std::string& source, std::string& error) {
    const GLuint s = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

unsigned compileMeshProgram(Shader shader, const MeshVariant& variant, GlApi api, std::string& error) {
    const bool lit = shader == Shader::Lit || shader == Shader::World;
    auto flag = [](const char* name, bool on) {
        return std::string("#define ") + name + (on ? " 1\n" : " 0\n");
    };
    std::string header(glslPreamble(api));
    header += flag("LIT", lit) + flag("CURVED", isCurved(shader)) + flag("FOG", variant.fog) +
              flag("TWO_SIDED", variant.twoSided) + flag("ALPHA", variant.alpha);
    header += variant.flat ? "#define FACE flat\n" : "#define FACE\n";
    header += "#define CURVE_DISTANCE " + std::to_string(kCurveDistance) + "\n";
    return linkProgram(header, kMeshVertex, kMeshFragment, error);
}

unsigned compileBillboardProgram(GlApi api, std::string& error) {
    return linkProgram(std::string(glslPreamble(api)), kBillboardVertex, kBillboardFragment, error);
}

unsigned linkProgram(const std::string& header, const char* vertex, const char* fragment,
                     std::string& error) {
    const GLuint vs = compileStage(GL_VERTEX_SHADER, header + vertex, error);
    if (!vs) return 0;
    const GLuint fs = compileStage(GL_FRAGMENT_SHADER, header + fragment, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    const GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("shader link: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

}  // namespace kv::gl
