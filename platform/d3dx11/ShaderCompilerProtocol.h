#pragma once
// What the program and its shader compiler process say to each other over
// their socket: frames of byte strings. A frame is its body's length (eight
// bytes, little-endian) and the body: each string as its length (eight
// bytes) and its bytes. The program sends a request of six strings (CPU
// seconds allowed, file name, entry point, profile, preamble, source); the
// compiler answers with three (result as eight hexadecimal digits,
// messages, SPIR-V bytes).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace d3d11::shadercompiler {

inline constexpr std::size_t kRequestFields = 6;
inline constexpr std::size_t kResponseFields = 3;
// The socket descriptor the compiler process finds its end on.
inline constexpr int kSocketDescriptor = 3;

// The frame holding fields.
std::string EncodeFrame(const std::vector<std::string_view>& fields);

// The length of the body that header (its first eight bytes) announces.
std::uint64_t BodyLength(std::string_view header);

// The fields of a frame's body; none when the body is malformed.
std::optional<std::vector<std::string>> DecodeBody(std::string_view body);

// Blocking reads and writes for the compiler's side: the next frame's
// fields (none at the end of the stream or on an error), and writing one.
std::optional<std::vector<std::string>> ReadFrame(int fd);
bool WriteAll(int fd, std::string_view bytes);

} // namespace d3d11::shadercompiler
