// Jan and Avni: the jointed parts the poses drive, and two bodies nobody could confuse.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "content/character_pose.h"
#include "content/characters.h"

namespace {

using content::Model;

// Builds both characters once, on first use, and checks their rest-pose models: the part tree and
// sockets that posing depends on, then the differences in size, outline and colour that tell the
// two apart. Colours are compared part by part through colourShares() and colourOverlap(). The
// last test builds a body from an altered look, to show that the builder follows its input beyond
// these two.
const Model& jan() {
    static const Model m = content::buildJan();
    return m;
}
const Model& avni() {
    static const Model m = content::buildAvni();
    return m;
}

// Share of the triangles of a part that carry each colour (rounded), for comparing looks.
std::map<uint32_t, float> colourShares(const kv::MeshData& mesh) {
    std::map<uint32_t, float> shares;
    // A triangle takes the colour of its first vertex and counts the same whatever its area. An
    // empty mesh skips the loop, so there is no division by zero.
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const glm::vec4 c = mesh.vertices[mesh.indices[t]].color;
        // Packs each channel into 5 bits, so near shades share a key. Colour (1, 0.5, 0) becomes
        // 31, 15 and 0, giving 31 * 1024 + 15 * 32 = 32224. Channels must lie in 0 to 1, or they
        // spill into their neighbour's bits.
        const uint32_t key = (static_cast<uint32_t>(c.r * 31) << 10) |
                             (static_cast<uint32_t>(c.g * 31) << 5) | static_cast<uint32_t>(c.b * 31);
        shares[key] += 1.0f / static_cast<float>(mesh.triangleCount());
    }
    return shares;
}

// Adds up the smaller share of each colour found in both meshes: 1 for the same mix, 0 for nothing
// in common. With 70% red and 30% blue against 50% red and 50% green, the result is 0.5.
float colourOverlap(const kv::MeshData& a, const kv::MeshData& b) {
    const auto sa = colourShares(a), sb = colourShares(b);
    float overlap = 0.0f;
    for (const auto& [key, share] : sa)
        if (auto it = sb.find(key); it != sb.end()) overlap += std::min(share, it->second);
    return overlap;
}

TEST(Characters, HaveEveryJointAsANamedPartInTheRightHierarchy) {
    for (const Model* m : {&jan(), &avni()}) {
        SCOPED_TRACE(m->name);
        std::set<std::string> names;
        for (const content::ModelPart& p : m->parts) names.insert(p.name);
        for (int j = 0; j < content::kJointCount; ++j)
            EXPECT_GE(m->find(content::jointName(static_cast<content::Joint>(j))), 0)
                << content::jointName(static_cast<content::Joint>(j));
        EXPECT_EQ(m->parts[m->find("hips")].parent, -1);
        EXPECT_EQ(m->parts[m->find("torso")].parent, m->find("hips"));
        EXPECT_EQ(m->parts[m->find("head")].parent, m->find("torso"));
        EXPECT_EQ(m->parts[m->find("lowerArmR")].parent, m->find("upperArmR"));
        EXPECT_EQ(m->parts[m->find("lowerLegL")].parent, m->find("upperLegL"));
        // Parents come before their children, so one pass in list order can build each part on a
        // finished parent. The root's -1 fits the same rule.
        for (size_t i = 0; i < m->parts.size(); ++i) EXPECT_LT(m->parts[i].parent, static_cast<int>(i));
        // Facing +Z with the right side towards +X.
        EXPECT_GT(m->parts[m->find("upperArmR")].pivot.x, 0.1f);
        EXPECT_LT(m->parts[m->find("upperLegL")].pivot.x, 0.0f);
        for (const char* socket : {"back", "handR", "chest", "aboveHead"})
            EXPECT_NE(m->socket(socket), nullptr) << socket;
        const kv::Bounds b = m->bounds();
        EXPECT_NEAR(b.min().y, 0.0f, 0.01f);
        EXPECT_NEAR(b.size().y, 1.8f, 0.1f);
        EXPECT_GT(b.max().y, m->find("head") >= 0 ? 1.6f : 0.0f);
    }
    EXPECT_EQ(content::buildJan().name, "Jan");
    EXPECT_EQ(content::buildAvni().name, "Avni");
}

TEST(Characters, JanAndAvniDifferInBuildHairAndClothes) {
    const kv::Bounds j = jan().bounds(), a = avni().bounds();
    EXPECT_GT(j.size().y - a.size().y, 0.04f) << "Jan is taller";
    const float janShoulders = jan().parts[jan().find("upperArmR")].pivot.x;
    const float avniShoulders = avni().parts[avni().find("upperArmR")].pivot.x;
    EXPECT_GT(janShoulders - avniShoulders, 0.03f) << "Jan is broader";
    // Avni's ponytail reaches well behind her head; Jan's crop does not.
    const kv::Bounds janHead = jan().parts[jan().find("head")].mesh.computeBounds();
    const kv::Bounds avniHead = avni().parts[avni().find("head")].mesh.computeBounds();
    // The models face +Z, so the smallest z is the rearmost point of the head and its hair.
    EXPECT_LT(avniHead.min().z, janHead.min().z - 0.05f);
    EXPECT_LT(avniHead.min().y, janHead.min().y - 0.05f) << "the ponytail hangs down the back";
    // Clothes: the parts share little of their colouring.
    for (const char* part : {"torso", "hips", "upperLegL", "lowerLegR"})
        EXPECT_LT(colourOverlap(jan().parts[jan().find(part)].mesh, avni().parts[avni().find(part)].mesh),
                  0.2f)
            << part;
    EXPECT_NE(content::janLook().hairStyle, content::avniLook().hairStyle);
}

TEST(Characters, SocketsSitWhereTheirThingsGo) {
    for (const Model* m : {&jan(), &avni()}) {
        const auto at = m->partMatrices();
        // Takes a socket from its part's space into the model's, in the rest pose. The name must
        // be one the model has, because the result is used at once.
        auto world = [&](const char* name) {
            const content::Socket* s = m->socket(name);
            return glm::vec3(at[s->part] * glm::vec4(s->position, 1.0f));
        };
        EXPECT_LT(world("back").z, -0.05f);
        EXPECT_GT(world("chest").z, 0.05f);
        EXPECT_GT(world("handR").x, 0.1f);
        EXPECT_LT(world("handR").y, 1.0f);
        EXPECT_GT(world("aboveHead").y, m->bounds().max().y - 0.05f);
    }
}

TEST(Characters, AnyLookBuildsASoundBody) {
    content::CharacterLook look = content::janLook();
    look.name = "Tall";
    look.height = 2.1f;
    look.longTop = true;
    look.hairStyle = content::HairStyle::Ponytail;
    const Model m = content::buildCharacter(look);
    EXPECT_EQ(m.name, "Tall");
    EXPECT_NEAR(m.bounds().size().y, 2.1f, 0.12f);
}

}  // namespace
