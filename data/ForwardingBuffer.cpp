/*
 * Gathers output in a block of BUFSIZ bytes and passes it to the target buffer with one sputn per
 * block. Overflow, long writes, sync and the destructor all empty the block through handOn_.
 * handOn_ resets the put area before writing, so a failed hand-on drops the gathered text rather
 * than keeping it for a retry.
 */
#include "ForwardingBuffer.h"

#include <cstdio>
#include <cstring>

namespace Gwas {

ForwardingBuffer::ForwardingBuffer(std::streambuf& target) : target_(target), block_(BUFSIZ) {
    setp(block_.data(), block_.data() + block_.size());
}

ForwardingBuffer::~ForwardingBuffer() {
    handOn_();
}

ForwardingBuffer::int_type ForwardingBuffer::overflow(int_type c) {
    if (!handOn_()) {
        return traits_type::eof();
    }
    // After the hand-on the area is empty, so there is room for c.
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

// Text as long as a block goes on at once, as a file's buffer writes it.
std::streamsize ForwardingBuffer::xsputn(const char* text, std::streamsize length) {
    // With BUFSIZ 8192, a write of 8192 bytes, even into an empty block, goes straight to the
    // target; 8191 bytes are copied.
    if (length >= epptr() - pptr()) {
        if (!handOn_()) {
            return 0;
        }
        if (length >= epptr() - pptr()) {
            return target_.sputn(text, length);
        }
    }
    std::memcpy(pptr(), text, static_cast<std::size_t>(length));
    pbump(static_cast<int>(length));
    return length;
}

int ForwardingBuffer::sync() {
    // Succeeds only when the gathered text was taken and the target's own flush succeeded.
    return handOn_() && target_.pubsync() == 0 ? 0 : -1;
}

bool ForwardingBuffer::handOn_() {
    const std::streamsize gathered = pptr() - pbase();
    setp(block_.data(), block_.data() + block_.size());
    return gathered == 0 || target_.sputn(block_.data(), gathered) == gathered;
}

} // namespace Gwas
