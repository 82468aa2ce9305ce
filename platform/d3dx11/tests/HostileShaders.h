#pragma once
// Shader sources that drive glslang past what a process survives: written
// by the tests that show the program survives them. Each is a pixel shader
// with entry point "PS" wherever the compiler gets far enough to care.

#include <string>

namespace hostile {

// A return value inside 100 000 pairs of parentheses (200 KB): glslang's
// parser descends once per pair until the stack runs out.
inline std::string NestedExpressions()
{
    const std::string::size_type depth = 100000;
    return "float4 PS() : SV_Target { return float4(1, 1, 0, " + std::string(depth, '(') + "1" +
           std::string(depth, ')') + "); }\n";
}

// Each macro stands for two of the one before: 2^64 expansions of nothing,
// so the preprocessor works without end and without needing memory.
inline std::string ExponentialMacros()
{
    std::string source = "#define E0\n";
    for (int i = 1; i <= 64; ++i)
        source += "#define E" + std::to_string(i) + " E" + std::to_string(i - 1) + " E" + std::to_string(i - 1) + "\n";
    return source + "E64\nfloat4 PS() : SV_Target { return float4(1, 1, 0, 1); }\n";
}

// The same doubling, expanding to a sum the parser keeps as a tree (of
// terms it cannot fold into a constant): memory grows with every term.
inline std::string ExpressionBeyondMemory()
{
    std::string source = "#define T0 p.x +\n";
    for (int i = 1; i <= 40; ++i)
        source += "#define T" + std::to_string(i) + " T" + std::to_string(i - 1) + " T" + std::to_string(i - 1) + "\n";
    return source + "float4 PS(float4 p : SV_Position) : SV_Target { return float4(T40 p.x, 1, 0, 1); }\n";
}

// What the message of a shader that stopped the compiler starts with,
// after the file's name.
inline const char* const kStopped =
    ": error: the compiler stopped: the shader is nested too deeply or expands without bound";

} // namespace hostile
