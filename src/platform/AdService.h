// The advertising seam: a listener told when the service is ready, an advert starts, fails or ends.
#pragma once

#include <string>

enum class AdShowResult
{
    eFinished,
    eSkipped,
    eFailed
};

class AdListener
{
public:
    virtual ~AdListener() = default;
    virtual void OnAdReady(const std::string& a_placement) = 0;
    virtual void OnAdStarted(const std::string& a_placement) = 0;
    virtual void OnAdError(const std::string& a_message) = 0;
    virtual void OnAdFinished(const std::string& a_placement, AdShowResult a_result) = 0;
};

class AdService
{
public:
    virtual ~AdService() = default;
    virtual void SetListener(AdListener* a_listener) = 0;
    // Privacy metadata, e.g. ("privacy.consent", "false"), set before Initialize.
    virtual void SetMetaData(const std::string& a_key, const std::string& a_value) = 0;
    virtual void Initialize(const std::string& a_gameId, bool a_testMode) = 0;
    virtual bool IsReady(const std::string& a_placement) const = 0;
    virtual void Show(const std::string& a_placement) = 0;
};
