/*
 * Turns lists of byte strings into length-prefixed frames and back, in memory and over a blocking
 * descriptor. EncodeFrame builds the bytes that WriteAll can send; DecodeBody parses a body
 * already held in memory, while ReadFrame pulls a frame from the descriptor field by field. Both
 * parsers check a field's announced length against what is left of the body before using it, so
 * the fields must fill the body exactly.
 */
#include "platform/d3dx11/ShaderCompilerProtocol.h"

#include <cerrno>

#include <unistd.h>

namespace d3d11::shadercompiler {
namespace {

constexpr std::size_t kLengthBytes = 8;

// Shifting makes the byte order independent of the host: 300 goes out as 0x2C, 0x01 and six zero
// bytes.
void AppendLength(std::string& out, std::uint64_t length)
{
    for (std::size_t i = 0; i < kLengthBytes; ++i)
        out.push_back(static_cast<char>((length >> (8 * i)) & 0xFF));
}

bool ReadAll(int fd, char* data, std::size_t size)
{
    // A read may return fewer bytes than asked, so it repeats until size is used up. The stream
    // ending early is a failure, an interrupted read is retried, and a size of 0 succeeds without
    // reading.
    while (size > 0) {
        const ssize_t count = ::read(fd, data, size);
        if (count == 0 || (count < 0 && errno != EINTR))
            return false;
        if (count > 0) {
            data += count;
            size -= static_cast<std::size_t>(count);
        }
    }
    return true;
}

} // namespace

std::string EncodeFrame(const std::vector<std::string_view>& fields)
{
    // Built in place: a source can be hundreds of megabytes.
    std::uint64_t body = 0;
    // One field "ab" gives a body of 8 + 2 = 10 bytes and a frame of 18.
    for (std::string_view field : fields)
        body += kLengthBytes + field.size();
    std::string frame;
    frame.reserve(kLengthBytes + body);
    AppendLength(frame, body);
    for (std::string_view field : fields) {
        AppendLength(frame, field.size());
        frame.append(field);
    }
    return frame;
}

std::uint64_t BodyLength(std::string_view header)
{
    std::uint64_t length = 0;
    // Without the cast to unsigned char, a byte of 0x80 or more could sign-extend and set the
    // higher bits.
    for (std::size_t i = 0; i < kLengthBytes && i < header.size(); ++i)
        length |= static_cast<std::uint64_t>(static_cast<unsigned char>(header[i])) << (8 * i);
    return length;
}

std::optional<std::vector<std::string>> DecodeBody(std::string_view body)
{
    std::vector<std::string> fields;
    while (!body.empty()) {
        if (body.size() < kLengthBytes)
            return std::nullopt;
        const std::uint64_t length = BodyLength(body);
        body.remove_prefix(kLengthBytes);
        if (length > body.size())
            return std::nullopt;
        fields.emplace_back(body.substr(0, length));
        body.remove_prefix(length);
    }
    return fields;
}

std::optional<std::vector<std::string>> ReadFrame(int fd)
{
    // Each field is read straight into its string, without a copy of the body.
    char length[kLengthBytes];
    if (!ReadAll(fd, length, sizeof length))
        return std::nullopt;
    std::uint64_t left = BodyLength({length, sizeof length});
    std::vector<std::string> fields;
    // A body length of 0 skips the loop and gives an empty list, which differs from the nullopt of
    // a failed read.
    while (left > 0) {
        if (left < kLengthBytes || !ReadAll(fd, length, sizeof length))
            return std::nullopt;
        left -= kLengthBytes;
        const std::uint64_t size = BodyLength({length, sizeof length});
        if (size > left)
            return std::nullopt;
        std::string& field = fields.emplace_back(size, '\0');
        if (!ReadAll(fd, field.data(), field.size()))
            return std::nullopt;
        left -= size;
    }
    return fields;
}

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t count = ::write(fd, bytes.data(), bytes.size());
        if (count < 0 && errno != EINTR)
            return false;
        if (count > 0)
            bytes.remove_prefix(static_cast<std::size_t>(count));
    }
    return true;
}

} // namespace d3d11::shadercompiler
