// The looks' cost: every bike of the garage built as a level builds it (body, bar and wheel
// meshes included), and a pool of traffic cars dressed in every style. Vertex counts are
// reported beside the times: they are what the renderer uploads.

#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "scenes/BikeCatalogue.h"
#include "scenes/CarModels.h"

#include <benchmark/benchmark.h>

namespace
{

size_t LookVertices(eng::GameObject* root)
{
    size_t vertices = 0;
    for (eng::MeshFilter* filter : root->GetComponentsInChildren<eng::MeshFilter>(true))
        if (filter->sharedMesh() != nullptr) vertices += filter->sharedMesh()->vertexCount();
    return vertices;
}

void BM_BuildGarageBikes(benchmark::State& state)
{
    size_t vertices = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        {
            eng::Runtime runtime;
            state.ResumeTiming();
            vertices = 0;
            for (const game::BikeModel& model : game::BikeModels())
            {
                eng::GameObject* bike = game::BuildBike(model, nullptr, eng::Vec3(0.0f));
                benchmark::DoNotOptimize(bike);
                state.PauseTiming();
                vertices += LookVertices(bike);
                state.ResumeTiming();
            }
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.counters["vertices"] = static_cast<double>(vertices);
}
BENCHMARK(BM_BuildGarageBikes)->Unit(benchmark::kMillisecond);

void BM_DressTrafficCars(benchmark::State& state)
{
    constexpr int kCars = 24;
    size_t vertices = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        {
            eng::Runtime runtime;
            eng::GameObject* pool = eng::GameObject::Create("Pool");
            state.ResumeTiming();
            for (int i = 0; i < kCars; ++i)
            {
                eng::GameObject* car = eng::GameObject::Create("Car", pool->transform());
                game::AddCarLook(car, game::CarStyleFor(i, i % 5 == 0), eng::Color{0.5f, 0.2f, 0.2f, 1.0f},
                                 i % 5 == 0);
            }
            state.PauseTiming();
            vertices = LookVertices(pool);
        }
        state.ResumeTiming();
    }
    state.counters["vertices"] = static_cast<double>(vertices);
}
BENCHMARK(BM_DressTrafficCars)->Unit(benchmark::kMillisecond);

} // namespace
