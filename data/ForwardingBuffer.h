#pragma once

#include <streambuf>
#include <vector>

namespace Gwas {

// Gathers what is written and hands it on to another stream buffer a block at
// a time, at a flush and when destroyed, as a file's buffer writes to its
// file. An output file that is the program's own standard stream goes
// through one: the standard error stream writes every insertion at once, a
// system call per field.
class ForwardingBuffer : public std::streambuf {
public:
    explicit ForwardingBuffer(std::streambuf& target);
    ForwardingBuffer(const ForwardingBuffer&) = delete;
    ForwardingBuffer& operator=(const ForwardingBuffer&) = delete;
    ~ForwardingBuffer() override;

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize length) override;
    int sync() override;

private:
    // Hands the gathered text on; false when the target took less of it.
    bool handOn_();

    std::streambuf& target_;
    std::vector<char> block_;
};

} // namespace Gwas
