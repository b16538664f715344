// The rest screen: three scavenging places with their recruit and loot chances; a pick rolls the
// findings, shows them and closes the screen by itself.
#pragma once

#include "campaign/MapSquare.h"
#include "platform/Component.h"

class GUIRest : public ComponentT<GUIRest>
{
public:
    // Opens the screen for the sector rested on.
    void Show(MapSquareRef a_sector);
    // True from Show until the screen has closed itself.
    bool IsRestActive() const { return m_restActive; }

private:
    bool m_restActive = false;
};
