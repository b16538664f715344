// Run records as files: one per campaign in DIR ("<date>-<time>-<n>.run"), the newest also reached
// as DIR/latest.run (a link) and the best run copied to DIR/best.run.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "platform/RunStore.h"

class FileRunStore : public RunStore
{
public:
    explicit FileRunStore(std::string a_dir);
    ~FileRunStore() override;

    bool Begin() override;
    bool Append(const std::string& a_bytes) override;
    void Finish(bool a_best) override;
    std::optional<std::string> ReadLatest() const override;
    std::optional<std::string> ReadBest() const override;
    bool KeepBest(const std::string& a_bytes) override;

    const std::string& GetCurrentPath() const { return m_path; }
    // A whole file, none when it cannot be read.
    static std::optional<std::string> ReadFile(const std::string& a_path);

private:
    struct FileCloser
    {
        void operator()(std::FILE* a_file) const { std::fclose(a_file); }
    };

    std::string m_dir;
    std::string m_path; // the record begun last
    std::unique_ptr<std::FILE, FileCloser> m_file;
    bool m_warned = false;
};
