// Frame cost of the engine layer: the scene walk, copies of templates, a headless minute.
#include <benchmark/benchmark.h>

#include "platform/BoxCollider.h"
#include "platform/Scene.h"
#include "platform/TextLabel.h"

namespace
{
struct Spinner : ComponentT<Spinner>
{
    float m_angle = 0;
    void Update() override
    {
        m_angle += 90 * GetScene().GetTime().deltaTime;
        GetObject().SetLocalEulerAngles({0, 0, m_angle});
    }
};

void BuildField(Scene& a_scene, int a_count)
{
    for (int i = 0; i < a_count; ++i)
    {
        SceneObject* o = a_scene.CreateObject("o" + std::to_string(i));
        o->AddComponent<Spinner>();
        o->AddComponent<BoxCollider>();
    }
    a_scene.Commit();
}
} // namespace

// One 1/60 s frame over a_count objects with a frame update each.
static void BM_SceneFrame(benchmark::State& a_state)
{
    Scene scene;
    BuildField(scene, static_cast<int>(a_state.range(0)));
    for (auto _ : a_state) scene.Tick(1.0f / 60.0f);
    a_state.SetItemsProcessed(a_state.iterations() * a_state.range(0));
}
BENCHMARK(BM_SceneFrame)->Arg(100)->Arg(1000);

// A minute of headless play (3600 frames) over 200 objects.
static void BM_HeadlessMinute(benchmark::State& a_state)
{
    for (auto _ : a_state)
    {
        Scene scene;
        BuildField(scene, 200);
        for (int i = 0; i < 3600; ++i) scene.Tick(1.0f / 60.0f);
    }
}
BENCHMARK(BM_HeadlessMinute)->Unit(benchmark::kMillisecond);

// Copying a list-row template (object, two children, three components) and destroying it again.
static void BM_InstantiateDestroy(benchmark::State& a_state)
{
    Scene scene;
    SceneObject* templ = scene.CreateObject("row");
    templ->SetActive(false);
    templ->AddComponent<BoxCollider>();
    scene.CreateObject("label", templ)->AddComponent<TextLabel>()->m_text = "Ironfist";
    scene.CreateObject("icon", templ)->AddComponent<Spinner>();
    for (auto _ : a_state)
    {
        SceneObject* copy = scene.Instantiate(*templ);
        copy->SetActive(true);
        scene.Destroy(copy);
        scene.Tick(1.0f / 60.0f);
    }
}
BENCHMARK(BM_InstantiateDestroy);

// A pointer ray against a_count colliders.
static void BM_Raycast(benchmark::State& a_state)
{
    Scene scene;
    BuildField(scene, static_cast<int>(a_state.range(0)));
    const Ray ray{{0.2f, 0.2f, -10}, {0, 0, 1}};
    for (auto _ : a_state) benchmark::DoNotOptimize(scene.Raycast(ray, 100, ~0u));
}
BENCHMARK(BM_Raycast)->Arg(100)->Arg(1000);
