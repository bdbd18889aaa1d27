// The world shaders. One source, four variants: lit or not, bent by "_QOffset" or not.
// The bend is curve.h's bendViewPosition, written out in GLSL: keep the two the same.
#include "platform/render/shaders.h"

#include <string>

#include <epoxy/gl.h>

#include "platform/render/curve.h"

namespace kv::gl {
namespace {

// Light and fog are worked out per vertex: the game's models are flat-faced, so a face has one
// normal and per-pixel lighting would give the same picture at several times the cost on a
// software rasteriser. Both sides' colours are passed so that double-sided faces light correctly.
const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
layout(location = 4) in mat4 aModelView;  // per instance, made on the CPU for each camera
uniform mat4 uProjection;
uniform vec4 uColor;
uniform vec4 uQOffset;
uniform vec3 uLightDirection;  // in camera space
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uFog;  // start, end, on
out vec3 vFront;
out vec3 vBack;
out float vAlpha;
out float vFog;
void main() {
    vec4 view = aModelView * vec4(aPosition, 1.0);
    vFog = uFog.z > 0.5 ? clamp((length(view.xyz) - uFog.x) / max(uFog.y - uFog.x, 0.0001), 0.0, 1.0) : 0.0;
#if CURVED
    float ahead = max(view.z, 0.0) / CURVE_DISTANCE;
    view.xy += uQOffset.xy * (ahead * ahead);
#endif
    gl_Position = uProjection * view;
    vec4 color = aColor * uColor;
    vAlpha = color.a;
#if LIT
    vec3 n = normalize(mat3(aModelView) * aNormal);
    float facing = dot(n, -uLightDirection);
    vFront = color.rgb * (uAmbient + uLightColor * max(facing, 0.0));
    vBack = color.rgb * (uAmbient + uLightColor * max(-facing, 0.0));
#else
    vFront = color.rgb;
    vBack = color.rgb;
#endif
}
)";

const char* kMeshFragment = R"(
in vec3 vFront;
in vec3 vBack;
in float vAlpha;
in float vFog;
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
    fragColor = vec4(mix(gl_FrontFacing ? vFront : vBack, uFogColor, vFog), vAlpha);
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

unsigned link(const std::string& header, const char* vertex, const char* fragment, std::string& error) {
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

}  // namespace

unsigned compileMeshProgram(Shader shader, std::string& error) {
    const bool lit = shader == Shader::Lit || shader == Shader::World;
    std::string header = "#version 330 core\n";
    header += std::string("#define LIT ") + (lit ? "1" : "0") + "\n";
    header += std::string("#define CURVED ") + (isCurved(shader) ? "1" : "0") + "\n";
    header += "#define CURVE_DISTANCE " + std::to_string(kCurveDistance) + "\n";
    return link(header, kMeshVertex, kMeshFragment, error);
}

unsigned compileBillboardProgram(std::string& error) {
    return link("#version 330 core\n", kBillboardVertex, kBillboardFragment, error);
}

}  // namespace kv::gl
