// The mesh builders: closed, outward-wound, unit normals, angles as the header states.
#include "engine/render/Meshes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/constants.hpp>

using namespace engine;

namespace {

// The signed volume of a closed mesh: positive and equal to the solid's volume only when every
// triangle is wound counter-clockwise seen from outside and no face is missing.
float SignedVolume(const Mesh& m) {
    // The terms are summed in double, so that many small signed parts do not lose digits, and
    // narrowed to float once at the end.
    double v = 0.0;
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        const glm::vec3& a = m.positions[m.indices[i]];
        const glm::vec3& b = m.positions[m.indices[i + 1]];
        const glm::vec3& c = m.positions[m.indices[i + 2]];
        // Each term is the signed volume of the tetrahedron from the origin to the triangle. On a
        // closed mesh the parts outside the solid cancel, so the origin may lie anywhere. The
        // corners (1,0,0), (0,1,0), (0,0,1) give 1/6; swapping two of them gives -1/6.
        v += glm::dot(a, glm::cross(b, c)) / 6.0;
    }
    return static_cast<float>(v);
}

// Every normal has unit length and agrees with its triangle's winding.
void ExpectNormalsMatchWinding(const Mesh& m) {
    // A failed ASSERT leaves only this helper, and the calling test goes on. The size checks come
    // first because the loops below index both arrays and read indices in threes.
    ASSERT_EQ(m.positions.size(), m.normals.size());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    for (const glm::vec3& n : m.normals) ASSERT_NEAR(glm::length(n), 1.0f, 1e-4f) << m.name;
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
        ASSERT_LT(std::max({a, b, c}), m.positions.size());
        glm::vec3 face = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
        // Smooth normals need only lie within 90 degrees of the face. The comparison is strict, so
        // a triangle collapsed to a line or a point, whose cross product is zero, fails too.
        for (uint32_t v : {a, b, c}) ASSERT_GT(glm::dot(face, m.normals[v]), 0.0f) << m.name << " triangle " << i / 3;
    }
}

// For a convex solid: every normal points away from an interior point.
void ExpectOutward(const Mesh& m, glm::vec3 inside) {
    for (size_t i = 0; i < m.positions.size(); ++i)
        ASSERT_GT(glm::dot(m.normals[i], m.positions[i] - inside), 0.0f) << m.name << " vertex " << i;
}

}  // namespace

TEST(Meshes, ClosedSolidsAreWoundOutwardWithTheirVolume) {
    const float pi = glm::pi<float>();
    struct Case {
        MeshPtr mesh;
        float volume;
        float tolerance;  // faceting makes the round solids a little smaller
        // Must lie strictly inside: from a point in the plane of a face, the dot product with that
        // face's normal is zero and ExpectOutward fails.
        glm::vec3 inside;
    };
    Case cases[] = {
        {Meshes::Box({1, 2, 3}), 6.0f, 1e-4f, {0, 0, 0}},
        {Meshes::Sphere(1.0f, 32, 48), 4.0f / 3.0f * pi, 0.02f, {0, 0, 0}},
        {Meshes::Cylinder(0.5f, 2.0f, 64), pi * 0.25f * 2.0f, 0.01f, {0, 1, 0}},
        {Meshes::Cone(1.0f, 3.0f, 64), pi * 3.0f / 3.0f, 0.01f, {0, 0.5f, 0}},
        {Meshes::Egg(0.5f, 1.3f), 0.0f, 0.0f, {0, 0, 0}},
        {Meshes::Dome(1.0f, 16, 48), 2.0f / 3.0f * pi, 0.02f, {0, 0.3f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mesh->name);
        ExpectNormalsMatchWinding(*c.mesh);
        ExpectOutward(*c.mesh, c.inside);
        float v = SignedVolume(*c.mesh);
        // The tolerance is a fraction of the volume: the sphere's 4.19 may be off by about 0.084.
        // A volume of 0, as for the egg, means no expected figure, and only the sign is checked.
        if (c.volume > 0.0f) EXPECT_NEAR(v, c.volume, c.volume * c.tolerance);
        else EXPECT_GT(v, 0.0f);
    }
}

TEST(Meshes, TorusIsAClosedTubeRoundTheAxis) {
    const float pi = glm::pi<float>();
    MeshPtr torus = Meshes::Torus(1.0f, 0.2f, 24, 64);
    ExpectNormalsMatchWinding(*torus);
    // The torus volume is 2 * pi^2 * R * r^2, here about 0.79, and the tolerance is 2% of that.
    EXPECT_NEAR(SignedVolume(*torus), 2.0f * pi * pi * 1.0f * 0.2f * 0.2f, 0.02f * 0.79f);
    for (size_t i = 0; i < torus->positions.size(); ++i) {
        glm::vec3 p = torus->positions[i];
        // ExpectOutward does not fit a torus, whose inner normals point toward the axis, so each
        // vertex is measured from the nearest point of the centre line. The tube stays at least
        // 0.8 from the axis, so normalize never gets a zero vector.
        glm::vec3 centre = glm::normalize(glm::vec3(p.x, 0.0f, p.z));  // the tube's centre line, radius 1
        ASSERT_NEAR(glm::length(p - centre), 0.2f, 1e-4f);
        ASSERT_GT(glm::dot(torus->normals[i], p - centre), 0.0f) << "vertex " << i;
    }
    EXPECT_NEAR(torus->boundsMax.y, 0.2f, 1e-4f);
    EXPECT_NEAR(torus->boundsMax.x, 1.2f, 1e-3f);
}

TEST(Meshes, EggIsWiderBelowAndHasTheRequestedSize) {
    MeshPtr egg = Meshes::Egg(0.5f, 1.4f);
    EXPECT_NEAR(egg->boundsMin.y, -0.7f, 1e-4f);
    EXPECT_NEAR(egg->boundsMax.y, 0.7f, 1e-4f);
    EXPECT_NEAR(egg->boundsMax.x, 0.5f, 0.01f);
    float widestBelow = 0.0f, widestAbove = 0.0f;
    for (const glm::vec3& p : egg->positions) {
        float r = std::hypot(p.x, p.z);
        // Near the middle both halves are almost equally wide. Without this gap the two maxima
        // would come from there and hardly differ, whatever the shape.
        if (std::abs(p.y) < 0.25f) continue;
        (p.y < 0 ? widestBelow : widestAbove) = std::max(p.y < 0 ? widestBelow : widestAbove, r);
    }
    EXPECT_GT(widestBelow, widestAbove + 0.02f);
}

TEST(Meshes, RingSectorSpansItsAnglesFromPlusZTowardPlusX) {
    const float inner = 1.0f, outer = 2.0f, thickness = 0.4f;
    MeshPtr m = Meshes::RingSector(inner, outer, thickness, 10.0f, 100.0f, 9);
    ExpectNormalsMatchWinding(*m);
    const float pi = glm::pi<float>();
    // A quarter of the full ring, about 0.942. Flat 10-degree steps shrink it by sin(10°) over 10°
    // in radians, about 0.5% or 0.005, well within the absolute 0.02.
    EXPECT_NEAR(SignedVolume(*m), 90.0f / 360.0f * pi * (outer * outer - inner * inner) * thickness, 0.02f);
    for (size_t i = 0; i < m->positions.size(); ++i) {
        glm::vec3 p = m->positions[i];
        // x comes before z on purpose: the angle is then 0 on +z and 90 on +x. The sector ends at
        // 100, far from the jump at 180.
        float degrees = std::atan2(p.x, p.z) * 180.0f / pi;
        ASSERT_GE(degrees, 10.0f - 1e-3f);
        ASSERT_LE(degrees, 100.0f + 1e-3f);
        float r = std::hypot(p.x, p.z);
        ASSERT_TRUE(std::abs(r - inner) < 1e-4f || std::abs(r - outer) < 1e-4f);
        ASSERT_NEAR(std::abs(p.y), thickness * 0.5f, 1e-5f);
    }
    // With 10-degree steps the outer rim has a vertex at 90 degrees, on +x.
    EXPECT_NEAR(m->boundsMax.x, outer, 1e-4f);
    EXPECT_NEAR(m->boundsMin.y, -0.2f, 1e-5f);
}

TEST(Meshes, FlatShapesFaceTheirStatedSide) {
    // Flat shapes enclose no volume, so their side is proved by the exact normals together with
    // the winding check.
    MeshPtr disc = Meshes::Disc(1.0f, 16);
    ExpectNormalsMatchWinding(*disc);
    for (const glm::vec3& n : disc->normals) EXPECT_EQ(n, glm::vec3(0, 1, 0));
    EXPECT_NEAR(disc->boundsMax.z, 1.0f, 1e-5f);

    MeshPtr quad = Meshes::Quad(2.0f, 1.0f);
    ExpectNormalsMatchWinding(*quad);
    for (const glm::vec3& n : quad->normals) EXPECT_EQ(n, glm::vec3(0, 0, -1));
    EXPECT_EQ(quad->boundsMin, glm::vec3(-1.0f, -0.5f, 0.0f));
    EXPECT_EQ(quad->indices.size(), 6u);
}
