// A horizontal slider control: a normalised value 0..1, a value-changed event, a track with a fill
// and a knob drawn as child sprites. The pointer moves it: a press on its collider jumps the knob
// there and, while the button is held, the knob follows the pointer horizontally.
#pragma once

#include <functional>
#include <string>

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"

class Scene;
class SpriteView;

class Slider : public ComponentT<Slider>
{
public:
    // Editor-set.
    float m_width = 20;         // the knob's travel in local units, centred on the object
    Handle<SpriteView> m_fill;  // grows from the track's left end with the value; may be none
    Handle<SceneObject> m_knob; // slides along the track; may be none
    std::function<void(float)> m_onValueChanged;

    // A slider object under a_parent with its collider, track, fill and knob (a_height: the knob's
    // and the collider's height, so a press need not be exact).
    static Slider* Create(Scene& a_scene, const std::string& a_name, SceneObject* a_parent,
                          const Vec3& a_localPos, float a_width, float a_height);

    float GetValue() const { return m_value; }
    // Clamps to 0..1 and shows the value; the event fires only when the value changes.
    void SetValue(float a_value);
    // The same without the event (a caller restoring a value runs its own handler).
    void SetValueWithoutNotify(float a_value);
    bool IsDragging() const { return m_dragging; }
    // The value a pointer at this screen point stands for.
    float ValueAtScreenPoint(const Vec2& a_screen) const;

    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnPointerDown() override;
    void RemapReferences(const CopyMap& a_map) override;

private:
    bool Assign(float a_value); // true when the value changed
    void ShowValue();
    float ValueAtPointer() const;

    float m_value = 0;
    bool m_dragging = false;
};
