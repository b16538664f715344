/*
 * Refills the label only when its recorded language differs from LNG's; recording it even without
 * a label keeps the warning from repeating each update.
 */
#include "localisation/LNGText.h"

#include "localisation/LNG.h"
#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "platform/TextLabel.h"

void LNGText::Update()
{
    if (m_lng != LNG::m_language) Init();
}

void LNGText::Init()
{
    if (TextLabel* label = GetObject().GetComponent<TextLabel>())
        label->m_text = LNG::Get(m_lngKey);
    else
        Log::Warning("LNGText: " + GetObject().GetName() + " has no text label");
    m_lng = LNG::m_language;
}
