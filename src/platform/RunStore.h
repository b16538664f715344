// Where run records are kept: files in the data directory's runs/ folder on the desktop, the
// browser's storage on the web. A store holds the latest record and the best run's.
#pragma once

#include <optional>
#include <string>

class RunStore
{
public:
    virtual ~RunStore() = default;
    // Starts a new record, which becomes the latest; false when it cannot be written.
    virtual bool Begin() = 0;
    // Appends to the record begun last and makes it durable (a kill after this loses nothing).
    virtual bool Append(const std::string& a_bytes) = 0;
    // Ends the record begun last; a_best keeps a copy of it as the best run.
    virtual void Finish(bool a_best) = 0;
    // The bytes of the latest or the best record, none when there is none.
    virtual std::optional<std::string> ReadLatest() const = 0;
    virtual std::optional<std::string> ReadBest() const = 0;
    // Replaces the best run's record with a_bytes (an import from another device); the old one
    // stays whole when the write fails.
    virtual bool KeepBest(const std::string& a_bytes) = 0;
};
