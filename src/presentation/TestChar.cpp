#include "presentation/TestChar.h"

#include "battle/CharAnim.h"

void TestChar::Update()
{
    // Without priority override, so a clip the character ranks higher still wins.
    if (CharAnim* c = m_char.Get()) c->SetAnimation(m_anim, false);
}
