#include "presentation/SoldierControl.h"
