#include "ResultStore.h"

#include <algorithm>

#include "PostgresResultStore.h"
#include "ServiceLog.h"
#include "SqliteResultStore.h"

namespace
{
bool StartsWith(const std::string& a_text, const char* a_prefix)
{
    return a_text.rfind(a_prefix, 0) == 0;
}
} // namespace

bool ResultStore::IsPostgres(const std::string& a_database)
{
    return StartsWith(a_database, "postgresql://") || StartsWith(a_database, "postgres://");
}

std::unique_ptr<ResultStore> ResultStore::Open(const std::string& a_database, int a_maxConnections,
                                               int a_refreshMs)
{
    if (StartsWith(a_database, "sqlite:"))
    {
        const std::string path = a_database.substr(7);
        if (path.empty())
        {
            ServiceLog::Write("ResultStore: sqlite: needs a file path");
            return nullptr;
        }
        return SqliteResultStore::Open(path);
    }
    if (IsPostgres(a_database)) return PostgresResultStore::Open(a_database, a_maxConnections, a_refreshMs);
    ServiceLog::Write("ResultStore: unknown database \"" + Describe(a_database) +
                      "\"; expected sqlite:PATH or postgresql://...");
    return nullptr;
}

std::string ResultStore::Describe(const std::string& a_database)
{
    std::string text = a_database;
    // scheme://user:password@host... -> scheme://user:***@host...
    const std::string::size_type scheme = text.find("://");
    if (scheme == std::string::npos) return text;
    const std::string::size_type at = text.find('@', scheme + 3);
    const std::string::size_type colon = text.find(':', scheme + 3);
    if (at != std::string::npos && colon != std::string::npos && colon < at)
        text = text.substr(0, colon + 1) + "***" + text.substr(at);
    // ...?password=secret&... -> ...?password=***&...
    const std::string::size_type query = text.find('?');
    for (std::string::size_type key =
             text.find("password=", query == std::string::npos ? text.size() : query);
         key != std::string::npos; key = text.find("password=", key + 1))
    {
        const std::string::size_type start = key + 9;
        const std::string::size_type end = std::min(text.find('&', start), text.size());
        text.replace(start, end - start, "***");
    }
    return text;
}
