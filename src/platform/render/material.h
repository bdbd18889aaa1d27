// A material: colour, named vector parameters (the world shader reads "_QOffset") and a shader choice.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

namespace kv {

enum class Shader {
    Lit,         // directional light + ambient + fog, vertex colour times material colour
    Unlit,       // vertex colour times material colour, fog only
    World,       // Lit, with the vertices bent by "_QOffset" (see curve.h)
    WorldUnlit,  // Unlit, bent by "_QOffset"
};

// Whether a shader bends its vertices by "_QOffset".
constexpr bool isCurved(Shader s) {
    return s == Shader::World || s == Shader::WorldUnlit;
}

class Material {
  public:
    explicit Material(glm::vec4 color = glm::vec4(1.0f), Shader shader = Shader::Lit, std::string name = {})
        : name_(std::move(name)), color_(color), shader_(shader) {}

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const glm::vec4& color() const { return color_; }
    void setColor(const glm::vec4& c) { color_ = c; }
    Shader shader() const { return shader_; }
    void setShader(Shader s) { shader_ = s; }
    // Blended after the opaque objects, back to front, without depth writes; colour alpha applies.
    bool transparent() const { return transparent_; }
    void setTransparent(bool t) { transparent_ = t; }
    // Draws both faces of each triangle (thin cards, flat signs); otherwise back faces are culled.
    bool doubleSided() const { return doubleSided_; }
    void setDoubleSided(bool d) { doubleSided_ = d; }

    // Named vector parameters. Setting an existing name allocates nothing, so it is safe per frame.
    void setVector(std::string_view name, const glm::vec4& value);
    // The value, or (0,0,0,0) when the name was never set.
    glm::vec4 getVector(std::string_view name) const;
    bool hasVector(std::string_view name) const;
    const std::vector<std::pair<std::string, glm::vec4>>& vectors() const { return vectors_; }

    // A separate material with the same values (a renderer's own copy).
    std::shared_ptr<Material> clone() const { return std::make_shared<Material>(*this); }

  private:
    std::string name_;
    glm::vec4 color_;
    Shader shader_;
    bool transparent_ = false;
    bool doubleSided_ = false;
    std::vector<std::pair<std::string, glm::vec4>> vectors_;
};

using MaterialPtr = std::shared_ptr<Material>;

// Shorthand for std::make_shared<Material>(color, shader, name).
MaterialPtr makeMaterial(glm::vec4 color, Shader shader = Shader::Lit, std::string name = {});

}  // namespace kv
