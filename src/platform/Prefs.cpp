#include "platform/Prefs.h"

#include "platform/MemoryPrefStore.h"

namespace
{
std::shared_ptr<PrefStore>& Current()
{
    static std::shared_ptr<PrefStore> s_store = std::make_shared<MemoryPrefStore>();
    return s_store;
}
} // namespace

void Prefs::Use(std::shared_ptr<PrefStore> a_store)
{
    Current() = a_store ? std::move(a_store) : std::make_shared<MemoryPrefStore>();
}

PrefStore& Prefs::Store() { return *Current(); }
