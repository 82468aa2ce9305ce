#pragma once
// The little-endian bytes the saved layouts are written in, and their
// reader, which never reads past the end: every read says whether the bytes
// were there. Platform-internal.

#include "platform/mfc/AfxDefs.h"

#include <algorithm>
#include <span>
#include <string>
#include <vector>

namespace mfc {

class SettingBytesWriter {
public:
    void Byte(BYTE value) { m_bytes.push_back(value); }
    void Word(WORD value)
    {
        Byte(static_cast<BYTE>(value & 0xFF));
        Byte(static_cast<BYTE>(value >> 8));
    }
    void Dword(DWORD value)
    {
        Word(static_cast<WORD>(value & 0xFFFF));
        Word(static_cast<WORD>(value >> 16));
    }
    // A text of at most 255 bytes after its length; longer ones are cut.
    void ShortText(const std::string& text)
    {
        const size_t length = std::min<size_t>(text.size(), 255);
        Byte(static_cast<BYTE>(length));
        m_bytes.insert(m_bytes.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length));
    }
    std::vector<BYTE> Take() { return std::move(m_bytes); }

private:
    std::vector<BYTE> m_bytes;
};

class SettingBytesReader {
public:
    explicit SettingBytesReader(std::span<const BYTE> bytes) : m_bytes(bytes) {}

    bool Byte(BYTE& value)
    {
        if (m_at >= m_bytes.size())
            return false;
        value = m_bytes[m_at++];
        return true;
    }
    bool Word(WORD& value)
    {
        BYTE lo = 0, hi = 0;
        if (!Byte(lo) || !Byte(hi))
            return false;
        value = static_cast<WORD>(lo | (hi << 8));
        return true;
    }
    bool Dword(DWORD& value)
    {
        WORD lo = 0, hi = 0;
        if (!Word(lo) || !Word(hi))
            return false;
        value = static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16);
        return true;
    }
    // The text ShortText wrote.
    bool ShortText(std::string& text)
    {
        BYTE length = 0;
        if (!Byte(length) || length > Left())
            return false;
        text.assign(reinterpret_cast<const char*>(m_bytes.data() + m_at), length);
        m_at += length;
        return true;
    }
    size_t Left() const { return m_bytes.size() - m_at; }

private:
    std::span<const BYTE> m_bytes;
    size_t m_at = 0;
};

} // namespace mfc
