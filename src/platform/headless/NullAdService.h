// Advertising without a provider: never ready; a show request reports an error to the listener.
#pragma once

#include "platform/AdService.h"

class NullAdService : public AdService
{
public:
    void SetListener(AdListener* a_listener) override { m_listener = a_listener; }
    void SetMetaData(const std::string&, const std::string&) override {}
    void Initialize(const std::string&, bool) override {}
    bool IsReady(const std::string&) const override { return false; }
    void Show(const std::string&) override
    {
        if (m_listener) m_listener->OnAdError("no advertising provider in this build");
    }

private:
    AdListener* m_listener = nullptr;
};
