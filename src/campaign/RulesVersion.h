// The name of the simulation's rules. A run record carries it, and a replay refuses a record made
// under other rules: bump it whenever a change makes the same input play differently (a table, a
// draw order, a formula, the frame time).
#pragma once

struct RulesVersion
{
    static constexpr const char* c_name = "skirmora-rules-3";
};
