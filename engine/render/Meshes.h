#pragma once
// Meshes built in code, with normals. Each call builds a new mesh; share the result between
// renderers. Angles are degrees about +y, measured from +z toward +x: a point at angle a and
// radius r lies at (r sin a, y, r cos a).
#include "engine/render/Mesh.h"

namespace engine::Meshes {

MeshPtr Box(glm::vec3 size);                                          // centred on the origin
MeshPtr Cylinder(float radius, float height, int segments = 32);      // y from 0 to height, capped
MeshPtr Sphere(float radius, int rings = 16, int segments = 24);      // centred on the origin
MeshPtr Egg(float radius, float height, int rings = 20, int segments = 24);  // y from -height/2 to +height/2, wider below
MeshPtr Disc(float radius, int segments = 32);                        // in the xz plane, facing +y
MeshPtr Cone(float radius, float height, int segments = 24);          // base at y=0, tip at y=height
MeshPtr Dome(float radius, int rings = 8, int segments = 24);         // the upper half of a sphere, base at y=0, capped
// A ring round the y axis: a tube of tubeRadius whose centre line is a circle of radius in the xz plane.
MeshPtr Torus(float radius, float tubeRadius, int rings = 12, int segments = 32);
// A thick ring sector from startDegrees to endDegrees, y from -thickness/2 to +thickness/2.
MeshPtr RingSector(float innerRadius, float outerRadius, float thickness, float startDegrees, float endDegrees,
                   int segments = 24);
MeshPtr Quad(float width, float height);                             // in the xy plane, facing -z

}  // namespace engine::Meshes
