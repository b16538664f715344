/*
 * Gives a test a database of its own: a SQLite file in a new temporary folder, or a database
 * created on the PostgreSQL server that an environment variable names. Create returns null and
 * fills a_whyNot when it can't deliver. Each step is recorded in the object once it has succeeded,
 * so the destructor removes just what was made, also after a failure halfway.
 */
#include "TestDatabase.h"

#include <pqxx/pqxx>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>

std::unique_ptr<TestDatabase> TestDatabase::Create(eBackend a_backend, std::string& a_whyNot)
{
    static std::atomic<int> s_counter{0};
    // The process id separates test programs running side by side, the counter the databases
    // within one.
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
    // A database, not a schema, of its own: advisory locks are per database, and one test holding
    // the posts' lock must not hold up the posts of the tests running beside it.
    const std::string::size_type scheme = db->m_serverUrl.find("://");
    const std::string::size_type path =
        scheme == std::string::npos ? std::string::npos : db->m_serverUrl.find('/', scheme + 3);
    const std::string::size_type query = db->m_serverUrl.find('?', scheme == std::string::npos ? 0 : scheme);
    // A slash found after the question mark belongs to the query and names no database.
    if (path == std::string::npos || (query != std::string::npos && query < path))
    {
        a_whyNot =
            std::string(c_postgresUrlVariable) + " must name a database (postgresql://USER@HOST:PORT/NAME)";
        return nullptr;
    }
    try
    {
        pqxx::connection admin(db->m_serverUrl);
        // PostgreSQL refuses CREATE DATABASE inside a transaction block.
        pqxx::nontransaction create(admin);
        const std::string name = "hs_test_" + tag;
        create.exec("CREATE DATABASE " + admin.quote_name(name));
        db->m_name = name;
    }
    catch (const std::exception& error)
    {
        a_whyNot = std::string("cannot create a test database: ") + error.what();
        return nullptr;
    }
    db->m_database = db->m_serverUrl.substr(0, path + 1) + db->m_name +
                     (query == std::string::npos ? "" : db->m_serverUrl.substr(query));
    return db;
}

TestDatabase::~TestDatabase()
{
    if (!m_name.empty())
    {
        try
        {
            pqxx::connection admin(m_serverUrl);
            pqxx::nontransaction drop(admin);
            // FORCE ends connections still open to the database, which would otherwise make the
            // drop fail.
            drop.exec("DROP DATABASE IF EXISTS " + admin.quote_name(m_name) + " WITH (FORCE)");
        }
        catch (const std::exception&)
        {
            // A database left behind only costs space on a throw-away server.
        }
    }
    // The error_code form reports failure without throwing, as a destructor must not throw.
    std::error_code ignored;
    if (!m_folder.empty()) std::filesystem::remove_all(m_folder, ignored);
}

// True for CI=true or CI=1; unset, empty, "false" and "0" give false. The comparison is
// case-sensitive, so "False" counts as true.
bool TestDatabase::IsRequired()
{
    const char* ci = std::getenv("CI");
    return ci && *ci && std::string(ci) != "false" && std::string(ci) != "0";
}
