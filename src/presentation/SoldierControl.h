// A marker component on soldier objects; it has no behaviour of its own.
#pragma once

#include "platform/Component.h"

class SoldierControl : public ComponentT<SoldierControl>
{
};
