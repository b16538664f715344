// Run records in the browser's storage, beside the preferences: the latest record and the best
// run's, each one value (base64 of the same bytes a desktop file holds).
#pragma once

#include "platform/RunStore.h"

class WebRunStore : public RunStore
{
public:
    static constexpr const char* c_latestKey = "skirmora-run:latest";
    static constexpr const char* c_bestKey = "skirmora-run:best";

    bool Begin() override;
    bool Append(const std::string& a_bytes) override;
    void Finish(bool a_best) override;
    std::optional<std::string> ReadLatest() const override { return Read(c_latestKey); }
    std::optional<std::string> ReadBest() const override { return Read(c_bestKey); }
    bool KeepBest(const std::string& a_bytes) override;

private:
    static std::optional<std::string> Read(const char* a_key);
    bool Save(const char* a_key);

    std::string m_bytes; // the record begun last; storage holds it whole after every append
    bool m_open = false;
    bool m_warned = false;
};
