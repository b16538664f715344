// A fresh, empty database for one test: an SQLite file in a temporary folder, or a database of
// its own on the PostgreSQL server named by SKIRMORA_TEST_POSTGRES_URL. Both go away with the object.
#pragma once

#include <memory>
#include <string>

enum class eBackend
{
    eSqlite,
    ePostgres,
};

class TestDatabase
{
public:
    static constexpr const char* c_postgresUrlVariable = "SKIRMORA_TEST_POSTGRES_URL";

    // nullptr when the backend cannot be had here; a_whyNot says why.
    static std::unique_ptr<TestDatabase> Create(eBackend a_backend, std::string& a_whyNot);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    // What the service's --db takes.
    const std::string& GetDatabase() const { return m_database; }
    // A folder that lives as long as the database, for other files of the test.
    const std::string& GetFolder() const { return m_folder; }

    // Under CI every backend must be there: a missing one fails the test instead of skipping it.
    static bool IsRequired();
    static const char* NameOf(eBackend a_backend)
    {
        return a_backend == eBackend::eSqlite ? "Sqlite" : "Postgres";
    }

private:
    TestDatabase() = default;

    std::string m_database;
    std::string m_folder;
    std::string m_serverUrl; // PostgreSQL only
    std::string m_name;      // of the PostgreSQL database made for the test
};
