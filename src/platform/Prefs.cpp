#include "platform/Prefs.h"

#include "platform/MemoryPrefStore.h"

std::shared_ptr<PrefStore>& Prefs::Current()
{
    static std::shared_ptr<PrefStore> s_store = std::make_shared<MemoryPrefStore>();
    return s_store;
}

void Prefs::Use(std::shared_ptr<PrefStore> a_store)
{
    Current() = a_store ? std::move(a_store) : std::make_shared<MemoryPrefStore>();
}

PrefStore& Prefs::Store() { return *Current(); }
