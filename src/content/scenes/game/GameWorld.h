#pragma once
// The Game scene's world in parts, for benchmarks and tools that need only some of it.
namespace ds {

class Scene;
class MapGenerator;
class Spawner;

MapGenerator& BuildWorldMap(Scene& scene);  // the "Map" node: generator, ground, templates
Spawner& BuildWorldSpawner(Scene& scene);   // the "Spawner" node with its templates

}  // namespace ds
