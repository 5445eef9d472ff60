#pragma once

#include <cstdio>
#include <fstream>
#include <string>

#include <unistd.h>

// A file with the given content in the system's temporary directory, removed
// when the object goes out of scope.
class TempFile {
public:
    explicit TempFile(const std::string& content) {
        char name[] = "/tmp/vorq-unit-XXXXXX";
        const int fd = ::mkstemp(name);
        ::close(fd);
        path_ = name;
        std::ofstream(path_, std::ios::binary) << content;
    }
    ~TempFile() { std::remove(path_.c_str()); }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    const char* path() const { return path_.c_str(); }

private:
    std::string path_;
};
