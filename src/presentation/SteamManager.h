// An empty component: kept as the store platform's attachment point.
#pragma once

#include "platform/Component.h"

class SteamManager : public ComponentT<SteamManager>
{
};
