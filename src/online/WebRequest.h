// The highscore client: asks the highscore script for a result's world rank, posting the result
// when asked to. The answer waits in m_result until the menu reads and clears it.
#pragma once

#include <string>

class WebRequest
{
public:
    static constexpr const char* c_scriptPath = "/highscore2/highscore_qrv.php";
    static constexpr const char* c_endMarker = "/VEX_RESULT_END";

    // The script's address, taken from the server setting when a request starts.
    static std::string m_url;
    // The body of the last answer; "" while none is waiting or after a failed transfer. An answer
    // cut off at the size cap counts when its end marker came within the cap.
    static std::string m_result;

    // Starts the request through the HTTP client of the Services in use (none sends nothing) and
    // returns at once; the answer lands in m_result on the main thread.
    static void PostOrGetHighscore(int a_days, int a_kills, int a_deaths, bool a_postit);

    // The check value: MD5 of a_str's UTF-8 bytes, 32 lower-case hex digits.
    static std::string DoMagic(const std::string& a_str);

    // True when a_body holds "digits/digits" before its first end marker (a rank and a count that
    // fit 32 bits); they then go to a_rank and a_count. Both are emptied when it returns false.
    static bool ParseRank(const std::string& a_body, std::string& a_rank, std::string& a_count);
    // The rank as the player reads it, "12 of 345" in English.
    static std::string FormatRank(const std::string& a_rank, const std::string& a_count);
};
