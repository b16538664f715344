/*
 * Reads and replaces the store of the Services in use; null becomes a memory store because Store
 * dereferences the pointer.
 */
#include "platform/Prefs.h"

#include "platform/MemoryPrefStore.h"
#include "platform/Services.h"

std::shared_ptr<PrefStore> Prefs::Current()
{
    return Services::InUse().prefs;
}

void Prefs::Use(std::shared_ptr<PrefStore> a_store)
{
    Services::InUse().prefs = a_store ? std::move(a_store) : std::make_shared<MemoryPrefStore>();
}

PrefStore& Prefs::Store()
{
    return *Services::InUse().prefs;
}
