#include "TestDatabase.h"

#include <pqxx/pqxx>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>

std::unique_ptr<TestDatabase> TestDatabase::Create(eBackend a_backend, std::string& a_whyNot)
{
    static std::atomic<int> s_counter{0};
    const std::string tag = std::to_string(getpid()) + "_" + std::to_string(s_counter++);

    std::unique_ptr<TestDatabase> db(new TestDatabase());
    std::string folder = (std::filesystem::temp_directory_path() / ("skirmora-hs-XXXXXX")).string();
    if (!mkdtemp(folder.data()))
    {
        a_whyNot = "cannot make a temporary folder";
        return nullptr;
    }
    db->m_folder = folder;

    if (a_backend == eBackend::eSqlite)
    {
        db->m_database = "sqlite:" + folder + "/highscore.db";
        return db;
    }
    const char* url = std::getenv(c_postgresUrlVariable);
    if (!url || !*url)
    {
        a_whyNot = std::string(c_postgresUrlVariable) + " is not set: no PostgreSQL server to test against " +
                   "(server/scripts/test-postgres start DIR gives one)";
        return nullptr;
    }
    db->m_serverUrl = url;
    db->m_schema = "hs_test_" + tag;
    try
    {
        pqxx::connection admin(db->m_serverUrl);
        pqxx::nontransaction create(admin);
        create.exec("CREATE SCHEMA " + admin.quote_name(db->m_schema));
    }
    catch (const std::exception& error)
    {
        a_whyNot = std::string("cannot create a test schema: ") + error.what();
        db->m_schema.clear();
        return nullptr;
    }
    const char joiner = db->m_serverUrl.find('?') == std::string::npos ? '?' : '&';
    db->m_database = db->m_serverUrl + joiner + "options=-csearch_path%3D" + db->m_schema;
    return db;
}

TestDatabase::~TestDatabase()
{
    if (!m_schema.empty())
    {
        try
        {
            pqxx::connection admin(m_serverUrl);
            pqxx::nontransaction drop(admin);
            drop.exec("DROP SCHEMA " + admin.quote_name(m_schema) + " CASCADE");
        }
        catch (const std::exception&)
        {
            // A schema left behind only costs space on a throw-away server.
        }
    }
    std::error_code ignored;
    if (!m_folder.empty()) std::filesystem::remove_all(m_folder, ignored);
}

bool TestDatabase::IsRequired()
{
    const char* ci = std::getenv("CI");
    return ci && *ci && std::string(ci) != "false" && std::string(ci) != "0";
}
