// The end screen of a won campaign: counts up days, kills, deaths and their difference, shows the
// world rank with fireworks and leads to the statistics page.
#pragma once

#include <string>

#include "platform/Component.h"

class GUIEnd : public ComponentT<GUIEnd>
{
public:
    void Go(int a_days, int a_kills, int a_deaths);
    void SetWebResult(const std::string& a_result) { m_webResult = a_result; }
    const std::string& GetWebResult() const { return m_webResult; }

private:
    std::string m_webResult;
};
