/*
 * Builds a slider from child sprites and keeps its value, fill and knob in step. Setters and the
 * pointer both end in Assign, which clamps, stores and redraws through ShowValue; SetValue adds
 * the event. A press starts the drag, Update follows it while the button is held, and release or
 * disabling ends it.
 */
#include "platform/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/BoxCollider.h"
#include "platform/Camera.h"
#include "platform/CopyMap.h"
#include "platform/InputState.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/SpriteView.h"

namespace
{
struct SliderPart
{
    const char* name;
    const char* sprite;
    // Multiplies only the height; AddPart takes the width as given.
    float heightFactor; // of the slider's height
    Color color;
    int order;
};

// Back to front: the track, the filled part, the knob.
constexpr SliderPart c_track{"track", "gui_slider_track", 0.3f, {0.16f, 0.18f, 0.24f, 1}, 1};
constexpr SliderPart c_fill{"fill", "gui_slider_fill", 0.3f, {0.95f, 0.72f, 0.25f, 1}, 2};
constexpr SliderPart c_knob{"knob", "gui_slider_knob", 0.8f, {0.98f, 0.96f, 0.9f, 1}, 3};

SpriteView* AddPart(Scene& a_scene, SceneObject* a_slider, const SliderPart& a_part, float a_width,
                    float a_height)
{
    SceneObject* o = a_scene.CreateObject(a_part.name, a_slider);
    auto* view = o->AddComponent<SpriteView>();
    view->m_sprite = a_part.sprite;
    view->m_size = {a_width, a_height * a_part.heightFactor};
    view->m_color = a_part.color;
    view->m_sortingLayer = "UI";
    view->m_sortingOrder = a_part.order;
    return view;
}
} // namespace

Slider* Slider::Create(Scene& a_scene, const std::string& a_name, SceneObject* a_parent,
                       const Vec3& a_localPos, float a_width, float a_height)
{
    SceneObject* o = a_scene.CreateObject(a_name, a_parent);
    o->SetLocalPosition(a_localPos);
    // The knob overhangs both ends by half its size; the collider covers it there too.
    o->AddComponent<BoxCollider>()->m_size = {a_width + a_height, a_height, 0.2f};
    auto* slider = o->AddComponent<Slider>();
    slider->m_width = a_width;
    AddPart(a_scene, o, c_track, a_width, a_height);
    // Starts with no width; ShowValue below sizes and places it, which needs m_width set first.
    slider->m_fill = AddPart(a_scene, o, c_fill, 0, a_height)->GetObject().GetComponentHandle<SpriteView>();
    const float knob = a_height * c_knob.heightFactor;
    slider->m_knob = AddPart(a_scene, o, c_knob, knob, a_height)->GetObject().GetHandle();
    slider->ShowValue();
    return slider;
}

void Slider::SetValue(float a_value)
{
    // Assign has to come first: the value is stored and shown before the handler runs, so a
    // handler reading GetValue sees the new one.
    if (Assign(a_value) && m_onValueChanged) m_onValueChanged(m_value);
}

void Slider::SetValueWithoutNotify(float a_value)
{
    Assign(a_value);
}

bool Slider::Assign(float a_value)
{
    // Checked before the clamp, which would let NaN through and into the sprite positions.
    if (!std::isfinite(a_value))
    {
        Log::Warning("Slider: ignored a value that is not a number");
        return false;
    }
    const float v = std::clamp(a_value, 0.0f, 1.0f);
    // Compared after clamping, so setting 1.5 on a slider already at 1 changes nothing.
    const bool changed = v != m_value;
    m_value = v;
    // Shown at once: a slider on a hidden page is set before it ever runs.
    ShowValue();
    return changed;
}

void Slider::ShowValue()
{
    // Width 20 and value 0.25 fill 5 units. Sprites are sized about their centre, so the fill sits
    // at -7.5 to keep its left end at -10, and the knob sits at -5.
    const float filled = m_value * m_width;
    if (SpriteView* fill = m_fill.Get())
    {
        fill->m_size.x = filled;
        SceneObject& o = fill->GetObject();
        const Vec3 p = o.GetLocalPosition();
        o.SetLocalPosition({-m_width / 2 + filled / 2, p.y, p.z});
    }
    if (SceneObject* knob = m_knob.Get())
    {
        const Vec3 p = knob->GetLocalPosition();
        knob->SetLocalPosition({filled - m_width / 2, p.y, p.z});
    }
}

void Slider::Start()
{
    ShowValue();
}

void Slider::OnPointerDown()
{
    m_dragging = true;
    SetValue(ValueAtPointer());
}

void Slider::Update()
{
    if (!m_dragging) return;
    // On release the last value stays; the pointer is not read again.
    if (!GetScene().Input().GetButton(0))
    {
        m_dragging = false;
        return;
    }
    SetValue(ValueAtPointer());
}

// Otherwise a slider disabled in mid-drag would resume following the pointer once enabled.
void Slider::OnDisable()
{
    m_dragging = false;
}

float Slider::ValueAtPointer() const
{
    const Vec3 p = GetScene().Input().GetPointerPosition();
    return ValueAtScreenPoint({p.x, p.y});
}

float Slider::ValueAtScreenPoint(const Vec2& a_screen) const
{
    const Camera* cam = GetScene().GetMainCamera();
    // Keeps the current value when there is no camera or no usable width to divide by; written
    // this way round, the test also catches NaN.
    if (!cam || !(m_width > 0)) return m_value;
    // Where the pointer ray meets the slider's own plane.
    const SceneObject& self = GetObject();
    const Ray ray = cam->ScreenPointToRay({a_screen.x, a_screen.y, 0});
    const Vec3 normal = self.GetRotation() * Vec3(0, 0, 1);
    const float facing = Vec3::Dot(ray.direction, normal);
    // Stays at the ray's origin when the ray runs nearly parallel to the plane, where the division
    // would blow up.
    Vec3 world = ray.origin;
    if (std::fabs(facing) > 1e-6f)
        world = ray.origin + ray.direction * (Vec3::Dot(self.GetPosition() - ray.origin, normal) / facing);
    const float x = self.InverseTransformPoint(world).x;
    // Local x runs from -width/2 to width/2: at width 20, x = 5 gives 0.75. Points past the ends
    // clamp.
    const float v = x / m_width + 0.5f;
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : m_value;
}

// Lets a copied slider drive its own fill and knob; any further handle member needs a line here
// too.
void Slider::RemapReferences(const CopyMap& a_map)
{
    a_map.Remap(m_fill);
    a_map.Remap(m_knob);
}
