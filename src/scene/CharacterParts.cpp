/*
 * Builds a character's sprite children from one table and supplies its clip lists. Each row pairs
 * a child's name and offset with a CharAnim member. Add creates the child and stores its view's
 * handle there.
 */
#include "scene/CharacterParts.h"

#include "battle/CharAnim.h"
#include "platform/Scene.h"
#include "platform/SpriteView.h"
#include "scene/SceneParts.h"

namespace
{
struct Part
{
    const char* name;
    Vec3 pos;
    Handle<SpriteView> CharAnim::*view;
};

// Back to front as the sorting orders of the animation stack them.
const Part c_parts[] = {
    {"shield", {0.16f, 0.56f, 0}, &CharAnim::m_shieldSprite}, {"body", {0, 0.5f, 0}, &CharAnim::m_bodySprite},
    {"head", {0.02f, 1.08f, 0}, &CharAnim::m_headSprite},     {"helmet", {0.02f, 1.08f, 0}, &CharAnim::m_helmetSprite},
    {"weapon", {0.25f, 0.45f, 0}, &CharAnim::m_weaponSprite},
};
} // namespace

const std::vector<Anim>& CharacterParts::FighterClips()
{
    // The third value ranks a clip: "hurt" at 30 wins over "attack" at 20 without override, and
    // "dead" at 100 outranks the rest.
    static const std::vector<Anim> c_clips = {
        Anim("idle", 0.6f, 0, {0, 6}),    Anim("run", 0.1f, 10, {0, 2, 0, 3}), Anim("attack", 0.3f, 20, {1}),
        Anim("hurt", 0.15f, 30, {4, 7}), Anim("dead", 1.0f, 100, {5}),
    };
    return c_clips;
}

const std::vector<Anim>& CharacterParts::FigureClips()
{
    static const std::vector<Anim> c_clips = {Anim("idle", 0.6f, 0, {0, 6}), Anim("dead", 1.0f, 100, {5})};
    return c_clips;
}

void CharacterParts::Add(Scene& a_scene, SceneObject& a_root, CharAnim& a_anim)
{
    for (const Part& p : c_parts)
    {
        SceneObject* o = SceneParts::Sprite(a_scene, p.name, &a_root, "", p.pos, {1, 1}, "Characters", 0);
        // The row's member pointer picks the field, so the "helmet" row fills m_helmetSprite.
        a_anim.*p.view = o->GetComponentHandle<SpriteView>();
    }
}
